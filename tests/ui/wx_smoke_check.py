"""Checks the wx sample program through AT-SPI: every control and menu item has its accessible
name; a menu item opens ShowTextWindow, whose OK button closes it. Presses happen in short-lived
helper processes, since an AT-SPI action call can wait until what it opened has closed."""
import argparse
import subprocess
import sys
import time

import pyatspi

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
# Roles a user reaches with the keyboard: none may be unnamed.
NAMED_ROLES = {"push button", "text", "password text", "combo box", "slider", "table", "list",
               "menu item", "check box", "radio button", "spin button"}


def find_app(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == APP:
                return a
        time.sleep(0.2)
    return None


def walk(node, out, depth=0):
    try:
        role, name = node.getRoleName(), node.name or ""
    except Exception:
        return
    out.append((role, name, node, depth))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out, depth + 1)


def nodes(app):
    out = []
    walk(app, out)
    return out


def frame(app, title):
    for role, name, node, _ in nodes(app):
        if role == "frame" and name == title:
            return node
    return None


def dialog(app, title):
    for role, name, node, _ in nodes(app):
        if role in ("dialog", "frame") and name == title:
            return node
    return None


def wait_for(predicate, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.2)
    return False


def press(role, name):
    """Runs the first action of the named object from a helper process."""
    code = (
        "import pyatspi,sys\n"
        "def walk(n):\n"
        "    if n.getRoleName()==sys.argv[2] and n.name==sys.argv[3]:\n"
        "        n.queryAction().doAction(0); sys.exit(0)\n"
        "    for i in range(n.childCount):\n"
        "        c=n.getChildAtIndex(i)\n"
        "        if c is not None: walk(c)\n"
        "d=pyatspi.Registry.getDesktop(0)\n"
        "for i in range(d.childCount):\n"
        "    a=d.getChildAtIndex(i)\n"
        "    if a is not None and a.name==sys.argv[1]: walk(a)\n"
        "sys.exit(1)\n")
    p = subprocess.Popen([sys.executable, "-c", code, APP, role, name])
    try:
        return p.wait(timeout=10) == 0
    except subprocess.TimeoutExpired:
        return True  # still blocked inside the action: what it opened is running


# Hardware key codes of Xvfb's default keymap.
CONTROL, ALT, SHIFT = 37, 64, 50
KEY_S, KEY_L, KEY_X, ESCAPE, KP_ENTER = 39, 46, 53, 9, 104


def key(code, mods=()):
    reg = pyatspi.Registry
    for m in mods:
        reg.generateKeyboardEvent(m, None, pyatspi.KEY_PRESS)
    reg.generateKeyboardEvent(code, None, pyatspi.KEY_PRESSRELEASE)
    for m in reversed(mods):
        reg.generateKeyboardEvent(m, None, pyatspi.KEY_RELEASE)
    time.sleep(0.3)


def menus_logged(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [int(l.split()[1]) for l in f if l.startswith("MENU ")]
    except OSError:
        return []


def field_text(app, name):
    for role, n, node, _ in nodes(app):
        if role == "text" and n == name:
            return node.queryText().getText(0, -1)
    return None


def log_count(path, line):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return sum(1 for l in f if l.rstrip("\n") == line)
    except OSError:
        return 0


def log_has(path, line):
    return log_count(path, line) > 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--screenshot", required=True)
    args = ap.parse_args()
    failures = []

    if not wait_for(lambda: log_has(args.log, "READY"), 20):
        print("FAIL: the program did not get ready")
        return 1
    app = find_app()
    if app is None:
        print("FAIL: the program is not in the accessibility tree")
        return 1
    if not wait_for(lambda: frame(app, "Vocentra Sample") is not None):
        print("FAIL: no main window")
        return 1
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", args.screenshot], check=False)

    tree = nodes(app)
    present = {(r, n) for r, n, _, _ in tree}
    for want in EXPECTED:
        if want not in present:
            failures.append("missing %s %r" % want)
    for role, name, _, depth in tree:
        if role in NAMED_ROLES and not name.strip():
            failures.append("unnamed %s at depth %d" % (role, depth))

    sliders = [node for r, n, node, _ in tree if (r, n) == ("slider", "Rate")]
    if sliders and sliders[0].queryValue().currentValue != 7:
        failures.append("the slider shows %r, not 7" % sliders[0].queryValue().currentValue)

    # Shortcuts: exact modifiers, and the key does not reach the focused field; other keys do.
    key(KEY_S)
    key(KEY_L, (CONTROL, ALT, SHIFT))
    key(KEY_L, (CONTROL, ALT))
    key(KP_ENTER)
    key(KEY_X)
    if not wait_for(lambda: len(menus_logged(args.log)) >= 3, 5) or menus_logged(args.log) != [115, 108, 13]:
        failures.append("shortcuts raised %r, not [115, 108, 13]" % menus_logged(args.log))
    # (GTK selects a field's text when it takes the focus, so the x replaces it; an s that got
    # through would have left "sx".)
    if field_text(app, "Search for setting") != "x":
        failures.append("the focused field holds %r, not 'x'" % field_text(app, "Search for setting"))

    # ShowTextWindow: Escape closes it.
    if not press("menu item", "View change log history") or not wait_for(lambda: frame(app, "Change Log")):
        failures.append("the text window did not open")
    else:
        key(ESCAPE)
        if not wait_for(lambda: frame(app, "Change Log") is None, 5):
            failures.append("Escape did not close the text window")

    # ShowTextWindow: opened from the menu, named, closed by its OK button.
    if not press("menu item", "View change log history"):
        failures.append("cannot choose the menu item")
    elif not wait_for(lambda: frame(app, "Change Log") is not None):
        failures.append("the text window did not open")
    else:
        win = frame(app, "Change Log")
        sub = {(r, n): node for r, n, node, _ in nodes(win)}
        view = sub.get(("text", "Change Log"))
        if view is None:
            failures.append("the text window's view is unnamed")
        else:
            text = view.queryText().getText(0, -1)
            if text != "Version 1\nVersion 2":
                failures.append("the text view shows %r" % text)
        if ("push button", "OK") not in sub:
            failures.append("the text window has no OK button")
        elif not press("push button", "OK"):
            failures.append("cannot press OK")
        elif not wait_for(lambda: log_count(args.log, "TEXT WINDOW CLOSED") == 2):
            failures.append("OK did not close the text window")

    # An input box stays open while posted work runs, and returns what was typed.
    if not press("menu item", "Ask for a name"):
        failures.append("cannot choose the input box item")
    else:
        box = None
        if wait_for(lambda: dialog(app, "Ask") is not None):
            box = dialog(app, "Ask")
        if box is None:
            failures.append("the input box did not open")
        else:
            time.sleep(1.5)  # the posts arrive meanwhile
            if dialog(app, "Ask") is None:
                failures.append("posted work closed the input box")
            else:
                fields = [node for r, n, node, _ in nodes(box) if r == "text"]
                if not fields:
                    failures.append("the input box has no text field")
                else:
                    fields[0].queryEditableText().setTextContents("typed name")
                    if not press("push button", "OK"):
                        failures.append("cannot press the input box's OK")
            if not wait_for(lambda: log_has(args.log, "INPUT typed name, 100 posts ran")):
                failures.append("the input box did not return the typed name after all posts")

    for f in failures:
        print("FAIL:", f)
    if failures:
        print("--- accessibility tree")
        for role, name, _, depth in nodes(app):
            print("  " * depth + "%s %r" % (role, name))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
