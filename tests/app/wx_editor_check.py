"""An editor window of the real program through AT-SPI: opened from its menu item (or keys), every
control named, Tab reaching the named control, an optional child window, Escape closing it; then
opened again and one SIGTERM ends the whole program in order while it is open.

Usage: wx_editor_check.py <vocentra> <vdj-sim> <source dir> <output folder> <case>
Runs under Xvfb and a private D-Bus session (wx_main.sh runs it). Cases: wx_editor_cases.py."""
import os
import shutil
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402
from wx_editor_cases import CASES  # noqa: E402
from wx_program import Program  # noqa: E402

vocentra, vdjsim, source, out, case_name = sys.argv[1:6]
case = CASES[case_name]
work = os.path.join(out, "wx_editor_" + case_name)
program = Program(vocentra, vdjsim, source, work, "wx-ed-" + case_name, os.path.join(work, "program.out"))
check = program.check


def press_keys(keys):
    for name, mods in keys:
        wx.key(name, mods)


def window_nodes(app, title):
    win = wx.window(app, title)
    return None if win is None else wx.nodes(win)


def focused(app):
    for role, name, node, _ in wx.nodes(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return role, name
        except Exception:
            pass
    return None


def open_window(app, spec):
    if spec.get("menu"):
        wx.press(app, "menu item", spec["menu"])
    else:
        press_keys(spec["keys"])
    return wx.wait_for(lambda: window_nodes(app, spec["title"]) is not None, 15)


def check_controls(app, spec):
    nodes = window_nodes(app, spec["title"]) or []
    program.check_named(nodes, spec.get("controls", []), spec["title"])
    if spec.get("list"):
        lists = [(r, n) for r, n, _, _ in nodes if r in ("table", "list", "tree table", "list box")]
        check(any(n == spec["list"] for _, n in lists), "%s: a list named %r (%r)" % (spec["title"], spec["list"], lists))


def main():
    for rel, src in case.get("files", {}).items():
        dest = os.path.join(program.docs, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copy(os.path.join(source, src), dest)
    app = program.start()
    if app is None:
        return

    if not check(open_window(app, case), "the %r window opened" % case["title"]):
        wx.dump(app)
        return
    time.sleep(0.5)
    wx.screenshot(os.path.join(out, "app_wx_editor_%s.png" % case_name))
    check_controls(app, case)
    if case.get("tab_to"):
        want = tuple(case["tab_to"])
        reached = False
        for _ in range(8):
            press_keys([("tab", [])])
            if focused(app) == want:
                reached = True
                break
        check(reached, "Tab reaches the %s %r (focus now %r)" % (want[0], want[1], focused(app)))
    child = case.get("child")
    if child:
        # Back to the list, where the child's keys act.
        for _ in range(8):
            if focused(app) and focused(app)[1] == case.get("list"):
                break
            press_keys([("tab", [])])
        if check(open_window(app, child), "the %r window opened" % child["title"]):
            check_controls(app, child)
            press_keys([("escape", [])])
            check(wx.wait_for(lambda: window_nodes(app, child["title"]) is None, 10),
                  "Escape closes the %r window" % child["title"])
    press_keys([("escape", [])])
    if not check(wx.wait_for(lambda: window_nodes(app, case["title"]) is None, 10),
                 "Escape closes the %r window" % case["title"]):
        wx.dump(app)
        return
    if check.failures:
        wx.dump(app)

    # Open again; one SIGTERM then ends the program in order, the editor open.
    if check(open_window(app, case), "the window opens again"):
        program.end("while the editor was open")


try:
    main()
finally:
    status = program.stop()
sys.exit(status)
