#!/bin/sh
# Runs the real program heard through Orca (orca_pass.py) under Xvfb and a private D-Bus session with
# the AT-SPI bus, over a JACK bus on which vdj-sim holds the Kestrovan port open.
# Usage: orca_pass.sh <vocentra> <vdj-sim> <source dir> <output folder>
set -u
. "$(dirname "$0")/../support/wx_run.sh"
wx_session "$@"
exec /usr/bin/python3 "$3/tests/app/orca_pass.py" "$@"
