#!/bin/sh
# Runs the pad page windows under Xvfb and a private D-Bus session with the AT-SPI bus, checks
# their accessibility tree, and ends the program with SIGTERM while the page chooser is open.
# Usage: wx_pads.sh <program> <checker.py> <output folder>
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
log="$out/pads_wx_app.out"
vdj=$(mktemp -d)
trap 'rm -rf "$vdj"' EXIT
mkdir -p "$vdj/Pads"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<page>\n\t<pad1 name="One">play</pad1>\n\t<pad2 name="Two">stop</pad2>\n</page>\n' >"$vdj/Pads/custom.xml"
cp "$vdj/Pads/custom.xml" "$vdj/custom.before"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<settings>\r\n'
  printf '\t<padsPagesHidden>dmx</padsPagesHidden>\r\n\t<skin>Default:Default</skin>\r\n'
  printf '\t<controllersCustomization />\r\n\t<masterTempo>on</masterTempo>\r\n</settings>\r\n'
} >"$vdj/settings.xml"
"$app" "$vdj" >"$log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$checker" --log "$log" --pid $pid || status=1
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "FAIL: the program did not end on SIGTERM"
  kill -KILL $pid
  status=1
fi
wait $pid
rc=$?
for line in "EDITOR CLOSED" "MANAGER CLOSED" "QUICK SELECT CLOSED" "CLOSE REQUEST 100" "CLOSED"; do
  if ! grep -qx "$line" "$log"; then
    echo "FAIL: the program did not report: $line"
    status=1
  fi
done
cmp -s "$vdj/Pads/custom.xml" "$vdj/custom.before" || { echo "FAIL: custom.xml changed"; status=1; }
[ $rc -eq 0 ] || { echo "FAIL: exit status $rc"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- program output"
  grep -v "Gtk-CRITICAL\|^$" "$log" | head -50
fi
exit $status
