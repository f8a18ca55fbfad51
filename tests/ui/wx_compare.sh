#!/bin/sh
# Runs wx_compare_check.py under Xvfb and a private D-Bus session with the AT-SPI bus: the same key
# sequence through the headless backend and through wx, the events compared.
# Usage: wx_compare.sh <wx_compare_app> <checker.py> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
exec /usr/bin/python3 "$2" "$1" "$3"
