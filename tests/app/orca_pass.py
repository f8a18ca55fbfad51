"""The real program heard through Orca: every step of orca_cases.py, a key pressed through the X
server and what Orca said after it matched against the step's expectations; then one SIGTERM ends
the program in order with the last window open.

Usage: orca_pass.py <vocentra> <vdj-sim> <source dir> <output folder>
Runs under Xvfb and a private D-Bus session (orca_pass.sh). Prints what was heard at every step and
each failure; the steps of PENDING_FIXES that fail are printed as expected failures and do not fail
the run. Writes <output folder>/app_orca_pass.summary (one line for scripts/test's summary)."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from orca_cases import PENDING_FIXES, WINDOWS  # noqa: E402
from screen_reader import ScreenReader, done, judge, merged  # noqa: E402
from wx_program import Program  # noqa: E402

def main(vocentra, vdjsim, source, out):
    work = os.path.join(out, "orca_pass")
    program = Program(vocentra, vdjsim, source, work, "orca-pass", os.path.join(work, "program.out"))
    check = program.check
    reader = ScreenReader(work)
    failed, pending, passed_pending = [], [], []
    started = time.time()
    try:
        if not check(reader.start(), "Orca started"):
            return 1
        for window, section in WINDOWS:
            for step in section:
                mark, began = reader.mark(), time.time()
                if step.keys is None:
                    if program.start() is None:
                        return 1
                else:
                    for k in step.keys.split(" "):
                        reader.press(k)
                key = (window, step.name)
                # A pending step need not wait for what today's program never says.
                reader.settle(bool if key in PENDING_FIXES else done(step), mark=mark)
                heard = reader.said(mark)
                wrong = judge(step, heard)
                state = "ok"
                if wrong and key in PENDING_FIXES:
                    state = "XFAIL"
                    pending.append(key)
                elif wrong:
                    state = "FAIL"
                    failed.append(key)
                elif key in PENDING_FIXES:
                    passed_pending.append(key)
                print("%-5s %4.1f s  %s / %s [%s]: %s" % (state, time.time() - began, window, step.name,
                                                         step.keys or "start", " | ".join(merged(heard))),
                      flush=True)
                for w in wrong:
                    print("        %s" % w, flush=True)
        program.end("with the broadcast window open")
    finally:
        reader.stop()
        status = program.stop()
    took = time.time() - started
    for key in passed_pending:
        print("PENDING_FIXES holds a step that now passes: %s / %s" % key)
    for key in pending:
        print("expected failure (PENDING_FIXES): %s / %s" % key)
    for key in failed:
        print("FAIL: %s / %s" % key)
    line = "%.0f s, %s; expected failures (PENDING_FIXES): %s" % (
        took, "failed: " + ", ".join("%s / %s" % k for k in failed) if failed else "nothing failed",
        ", ".join("%s / %s" % k for k in pending) or "none")
    print("orca pass:", line)
    with open(os.path.join(out, "app_orca_pass.summary"), "w") as f:
        f.write("%-12s %s\n" % ("orca pass", line))
    return 1 if failed or status else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
