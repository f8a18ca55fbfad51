"""The controller mapping editor's two windows through AT-SPI: the chooser's list and the editor's
text and table carry their names; Return opens the chosen mapper, Escape leaves the editor.

Usage: wx_editor_check.py <program output> <screenshot>"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402

log, screenshot = sys.argv[1:3]
APP = "vdjfiles_wx_editor_app"
CHOOSER = "Select Controller configuration to edit."
EDITOR = "VDJ Controller Editor : Deck"


def main():
    failures = []
    app = wx.wait_app(APP, log, "CHOOSER OPEN", "the chooser did not open")
    if app is None:
        return 1
    # (GTK shows a single-column list as a table.)
    if wx.check_window(app, failures, CHOOSER, [("table", CHOOSER), ("table cell", "Deck")]):
        wx.key("return")
    nodes = wx.check_window(app, failures, EDITOR, [
        ("label", "Press 'F1' at any time for keyboard command help."), ("table", "Action"),
        ("table column header", "Action"), ("table column header", "Value")])
    if nodes is not None:
        wx.screenshot(screenshot)
        cells = {n for r, n, _, _ in nodes if r == "table cell"}
        if not {"PLAY", "play_pause", "CUE", "cue_button"} <= cells:
            failures.append("the table does not show the controls and actions (%r)" % sorted(cells))
        if failures:
            wx.dump(wx.window(app, EDITOR))  # (the program ends with the editor)
        wx.key("escape")
    if not wx.wait_for(lambda: wx.log_has(log, "EDITOR CLOSED, FILE UNCHANGED"), 10):
        failures.append("Escape did not close the editor with the file unchanged")
    return wx.report(failures)


if __name__ == "__main__":
    sys.exit(main())
