#!/bin/sh
# Runs the pad page windows under Xvfb and a private D-Bus session with the AT-SPI bus, checks
# their accessibility tree, and ends the program with SIGTERM while the page chooser is open.
# Usage: wx_pads.sh <program> <checker.py> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
app=$1
checker=$2
out=$3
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
wx_start "$out/pads_wx_app.out" "$app" "$vdj"
# The checker sends the SIGTERM itself, while the page chooser is open.
wx_checker "$checker" --log "$wx_log" --pid "$wx_pid"
wx_wait_end "on SIGTERM"
wx_expect_lines "EDITOR CLOSED" "MANAGER CLOSED" "QUICK SELECT CLOSED" "CLOSE REQUEST 100" "CLOSED"
cmp -s "$vdj/Pads/custom.xml" "$vdj/custom.before" || wx_fail "custom.xml changed"
wx_finish
