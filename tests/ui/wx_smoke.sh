#!/bin/sh
# Runs the wx sample program under Xvfb and a private D-Bus session with the AT-SPI bus, checks its
# accessibility tree, ShowTextWindow and SIGTERM, and keeps a screenshot.
# Usage: wx_smoke.sh <sample program> <checker.py> <output folder>
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${VC_SMOKE_IN_DBUS:-}" ]; then
  VC_SMOKE_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
unset NO_AT_BRIDGE GTK_MODULES VOCENTRA_UI
app=$1
checker=$2
out=$3
log="$out/ui_wx_smoke_app.out"
rm -f "$out/ui_wx_smoke.png"
"$app" >"$log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$checker" --log "$log" --screenshot "$out/ui_wx_smoke.png" || status=1
kill -TERM $pid 2>/dev/null
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "FAIL: the program did not end on SIGTERM"
  kill -KILL $pid
  status=1
fi
wait $pid
rc=$?
for line in "STATE OK" "POSTED in order" "CLOSE REQUEST 100" "CLOSED"; do
  if ! grep -qx "$line" "$log"; then
    echo "FAIL: the program did not report: $line"
    status=1
  fi
done
[ $rc -eq 0 ] || { echo "FAIL: exit status $rc"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- program output"
  grep -v "Gtk-CRITICAL\|^$" "$log" | head -50
fi
exit $status
