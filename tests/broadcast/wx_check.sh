#!/bin/sh
# Runs the broadcast window's sample program under Xvfb and a private D-Bus session with the AT-SPI
# bus and checks it through AT-SPI. Usage: wx_check.sh <sample program> <source dir> <output folder>
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${VC_SMOKE_IN_DBUS:-}" ]; then
  VC_SMOKE_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
unset NO_AT_BRIDGE GTK_MODULES VOCENTRA_UI VOCENTRA_UI_SCRIPT VOCENTRA_UI_LOG
exec /usr/bin/python3 "$2/tests/broadcast/wx_check.py" "$@"
