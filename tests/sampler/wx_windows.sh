#!/bin/sh
# Runs the sampler's windows with the wx backend under Xvfb and a private D-Bus session with the
# AT-SPI bus, checks their accessibility trees, and ends them with SIGTERM.
# Usage: wx_windows.sh <program> <source dir> <output folder>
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
log="$out/sampler_wx_windows.out"
"$app" >"$log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$source/tests/sampler/wx_windows_check.py" "$source" "$log" "$out/sampler_wx_windows.png" || status=1
kill -TERM $pid 2>/dev/null
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "FAIL: the program did not end on SIGTERM"
  kill -KILL $pid
  status=1
fi
wait $pid
for line in "EDITOR CLOSED, BANK UNCHANGED" "QUICK SELECT CLOSED" "CLOSE REQUEST 100" "CLOSED"; do
  if ! grep -qx "$line" "$log"; then
    echo "FAIL: the program did not report: $line"
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "--- program output"
  grep -v "Gtk-CRITICAL\|^$" "$log" | head -50
fi
exit $status
