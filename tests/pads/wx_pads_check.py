"""Checks the pad page windows through AT-SPI: each opens with its controls named, keys move from
one to the next, and SIGTERM while the page chooser is open ends every window and the program."""
import argparse
import os
import signal
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402

APP = "pads_wx_app"


def focused_in(win):
    """The role of the focused object in window win, None when nothing in it has the focus."""
    if win is None:
        return None
    for role, _, node, _ in wx.nodes(win):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return role
        except Exception:
            pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--pid", type=int, required=True)
    args = ap.parse_args()
    failures = []
    LIST = ("table", "list", "tree table")

    app = wx.wait_app(APP, args.log, "READY", "the program did not get ready")
    if app is None:
        return 1

    editor = "Custom Pad Page Editor."
    if wx.check_window(app, failures, editor, [(LIST, editor), ("table column header", "Pad Button"),
                                               ("table column header", "Pad Name"), ("push button", "Done")]):
        wx.key("a")
        picker = "Select Pad to Edit."
        if wx.check_window(app, failures, picker, [(LIST, picker), ("push button", "Done")]):
            wx.key("down")
            wx.key("return")
            details = [("label", "Enter Name for Pad :"), ("label", "Enter Action for Pad :"),
                       ("text", "Enter Name for Pad"), ("text", "Enter Action for Pad"), ("push button", "Done")]
            if wx.check_window(app, failures, "Enter Details for ", details, prefix=True):
                wx.key("escape")
                if not wx.wait_for(lambda: wx.window(app, "Enter Details for ", True) is None, 5):
                    failures.append("Escape did not close the pad dialog")
        wx.key("escape")
    if not wx.wait_for(lambda: wx.log_has(args.log, "EDITOR CLOSED"), 10):
        failures.append("Escape did not close the editor")

    manager = "Pad Page Manager"
    if wx.check_window(app, failures, manager,
                       [(LIST, manager), ("table cell", "dmx (Hidden)"), ("push button", "Done")]):
        wx.key("escape")
    if not wx.wait_for(lambda: wx.log_has(args.log, "MANAGER CLOSED"), 10):
        failures.append("Escape did not close the manager")

    quick = "Quick Select Pad Pages Editor."
    if wx.check_window(app, failures, quick, [("label", "Press 'F1' at any time for keyboard command help."),
                                              (LIST, quick), ("table column header", "Key"),
                                              ("table column header", "Pad Page"), ("table cell", "kestrovan")]):
        # A whole task by keys: the first slot, Return, the chooser's sixth row ("keycue"), Return.
        for k in ("down", "up", "return"):
            wx.key(k)
        chooser = "Select a Pad Page."
        if wx.check_window(app, failures, chooser, [(LIST, chooser), ("table cell", "dmx"), ("push button", "Done")]):
            for k in ("down", "up", "down", "down", "down", "down", "down", "return"):
                wx.key(k)
            if not wx.wait_for(lambda: wx.window(app, chooser) is None, 5):
                failures.append("Return in the page chooser chose nothing")
            win = wx.window(app, quick)
            cells = [n for r, n, _, _ in wx.nodes(win)] if win is not None else []
            if "keycue" not in cells:
                failures.append("the chosen page is not in the quick-select list: %r" % cells)
            # Back in the editor, the keyboard is on its list (a screen reader has something to say).
            if focused_in(win) not in LIST + ("table cell", "list item"):
                failures.append("after the chooser the focus is on %r, not the list" % (focused_in(win),))
        wx.key("return")
        wx.check_window(app, failures, chooser, [(LIST, chooser)])
    # SIGTERM while the chooser is open: every window ends, then the program.
    os.kill(args.pid, signal.SIGTERM)
    if not wx.wait_for(lambda: wx.log_has(args.log, "CLOSED"), 10):
        failures.append("SIGTERM did not end the program in order")

    return wx.report(failures, app)


if __name__ == "__main__":
    sys.exit(main())
