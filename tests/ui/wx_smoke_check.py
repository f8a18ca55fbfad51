"""Checks the wx sample program through AT-SPI: every control and menu item has its accessible
name; a menu item opens ShowTextWindow, whose OK button closes it. Presses happen in short-lived
helper processes, since an AT-SPI action call can wait until what it opened has closed."""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402

APP = "ui_wx_smoke_app"
# (role, name) pairs that must be present in the main window.
EXPECTED = [
    ("frame", "Vocentra Sample"),
    ("label", "Voice: "),
    ("combo box", "Voice"),
    ("slider", "Rate"),
    ("text", "Search for setting"),
    ("password text", "Password"),
    ("combo box", "Server"),
    ("table", "Announced items"),
    ("table", "Setting Name"),
    ("table column header", "Setting Name"),
    ("table column header", "Current Value"),
    ("text", "Help text"),
    ("push button", "Start VDJ"),
    ("label", "Speech Settings are currently being set from your Screen Reader."),
    ("menu", "File"),
    ("menu", "Tools"),
    ("menu", "Help"),
    ("menu", "External Controllers"),
    ("menu item", "Exit"),
    ("menu item", "Reset/Create Device Mapper Files"),
    ("menu item", "Import And use Custom Controller Map"),
    ("menu item", "View change log history"),
]


def menus_logged(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [int(l.split()[2]) for l in f if l.startswith("MENU ")]
    except OSError:
        return []


def field_text(app, name):
    for role, n, node, _ in wx.nodes(app):
        if role == "text" and n == name:
            return node.queryText().getText(0, -1)
    return None


def frame(app, title):
    return wx.window(app, title, roles=("frame",))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--screenshot", required=True)
    args = ap.parse_args()
    failures = []

    app = wx.wait_app(APP, args.log, "READY", "the program did not get ready")
    if app is None:
        return 1
    if wx.opened(app, "Vocentra Sample", roles=("frame",)) is None:
        print("FAIL: no main window")
        return 1
    wx.screenshot(args.screenshot)

    tree = wx.nodes(app)
    failures += wx.problems(tree, EXPECTED)

    sliders = [node for r, n, node, _ in tree if (r, n) == ("slider", "Rate")]
    if sliders and sliders[0].queryValue().currentValue != 7:
        failures.append("the slider shows %r, not 7" % sliders[0].queryValue().currentValue)

    # Shortcuts: exact modifiers, and the key does not reach the focused field; other keys do.
    wx.key("s")
    wx.key("l", ("ctrl", "alt", "shift"))
    wx.key("l", ("ctrl", "alt"))
    wx.key("kp_enter")
    wx.key("x")
    if not wx.wait_for(lambda: len(menus_logged(args.log)) >= 3, 5) or menus_logged(args.log) != [115, 108, 13]:
        failures.append("shortcuts raised %r, not [115, 108, 13]" % menus_logged(args.log))
    # (GTK selects a field's text when it takes the focus, so the x replaces it; an s that got
    # through would have left "sx".)
    if field_text(app, "Search for setting") != "x":
        failures.append("the focused field holds %r, not 'x'" % field_text(app, "Search for setting"))

    # ShowTextWindow: Escape closes it.
    if not wx.press(app, "menu item", "View change log history") or not wx.wait_for(lambda: frame(app, "Change Log")):
        failures.append("the text window did not open")
    else:
        wx.key("escape")
        if not wx.wait_for(lambda: frame(app, "Change Log") is None, 5):
            failures.append("Escape did not close the text window")

    # ShowTextWindow: opened from the menu, named, closed by its OK button.
    if not wx.press(app, "menu item", "View change log history"):
        failures.append("cannot choose the menu item")
    elif not wx.wait_for(lambda: frame(app, "Change Log") is not None):
        failures.append("the text window did not open")
    else:
        win = frame(app, "Change Log")
        sub = {(r, n): node for r, n, node, _ in wx.nodes(win)}
        view = sub.get(("text", "Change Log"))
        if view is None:
            failures.append("the text window's view is unnamed")
        else:
            text = view.queryText().getText(0, -1)
            if text != "Version 1\nVersion 2":
                failures.append("the text view shows %r" % text)
        if ("push button", "OK") not in sub:
            failures.append("the text window has no OK button")
        elif not wx.press(app, "push button", "OK"):
            failures.append("cannot press OK")
        elif not wx.wait_for(lambda: wx.log_count(args.log, "TEXT WINDOW CLOSED") == 2):
            failures.append("OK did not close the text window")

    # An input box stays open while posted work runs, and returns what was typed.
    if not wx.press(app, "menu item", "Ask for a name"):
        failures.append("cannot choose the input box item")
    else:
        box = None
        if wx.wait_for(lambda: wx.window(app, "Ask") is not None):
            box = wx.window(app, "Ask")
        if box is None:
            failures.append("the input box did not open")
        else:
            time.sleep(1.5)  # the posts arrive meanwhile
            if wx.window(app, "Ask") is None:
                failures.append("posted work closed the input box")
            else:
                fields = [node for r, n, node, _ in wx.nodes(box) if r == "text"]
                if not fields:
                    failures.append("the input box has no text field")
                else:
                    fields[0].queryEditableText().setTextContents("typed name")
                    if not wx.press(app, "push button", "OK"):
                        failures.append("cannot press the input box's OK")
            if not wx.wait_for(lambda: wx.log_has(args.log, "INPUT typed name, 100 posts ran")):
                failures.append("the input box did not return the typed name after all posts")

    return wx.report(failures, app)


if __name__ == "__main__":
    sys.exit(main())
