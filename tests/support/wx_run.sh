# What the gui tests' launchers share; sourced by each (. "$(dirname "$0")/../support/wx_run.sh").
# A launcher calls wx_session "$@" first, then wx_start, wx_checker, wx_stop or wx_wait_end,
# wx_expect_lines and its own checks (wx_fail), and ends with wx_finish.

# Runs the calling script again under Xvfb and then in a private D-Bus session (which starts the
# AT-SPI bus on demand), unless it already runs in them; then lets the toolkit load its
# accessibility bridge, keeps the test's program on its defaults and starts the window manager.
wx_session() {
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  fi
  if [ -z "${VC_SMOKE_IN_DBUS:-}" ]; then
    VC_SMOKE_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
  fi
  unset NO_AT_BRIDGE GTK_MODULES VOCENTRA_UI VOCENTRA_UI_SCRIPT VOCENTRA_UI_LOG
  # The checkers import modules from the source tree: leave no byte code there.
  export PYTHONDONTWRITEBYTECODE=1
  wx_window_manager
}

# Starts a window manager on the display, as a user's desktop has one: it gives each new window
# the keyboard focus and activates the parent when a window closes, which is what a screen reader
# announces. The checkers press keys with xdotool. It ends with the display.
wx_window_manager() {
  for tool in openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL: $tool is missing (scripts/install-deps installs it)"
      exit 1
    fi
  done
  if [ -z "${VC_SMOKE_WM:-}" ]; then
    export VC_SMOKE_WM=1
    openbox --sm-disable >/dev/null 2>&1 &
    i=0
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && [ $i -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
  fi
}

wx_status=0

wx_fail() {
  echo "FAIL: $*"
  wx_status=1
}

# wx_start <output file> <program> [arguments]: starts the program in the background, its output
# (both streams) in the file; wx_pid is its process.
wx_start() {
  wx_log=$1
  shift
  "$@" >"$wx_log" 2>&1 &
  wx_pid=$!
}

# wx_checker <checker.py> [arguments]: runs the AT-SPI checker with Debian's python3 (the one with
# pyatspi); the test fails when the checker does.
wx_checker() {
  /usr/bin/python3 "$@" || wx_status=1
}

# wx_wait_end <when>: waits up to 20 s for the program to end by itself (or on the SIGTERM the
# checker sent); then ends it, and fails saying it did not end <when>. Fails on an exit status
# other than 0.
wx_wait_end() {
  i=0
  while kill -0 "$wx_pid" 2>/dev/null && [ $i -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if kill -0 "$wx_pid" 2>/dev/null; then
    wx_fail "the program did not end $1"
    kill -TERM "$wx_pid" 2>/dev/null
    sleep 1
    kill -KILL "$wx_pid" 2>/dev/null
  fi
  wait "$wx_pid"
  rc=$?
  [ $rc -eq 0 ] || wx_fail "exit status $rc"
}

# wx_stop: sends the program SIGTERM (a close request of its main window) and waits as wx_wait_end.
wx_stop() {
  kill -TERM "$wx_pid" 2>/dev/null
  wx_wait_end "on SIGTERM"
}

# wx_expect_lines <line>...: each line stands whole in the program's output.
wx_expect_lines() {
  for line in "$@"; do
    grep -qxF -- "$line" "$wx_log" || wx_fail "the program did not report: $line"
  done
}

# Exits with the test's result, after the program's output when it failed.
wx_finish() {
  if [ $wx_status -ne 0 ]; then
    echo "--- program output"
    grep -v "Gtk-CRITICAL\|^$" "$wx_log" | head -50
  fi
  exit $wx_status
}
