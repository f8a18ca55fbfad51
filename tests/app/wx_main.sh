#!/bin/sh
# Runs the real program with the wx backend under Xvfb, a window manager and a private D-Bus
# session with the AT-SPI bus, over a JACK bus (dummy driver) on which vdj-sim holds the Kestrovan
# port open.
# Usage: wx_main.sh <vocentra> <vdj-sim> <source dir> <output folder> [<editor case>]
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
# The checker starts and ends every process itself. A fifth argument names an editor case of
# wx_editor_cases.py.
if [ $# -ge 5 ]; then
  exec /usr/bin/python3 "$3/tests/app/wx_editor_check.py" "$@"
fi
exec /usr/bin/python3 "$3/tests/app/wx_main_check.py" "$@"
