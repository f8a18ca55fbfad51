#!/bin/sh
# Runs the wx sample program under Xvfb, a window manager and a private D-Bus session with the
# AT-SPI bus, checks its accessibility tree, a keyboard walk by real key presses, ShowTextWindow and
# SIGTERM, and keeps a screenshot.
# Usage: wx_smoke.sh <sample program> <checker.py> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
app=$1
checker=$2
out=$3
wx_start "$out/ui_wx_smoke_app.out" "$app"
wx_checker "$checker" --log "$wx_log" --screenshot "$out/ui_wx_smoke.png"
wx_stop
wx_expect_lines "STATE OK" "POSTED in order" "CLOSE REQUEST 100" "CLOSED"
wx_finish
