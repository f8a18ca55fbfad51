"""Checks the wx sample program through AT-SPI: every control and menu item has its accessible
name; then a walk by real key presses (xdotool through the X server, never AT-SPI actions) through
its menus, boxes, a child window with a list and ShowTextWindow, reading back after each step what a
screen reader hears: the focused control's role and name, the selected rows, the window activated."""
import argparse
import os
import re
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


# The lines of the program's report a step compares (its events and its own steps).
REPORTED = ("GADGET ", "MENU ", "CHILD ", "MESSAGE ", "KEY ", "DISABLED ", "REMOVED ")
VOICE = (("combo box", "toggle button"), "Voice")
# The keyboard walk, from the search field: (keys, the report lines they bring in order, whether
# focus events count among them, what the screen reader then hears focused as (roles, name), how
# many rows of the child's list are then selected). "dbl:<row>" double-clicks the row with the
# mouse. Alt and a letter open a menu by its mnemonic; the Help menu's items are "View change log
# history", "Ask for a name", "Show a message", "Ask for a key", "Open a child", so s, k and o.
WALK = [
    (["shift+Tab"], ["GADGET 562 lostfocus -1", "GADGET 104 focus 7"], True, ("slider", "Rate"), None),
    # The choice reports its focus (GTK focuses its inner button).
    (["shift+Tab"], ["GADGET 104 lostfocus 7", "GADGET 111 focus 1"], True, VOICE, None),
    (["Tab", "Tab"], ["GADGET 111 lostfocus 1", "GADGET 104 focus 7", "GADGET 104 lostfocus 7",
                      "GADGET 562 focus -1"], True, ("text", "Search for setting"), None),
    # The child window starts with the focus on its list, in which no row is selected.
    (["alt+h", "o"], ["MENU 100 136", "CHILD OPEN"], False, ("table", "Rows"), 0),
    # In a list, Return and keypad Enter are one activation each and not the window's Return.
    (["Return"], ["GADGET 201 doubleclick -1"], True, None, 0),
    (["KP_Enter"], ["GADGET 201 doubleclick -1"], True, None, 0),
    (["space"], [], True, None, 0),
    # (No row is selected at opening: the first Down selects the first.)
    (["Down"], ["GADGET 201 change 0"], True, ("table cell", "first row"), 1),
    (["Down"], ["GADGET 201 change 1"], True, ("table cell", "second row"), 1),
    (["dbl:third row"], ["GADGET 201 change 2", "GADGET 201 doubleclick 2"], True, None, 1),
    # Removing the selected row leaves none selected (GTK would select the next one).
    (["x"], ["MENU 200 120", "REMOVED 2 STATE -1"], True, None, 0),
    # From no selection the first arrow selects the row at the cursor (where the removed row was).
    (["Up"], ["GADGET 201 change 1"], True, ("table cell", "second row"), 1),
    (["Tab"], ["GADGET 201 lostfocus 1", "GADGET 202 focus -1"], True, ("push button", "Child Button"), 1),
    (["Return"], ["MENU 200 13"], True, None, None),
    (["space"], ["GADGET 202 click -1"], True, None, None),
    # Closing the child puts the focus back where it was in the main window.
    (["Escape"], ["MENU 200 27", "CHILD CLOSED"], False, ("text", "Search for setting"), None),
    (["shift+Tab", "shift+Tab"], [], False, VOICE, None),
    # Disabling the focused control leaves the window's keys working.
    (["ctrl+d"], ["MENU 100 137", "DISABLED 111"], False, None, None),
    (["s"], ["MENU 100 115"], False, None, None),
    # The masked field is named by its prompt.
    (["alt+h", "k"], ["MENU 100 135"], False, ("password text", "Enter the stream key:"), None),
    (["a", "b", "Return"], ["KEY ab"], False, None, None),
]
# (keys, the window then announced, once)
ANNOUNCED = {("alt+h", "o"): "Child Window", ("Escape",): "Vocentra Sample", ("alt+h", "k"): "Stream Key"}


def reported(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [l.rstrip("\n") for l in f if l.startswith(REPORTED)]
    except OSError:
        return []


def walk(app, log, heard, failures):
    """Runs WALK by real key presses; stops at the first step that does not do what it should
    (a lost key is a failure, never pressed again)."""
    for keys, want, focus_events, focus, rows in WALK:
        start = len(reported(log))
        heard.mark()
        for k in keys:
            if k.startswith("dbl:"):
                cells = [n for r, name, n, _ in wx.nodes(app) if r == "table cell" and name == k[4:]]
                if not cells:
                    failures.append("no row %r to double-click" % k[4:])
                    return
                wx.double_click(cells[0])
            else:
                wx.keys(k)
        got = lambda: [l for l in reported(log)[start:]
                       if focus_events or not re.match(r"GADGET \d+ (lost)?focus ", l)]
        wx.wait_for(lambda: len(got()) >= len(want), 5)
        time.sleep(0.5)  # anything more the keys brought
        where = "after %s" % "+".join(keys) if len(keys) == 1 else "after %s" % ", ".join(keys)
        if got() != want:
            failures.append("%s the program reported %r, not %r" % (where, got(), want))
            return
        now = heard.now()
        if focus is not None:
            roles = focus[0] if isinstance(focus[0], tuple) else (focus[0],)
            if now is None or now[0] not in roles or now[1] != focus[1]:
                failures.append("%s the screen reader hears %r focused, not a %s %r"
                                % (where, now, "/".join(roles), focus[1]))
                return
        if rows is not None:
            lists = [n for r, name, n, _ in wx.nodes(app) if r == "table" and name == "Rows"]
            if not lists or wx.selected_rows(lists[0]) != rows:
                failures.append("%s %s rows of the list are selected, not %d"
                                % (where, wx.selected_rows(lists[0]) if lists else "no list:", rows))
                return
        bare = [e for e in heard.since() if e[0] == "focus" and e[1] in ("panel", "filler", "frame")]
        if bare:
            failures.append("%s the focus went to %r" % (where, bare))
        if tuple(keys) in ANNOUNCED:
            title = ANNOUNCED[tuple(keys)]
            times = sum(1 for e in heard.since() if e[0] == "window:activate" and e[2] == title)
            if times != 1:
                failures.append("%s the window %r was activated %d times" % (where, title, times))


def message_box(app, log, heard, failures):
    """A message box is announced by the title the program gives it."""
    heard.mark()
    wx.keys("alt+h", "s")
    if not wx.wait_for(lambda: wx.window(app, "Help", roles=("alert", "dialog", "frame")) is not None, 5):
        failures.append("Alt+H, S opened no box titled 'Help' (heard %r)" % heard.since())
        return
    names = lambda: [e[2] for e in heard.since() if e[0] == "window:activate"]
    wx.wait_for(lambda: names(), 5)
    time.sleep(0.5)
    if names() != ["Help"]:
        failures.append("the message box was announced as %r, not ['Help']" % names())
    wx.keys("Escape")
    if not wx.wait_for(lambda: wx.log_has(log, "MESSAGE CLOSED"), 5):
        failures.append("Escape did not close the message box")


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

    # Shortcuts: exact modifiers, and the key does not reach the focused field; other keys do. A
    # plain letter is the field's: its shortcut does not eat it.
    wx.key("s")
    wx.key("l", ("ctrl", "alt", "shift"))
    wx.key("l", ("ctrl", "alt"))
    wx.key("kp_enter")
    wx.key("x")
    if not wx.wait_for(lambda: len(menus_logged(args.log)) >= 2, 5) or menus_logged(args.log) != [108, 13]:
        failures.append("shortcuts raised %r, not [108, 13]" % menus_logged(args.log))
    # (GTK selects a field's text when it takes the focus, so the s replaces it.)
    if field_text(app, "Search for setting") != "sx":
        failures.append("the focused field holds %r, not 'sx'" % field_text(app, "Search for setting"))

    heard = wx.Focus(os.path.join(os.path.dirname(args.screenshot), "ui_wx_smoke_focus.log"))
    try:
        message_box(app, args.log, heard, failures)
        walk(app, args.log, heard, failures)
    finally:
        heard.stop()

    # ShowTextWindow, from its menu item by its letter: Escape closes it.
    wx.keys("alt+h", "v")
    if not wx.wait_for(lambda: frame(app, "Change Log")):
        failures.append("the text window did not open")
    else:
        wx.key("escape")
        if not wx.wait_for(lambda: frame(app, "Change Log") is None, 5):
            failures.append("Escape did not close the text window")

    # ShowTextWindow: opened from the menu, named, closed by its OK button.
    wx.keys("alt+h", "v")
    if not wx.wait_for(lambda: frame(app, "Change Log") is not None):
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
        else:
            wx.keys("Tab", "space")
            if not wx.wait_for(lambda: wx.log_count(args.log, "TEXT WINDOW CLOSED") == 2):
                failures.append("Tab and Space on OK did not close the text window")

    # An input box stays open while posted work runs, and returns what was typed.
    wx.keys("alt+h", "a")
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
            elif fields[0].name != "Name":
                failures.append("the input box's field is named %r, not by its prompt 'Name'" % fields[0].name)
            else:
                # (The preset is selected: typing replaces it.)
                wx.type_text("typed name")
                wx.keys("Return")
        if not wx.wait_for(lambda: wx.log_has(args.log, "INPUT typed name, 100 posts ran")):
            failures.append("the input box did not return the typed name after all posts")

    return wx.report(failures, app)


if __name__ == "__main__":
    sys.exit(main())
