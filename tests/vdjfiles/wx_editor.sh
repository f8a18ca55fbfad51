#!/bin/sh
# Runs the controller mapping editor with the wx backend under Xvfb and a private D-Bus session with
# the AT-SPI bus, and checks its windows' accessibility trees.
# Usage: wx_editor.sh <editor program> <source dir> <output folder>
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${VC_SMOKE_IN_DBUS:-}" ]; then
  VC_SMOKE_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
unset NO_AT_BRIDGE GTK_MODULES VOCENTRA_UI VOCENTRA_UI_SCRIPT VOCENTRA_UI_LOG
app=$1
source=$2
out=$3
log="$out/vdjfiles_wx_editor.out"
"$app" >"$log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$source/tests/vdjfiles/wx_editor_check.py" "$source" "$log" "$out/vdjfiles_wx_editor.png" || status=1
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "FAIL: the program did not end after the editor closed"
  kill -TERM $pid
  sleep 1
  kill -KILL $pid 2>/dev/null
  status=1
fi
wait $pid
if ! grep -qx "EDITOR CLOSED, FILE UNCHANGED" "$log"; then
  echo "FAIL: the editor did not close leaving the file unchanged"
  status=1
fi
if [ $status -ne 0 ]; then
  echo "--- program output"
  grep -v "Gtk-CRITICAL\|^$" "$log" | head -50
fi
exit $status
