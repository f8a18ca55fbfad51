"""The broadcast settings window and its value picker through AT-SPI: every control is named, the
stored password never shows, the picker opens from the list, and the password's input box is a
password field.

Usage: wx_check.py <program output> <screenshot>
Run by wx_check.sh, which starts the program over its VirtualDJ folder and ends it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402

log, screenshot = sys.argv[1:3]
APP = "broadcast_wx_app"
WINDOW = "VDJ Broadcast Settings."
PICKER = "Select new setting value for ServerConfig."
EXPECTED = [
    ("frame", WINDOW),
    ("label", "Press 'F1' at any time for keyboard command help."),
    ("push button", "Select Broadcast Mode:"),
    ("combo box", "Select Broadcast Mode:"),
    ("table", "Setting Name"),
    ("table column header", "Setting Name"),
    ("table column header", "Setting Value"),
]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def frame(app, title, prefix=False):
    return wx.window(app, title, prefix, roles=("frame",))


def named_nodes(node):
    return [(r, n) for r, n, _, _ in wx.nodes(node)]


def select_row(window, row):
    for role, _, node, _ in wx.nodes(window):
        if role == "table":
            table = node.queryTable()
            for r in range(table.nRows):
                if r != row and table.isRowSelected(r):
                    table.removeRowSelection(r)
            table.addRowSelection(row)
            return wx.wait_for(lambda: table.isRowSelected(row), 5)
    return False


def has_password_field(node):
    return any(r == "password text" for r, _ in named_nodes(node))


def checks(app):
    wx.wait_for(lambda: frame(app, "Broadcast Sample") is not None)
    check(wx.press(app, "menu item", "VDJ Broadcast Options"), "menu item 144 can be chosen")
    window = wx.opened(app, WINDOW, roles=("frame",))
    if not check(window is not None, "window 532 opened"):
        return
    wx.screenshot(screenshot)
    failures.extend(wx.problems(wx.nodes(window), EXPECTED, "window 532"))
    check(not any("secret" in n for _, n in named_nodes(window)), "the stored password shows nowhere")

    # Return on the mode box moves to the list; Return on the first row opens the picker.
    wx.key("return")
    check(select_row(window, 0), "the first row can be selected")
    wx.key("return")
    if check(wx.wait_for(lambda: frame(app, PICKER, True) is not None), "the picker opened"):
        picker = frame(app, PICKER, True)
        check(any(n == "ServerConfig" for r, n in named_nodes(picker) if r in ("list", "table")),
              "the picker's list is named")
        check(any("default" in n for _, n in named_nodes(picker)), "the picker lists the configuration default")
        failures.extend(wx.problems(wx.nodes(picker), where="window 653"))
        wx.key("escape")
        check(wx.wait_for(lambda: frame(app, PICKER, True) is None, 5), "Escape closed the picker")

    # The password row: its input box is a password field.
    window = frame(app, WINDOW)
    check(window is not None and select_row(window, 4), "the password row can be selected")
    wx.key("return")
    if check(wx.wait_for(lambda: has_password_field(app), 10), "the password's input box has a password field"):
        wx.key("escape")
        check(wx.wait_for(lambda: not has_password_field(app), 5), "Escape closed the input box")
    wx.key("escape")
    check(wx.wait_for(lambda: wx.log_has(log, "PANEL CLOSED"), 10), "Escape closed window 532 without a question")


def main():
    app = wx.wait_app(APP, log, "READY", "the program did not get ready")
    if app is None:
        return 1
    checks(app)
    return wx.report(failures, app)


if __name__ == "__main__":
    sys.exit(main())
