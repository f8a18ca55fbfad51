"""The headless backend tells the truth about the real one: one scripted key sequence over a window
with a list, a field and a button (wx_compare_app) is played on the headless backend (its script)
and on wx under Xvfb (real key presses and a real double-click through the X server), and the
events the window's loop receives must be the same, step by step, and what the toolkit's rules
say they are: Return, keypad Enter and a double-click in a list are one activation of the list and
never also the window's Return; no row is selected when the list opens; Escape is the window's.

Usage: wx_compare_check.py <app> <output folder>   (under Xvfb and a D-Bus session: wx_compare.sh)
Steps the wx backend gets wrong today are in PENDING_FIXES["ui_wx_compare"] of
tests/app/wx_editor_cases.py: reported as expected failures."""
import os
import subprocess
import sys
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "app"))
import wx_atspi as wx  # noqa: E402
from wx_editor_cases import PENDING_FIXES  # noqa: E402

LIST, DONE, FIELD = 301, 302, 303
PENDING = PENDING_FIXES.get("ui_wx_compare", {})

# (name, wx: an xdotool key or "double-click <row>", headless script lines, the events the loop
# must receive). An event is the app's line: "gadget <id> <kind> selected <row>" or
# "menu <id> focus <gadget>". LostFocus is left out of the comparison: no handler of the runner
# takes it, and the headless model raises none.
STEPS = [
    ("Return with no row selected", "Return", ["key 13"], ["gadget 301 doubleclick selected -1"]),
    ("End selects the last row", "End", ["set 301 c"], ["gadget 301 change selected 2"]),
    ("Return on a row", "Return", ["key 13"], ["gadget 301 doubleclick selected 2"]),
    ("keypad Enter on a row", "KP_Enter", ["key 13"], ["gadget 301 doubleclick selected 2"]),
    ("double-click on the row", "double-click c", ["gadget 301 doubleclick"], ["gadget 301 doubleclick selected 2"]),
    ("Tab to the field", "Tab", ["gadget 303 focus"], ["gadget 303 focus selected 2"]),
    ("Return in the field", "Return", ["key 13"], ["menu 13 focus 303"]),
    ("Tab to the button", "Tab", ["gadget 302 focus"], ["gadget 302 focus selected 2"]),
    ("Return on the button", "Return", ["key 13"], ["menu 13 focus 302"]),
]
OPENING = "OPEN selected -1"


def segments(lines):
    """The app's output cut at its marks: the opening's lines, then each step's events."""
    out, cur = [], []
    for line in lines:
        if line.startswith("MARK "):
            out.append(cur)
            cur = []
        elif line.startswith(("gadget ", "menu ", "OPEN ")) and " lostfocus " not in line:
            cur.append(line)
    out.append(cur)
    return out


def run_headless(app, work):
    script = os.path.join(work, "compare_script.txt")
    with open(script, "w") as f:
        f.write("key 900\n")
        for _, _, lines, _ in STEPS:
            f.write("\n".join(lines) + "\nkey 900\n")
        f.write("key 27\n")
    env = dict(os.environ, VOCENTRA_UI="headless", VOCENTRA_UI_SCRIPT=script,
               VOCENTRA_UI_LOG=os.path.join(work, "compare_headless.jsonl"))
    p = subprocess.run([app], env=env, capture_output=True, text=True, timeout=30)
    return segments(p.stdout.splitlines())


class Wx:
    def __init__(self, app, work):
        self.out = os.path.join(work, "compare_wx.out")
        self.proc = subprocess.Popen([app], stdout=open(self.out, "w"), stderr=subprocess.STDOUT)
        self.marks = 0

    def lines(self):
        with open(self.out, errors="replace") as f:
            return [l.rstrip("\n") for l in f]

    def mark(self, after):
        """Presses Ctrl+M and waits for its mark: every event of the step before has arrived then.
        A mark that does not come fails at once, naming the key before it."""
        self.marks += 1
        subprocess.run(["xdotool", "key", "ctrl+m"], check=True)
        want = "MARK %d" % self.marks
        if not wx.wait_for(lambda: want in self.lines(), 5):
            raise RuntimeError("after %s the mark (Ctrl+M) never arrived: a key was lost or the window lost "
                               "the keyboard focus (output: %r)" % (after, self.lines()[-5:]))

    def double_click(self, app, row):
        cells = [n for r, name, n, _ in wx.nodes(app) if r == "table cell" and name == row]
        if not cells:
            raise RuntimeError("no row %r to double-click" % row)
        x, y, w, h = cells[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2",
                        "--delay", "80", "1"], check=True)

    def run(self):
        if not wx.wait_for(lambda: any(l.startswith("OPEN ") for l in self.lines()), 20):
            raise RuntimeError("the window did not open: %r" % self.lines())
        app = wx.find_app(os.path.basename(sys.argv[1]))
        if app is None or wx.opened(app, "Compare") is None:
            raise RuntimeError("the window is not in the accessibility tree")
        self.mark("the opening")
        for name, action, _, _ in STEPS:
            if action.startswith("double-click "):
                self.double_click(app, action.split(" ", 1)[1])
            else:
                subprocess.run(["xdotool", "key", action], check=True)
            time.sleep(0.3)
            self.mark("%s (%s)" % (name, action))
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wx.wait_for(lambda: "END" in self.lines(), 5)
        return segments(self.lines())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


def main():
    app, work = sys.argv[1:3]
    failures = []

    def judge(name, want, hl, real):
        """want: the events the step must deliver on both."""
        problems = []
        if hl != want:
            problems.append("headless delivered %r" % hl)
        if real != want:
            problems.append("wx delivered %r" % real)
        if not problems:
            print("ok   %s: %r" % (name, want))
            if name in PENDING:
                print("NOTE: %r passes although listed as pending (%s)" % (name, PENDING[name]))
        elif name in PENDING and hl == want:
            print("EXPECTED FAILURE (pending fix: %s): %s: want %r, %s"
                  % (PENDING[name], name, want, "; ".join(problems)))
        else:
            failures.append("%s: want %r, %s" % (name, want, "; ".join(problems)))

    hl = run_headless(app, work)
    real_app = Wx(app, work)
    try:
        real = real_app.run()
    except RuntimeError as e:
        print("FAIL:", e)
        return 1
    finally:
        real_app.stop()
    if len(hl) != len(STEPS) + 2 or len(real) != len(STEPS) + 2:
        print("FAIL: the runs have %d and %d steps, not %d\nheadless %r\nwx %r" % (len(hl), len(real), len(STEPS) + 2,
                                                                                hl, real))
        return 1
    # The opening: no row selected; the focus the program gives the list is no event for the loop.
    judge("no row selected at opening", [OPENING], hl[0][:1], real[0][:1])
    judge("the focus set at opening", [], hl[0][1:], real[0][1:])
    for (name, _, _, want), h, r in zip(STEPS, hl[1:], real[1:]):
        judge(name, want, h, r)
    judge("Escape is the window's", ["menu 27 focus 302"], hl[-1], real[-1])
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
