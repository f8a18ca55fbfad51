#!/bin/sh
# Runs the controller mapping editor with the wx backend under Xvfb and a private D-Bus session with
# the AT-SPI bus, and checks its windows' accessibility trees.
# Usage: wx_editor.sh <editor program> <source dir> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
app=$1
source=$2
out=$3
wx_start "$out/vdjfiles_wx_editor.out" "$app"
wx_checker "$source/tests/vdjfiles/wx_editor_check.py" "$wx_log" "$out/vdjfiles_wx_editor.png"
# The program ends by itself once the editor is closed.
wx_wait_end "after the editor closed"
wx_expect_lines "EDITOR CLOSED, FILE UNCHANGED" "CLOSED"
wx_finish
