"""The sampler's windows through AT-SPI: the bank editor, the bank chooser over it and the quick
selection of banks name their controls; O opens the chooser, Return there opens the bank, Escape
leaves the editor; F1 in the quick selection opens its help, left open for the SIGTERM that ends
the program.

Usage: wx_windows_check.py <program output> <screenshot>"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402

log, screenshot = sys.argv[1:3]
APP = "sampler_wx_windows_app"
EDITOR = "Samplebank Editor"
CHOOSER = "Select sample Bank to Open"
QUICK = "Quick Select Sampler Bank Manager"
HINT = ("label", "Press 'F1' at any time for keyboard command help.")


def main():
    failures = []
    app = wx.wait_app(APP, log, "EDITOR OPEN", "the editor did not open")
    if app is None:
        return 1
    if wx.check_window(app, failures, EDITOR, [HINT, ("table", EDITOR), ("table column header", "Slot"),
                                               ("table column header", "Sample name"),
                                               ("table column header", "Status")]):
        wx.key("o")
    # (GTK shows a single-column list as a table.)
    if wx.check_window(app, failures, CHOOSER, [("table", CHOOSER), ("table cell", "MyBank : (1 Samples)")]):
        wx.key("down")
        wx.key("return")
    if wx.wait_for(lambda: wx.window(app, CHOOSER) is None, 5):
        title = EDITOR + ": MyBank"
        nodes = wx.check_window(app, failures, title, [])
        if nodes is not None:
            cells = {n for r, n, _, _ in nodes if r == "table cell"}
            if not {"1", "Horn", "Available"} <= cells:
                failures.append("the editor does not show the opened bank (%r)" % sorted(cells))
                wx.dump(wx.window(app, title))
            wx.screenshot(screenshot)
            wx.key("escape")
    else:
        failures.append("Return did not close the chooser")
    if not wx.wait_for(lambda: wx.log_has(log, "QUICK SELECT OPEN"), 10):
        failures.append("the quick selection did not open")
    elif wx.check_window(app, failures, QUICK, [HINT, ("table", QUICK), ("table column header", "Key"),
                                                ("table column header", "Sampler Bank"),
                                                ("table cell", "AUDIO FX")]):
        wx.key("f1")
        wx.check_window(app, failures, "Help", [("push button", "OK")])
    return wx.report(failures, app)


if __name__ == "__main__":
    sys.exit(main())
