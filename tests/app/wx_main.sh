#!/bin/sh
# Runs the real program with the wx backend under Xvfb and a private D-Bus session with the AT-SPI
# bus, over a JACK bus (dummy driver) on which vdj-sim holds the Kestrovan port open.
# Usage: wx_main.sh <vocentra> <vdj-sim> <source dir> <output folder> [<editor case>]
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${VC_SMOKE_IN_DBUS:-}" ]; then
  VC_SMOKE_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
unset NO_AT_BRIDGE GTK_MODULES VOCENTRA_UI VOCENTRA_UI_SCRIPT VOCENTRA_UI_LOG
# A fifth argument names an editor case of wx_editor_cases.py.
if [ $# -ge 5 ]; then
  exec /usr/bin/python3 "$3/tests/app/wx_editor_check.py" "$@"
fi
exec /usr/bin/python3 "$3/tests/app/wx_main_check.py" "$@"
