"""Checks the pad page windows through AT-SPI: each opens with its controls named, keys move from
one to the next, and SIGTERM while the page chooser is open ends every window and the program."""
import argparse
import os
import signal
import sys
import time

import pyatspi

APP = "pads_wx_app"
NAMED_ROLES = {"push button", "text", "password text", "combo box", "slider", "table", "list",
               "menu item", "check box", "radio button", "spin button"}
# Hardware key codes of Xvfb's default keymap.
KEY_A, RETURN, ESCAPE, DOWN = 38, 36, 9, 116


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


def nodes(node):
    out = []
    walk(node, out)
    return out


def window(app, title, prefix=False):
    for role, name, node, _ in nodes(app):
        if role in ("dialog", "frame") and (name.startswith(title) if prefix else name == title):
            return node
    return None


def wait_for(predicate, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.2)
    return False


def key(code):
    pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESSRELEASE)
    time.sleep(0.4)


def log_has(path, line):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return any(l.rstrip("\n") == line for l in f)
    except OSError:
        return False


def check(app, failures, title, expected, prefix=False):
    """Waits for the window and checks that it holds the expected (role, name) pairs (a role may be
    a tuple of allowed roles) and that no control in it is unnamed."""
    if not wait_for(lambda: window(app, title, prefix) is not None):
        failures.append("window %r did not open" % title)
        return False
    time.sleep(0.5)
    tree = nodes(window(app, title, prefix))
    present = {(r, n) for r, n, _, _ in tree}
    for roles, name in expected:
        roles = roles if isinstance(roles, tuple) else (roles,)
        if not any((r, name) in present for r in roles):
            failures.append("%r: missing %s %r" % (title, "/".join(roles), name))
    for role, name, _, depth in tree:
        if role in NAMED_ROLES and not name.strip():
            failures.append("%r: unnamed %s at depth %d" % (title, role, depth))
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--pid", type=int, required=True)
    args = ap.parse_args()
    failures = []
    LIST = ("table", "list", "tree table")

    if not wait_for(lambda: log_has(args.log, "READY"), 20):
        print("FAIL: the program did not get ready")
        return 1
    app = find_app()
    if app is None:
        print("FAIL: the program is not in the accessibility tree")
        return 1

    editor = "Custom Pad Page Editor."
    if check(app, failures, editor, [(LIST, editor), ("table column header", "Pad Button"),
                                     ("table column header", "Pad Name"), ("push button", "Done")]):
        key(KEY_A)
        picker = "Select Pad to Edit."
        if check(app, failures, picker, [(LIST, picker), ("push button", "Done")]):
            key(DOWN)
            key(RETURN)
            if check(app, failures, "Enter Details for ", [("label", "Enter Name for Pad :"),
                                                           ("label", "Enter Action for Pad :"),
                                                           ("text", "Enter Name for Pad"),
                                                           ("text", "Enter Action for Pad"),
                                                           ("push button", "Done")], prefix=True):
                key(ESCAPE)
                if not wait_for(lambda: window(app, "Enter Details for ", True) is None, 5):
                    failures.append("Escape did not close the pad dialog")
        key(ESCAPE)
    if not wait_for(lambda: log_has(args.log, "EDITOR CLOSED"), 10):
        failures.append("Escape did not close the editor")

    manager = "Pad Page Manager"
    if check(app, failures, manager, [(LIST, manager), ("table cell", "dmx (Hidden)"), ("push button", "Done")]):
        key(ESCAPE)
    if not wait_for(lambda: log_has(args.log, "MANAGER CLOSED"), 10):
        failures.append("Escape did not close the manager")

    quick = "Quick Select Pad Pages Editor."
    if check(app, failures, quick, [("label", "Press 'F1' at any time for keyboard command help."),
                                    (LIST, quick), ("table column header", "Key"),
                                    ("table column header", "Pad Page"), ("table cell", "kestrovan")]):
        key(RETURN)
        chooser = "Select a Pad Page."
        check(app, failures, chooser, [(LIST, chooser), ("table cell", "dmx"), ("push button", "Done")])
    # SIGTERM while the chooser is open: every window ends, then the program.
    os.kill(args.pid, signal.SIGTERM)
    if not wait_for(lambda: log_has(args.log, "CLOSED"), 10):
        failures.append("SIGTERM did not end the program in order")

    for f in failures:
        print("FAIL:", f)
    if failures:
        print("--- accessibility tree")
        for role, name, _, depth in nodes(app):
            print("  " * depth + "%s %r" % (role, name))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
