#!/bin/sh
# Runs the sampler's windows with the wx backend under Xvfb and a private D-Bus session with the
# AT-SPI bus, checks their accessibility trees, and ends them with SIGTERM.
# Usage: wx_windows.sh <program> <source dir> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
app=$1
source=$2
out=$3
wx_start "$out/sampler_wx_windows.out" "$app"
wx_checker "$source/tests/sampler/wx_windows_check.py" "$wx_log" "$out/sampler_wx_windows.png"
wx_stop
wx_expect_lines "EDITOR CLOSED, BANK UNCHANGED" "QUICK SELECT CLOSED" "CLOSE REQUEST 100" "CLOSED"
wx_finish
