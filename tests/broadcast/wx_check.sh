#!/bin/sh
# Runs the broadcast window's sample program under Xvfb and a private D-Bus session with the AT-SPI
# bus over a VirtualDJ folder whose server holds a stored password, checks it through AT-SPI, and
# ends it with SIGTERM: nothing is edited, so settings.xml must be as it was.
# Usage: wx_check.sh <sample program> <source dir> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
app=$1
source=$2
out=$3
vdj="$out/broadcast_wx/VirtualDJ"
rm -rf "$out/broadcast_wx"
mkdir -p "$vdj"
sed '0,/bitrate="128" \/>/s//bitrate="128" password="secret" \/>/' \
  "$source/tests/broadcast/fixtures/settings-servers.xml" >"$vdj/settings.xml"
grep -q 'password="secret"' "$vdj/settings.xml" || wx_fail "the fixture has no server to give a password"
cp "$vdj/settings.xml" "$out/broadcast_wx/settings.before"
wx_start "$out/broadcast_wx.out" "$app" "$vdj"
wx_checker "$source/tests/broadcast/wx_check.py" "$wx_log" "$out/broadcast_wx.png"
wx_stop
wx_expect_lines "PANEL CLOSED" "CLOSED"
cmp -s "$vdj/settings.xml" "$out/broadcast_wx/settings.before" || wx_fail "settings.xml changed"
wx_finish
