"""What the gui tests' AT-SPI checkers share: the program on the AT-SPI desktop and its tree, windows
and waiting for them, presses, real keys and mouse clicks through the X server (xdotool), what a
screen reader hears (Focus), selected rows, the check that every control is named, screenshots and
the failure report. A checker imports it from its own folder:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import wx_atspi as wx
"""
import os
import subprocess
import sys
import time

import pyatspi

# Roles a user reaches with the keyboard: none may be unnamed.
NAMED_ROLES = {"push button", "text", "password text", "combo box", "slider", "table", "list",
               "menu item", "check box", "radio button", "spin button"}
# Hardware key codes of Xvfb's default keymap.
KEYS = {"escape": 9, "tab": 23, "return": 36, "a": 38, "s": 39, "l": 46, "x": 53, "f1": 67, "space": 65,
        "down": 116, "up": 111, "n": 57, "o": 32, "c": 54, "h": 43, "delete": 119, "r": 27, "u": 30, "d": 40,
        "plus": 86, "kp_enter": 104}
MODS = {"ctrl": 37, "alt": 64, "shift": 50}


def wait_for(predicate, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.2)
    return False


def find_app(name, timeout=20):
    """The program named name (its executable's name) on the AT-SPI desktop, or None."""
    end = time.time() + timeout
    while time.time() < end:
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == name:
                return a
        time.sleep(0.2)
    return None


def wait_app(name, log, line, what):
    """The program once its output holds the line (within 20 s), or None after saying why not
    (what, when the line did not come)."""
    if not wait_for(lambda: log_has(log, line), 20):
        print("FAIL:", what)
        return None
    app = find_app(name)
    if app is None:
        print("FAIL: the program is not in the accessibility tree")
    return app


def _walk(node, out, depth):
    try:
        role, name = node.getRoleName(), node.name or ""
    except Exception:
        return
    out.append((role, name, node, depth))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            _walk(child, out, depth + 1)


def nodes(node):
    """node and everything below it as (role, name, node, depth), in tree order."""
    out = []
    _walk(node, out, 0)
    return out


def window(app, title, prefix=False, roles=("frame", "dialog")):
    """The window titled title (or whose title starts with it), or None."""
    for role, name, node, _ in nodes(app):
        if role in roles and (name.startswith(title) if prefix else name == title):
            return node
    return None


def opened(app, title, timeout=15, prefix=False, roles=("frame", "dialog")):
    """The window once it is there and has had a moment to fill in its controls, or None."""
    if not wait_for(lambda: window(app, title, prefix, roles) is not None, timeout):
        return None
    time.sleep(0.5)
    return window(app, title, prefix, roles)


def missing(tree, wanted, where=""):
    """Each wanted (role, name) pair that is not in tree (a nodes() list); the role may be a tuple
    of allowed roles."""
    where = where + ": " if where else ""
    present = {(r, n) for r, n, _, _ in tree}
    out = []
    for roles, name in wanted:
        roles = roles if isinstance(roles, tuple) else (roles,)
        if not any((r, name) in present for r in roles):
            out.append("%smissing %s %r" % (where, "/".join(roles), name))
    return out


def unnamed(tree, where=""):
    """Each control in tree that a user reaches by keyboard and that has no name."""
    where = where + ": " if where else ""
    return ["%sunnamed %s at depth %d" % (where, role, depth)
            for role, name, _, depth in tree if role in NAMED_ROLES and not name.strip()]


CAPTION_ROLES = ("label", "push button", "text", "combo box")


def _caption(node):
    """The text a control shows and the AT-SPI object that lays it out (a choice's is inside it)."""
    try:
        text = node.queryText()
        return text.getText(0, -1), text
    except Exception:
        pass
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = _caption(child)
            if found[1] is not None:
                return found
    return "", None


def cut_captions(tree):
    """Each control in tree (a nodes() list) whose shown text does not fit inside it: some
    character of its text lies (partly) outside the control, or is not laid out at all. (GTK's
    buttons and choices show no text to AT-SPI: tests/ui/wx_fit_app.cpp measures those.)"""
    out = []
    for role, name, node, _ in tree:
        if role not in CAPTION_ROLES:
            continue
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            showing = node.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:
            continue
        if not showing or box.width <= 0 or box.height <= 0:
            continue  # a hidden control shows nothing to cut
        shown, text = _caption(node)
        if text is None:
            continue
        for i, ch in enumerate(shown):
            if ch.isspace():
                continue
            x, y, w, h = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
            if w <= 0 or x < box.x - 1 or x + w > box.x + box.width + 1 or y < box.y - 1 or y + h > box.y + box.height + 1:
                out.append("%s %r: %r (character %d of %r) at %d..%d outside %d..%d" % (
                    role, name, ch, i, shown, x, x + w, box.x, box.x + box.width))
                break
    return out


def problems(tree, wanted=(), where=""):
    """What is wrong in tree: the wanted controls that are missing, and the unnamed ones."""
    return missing(tree, wanted, where) + unnamed(tree, where)


def check_window(app, failures, title, wanted, prefix=False):
    """Waits for the window and adds to failures what problems() finds in it, or that it did not
    open; its nodes(), or None when it did not open."""
    win = opened(app, title, prefix=prefix)
    if win is None:
        failures.append("window %r did not open" % title)
        return None
    tree = nodes(win)
    failures += problems(tree, wanted, repr(title))
    return tree


def press(app, role, name):
    """Runs the first action of the named object of app from a helper process: an action call can
    wait until what it opened has closed. False when the object is not there."""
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
    p = subprocess.Popen([sys.executable, "-c", code, app.name, role, name])
    try:
        return p.wait(timeout=10) == 0
    except subprocess.TimeoutExpired:
        return True  # still blocked inside the action: what it opened is running


# The same keys as X key names, for xdotool.
KEYSYMS = {"escape": "Escape", "tab": "Tab", "return": "Return", "a": "a", "s": "s", "l": "l", "x": "x",
           "f1": "F1", "space": "space", "down": "Down", "up": "Up", "n": "n", "o": "o", "c": "c", "h": "h",
           "delete": "Delete", "r": "r", "u": "u", "d": "d", "plus": "plus", "kp_enter": "KP_Enter",
           "home": "Home", "end": "End"}
XMODS = {"ctrl": "ctrl", "alt": "alt", "shift": "shift"}


def key(name, mods=()):
    """Presses the key (a name of KEYSYMS, or any X key name) with the modifiers (names of MODS)
    held, through the X server (xdotool, XTest), then gives the program time to act on it."""
    combo = "+".join([XMODS[m] for m in mods] + [KEYSYMS.get(name, name)])
    subprocess.run(["xdotool", "key", "--delay", "30", combo], check=True)
    time.sleep(0.4)


def keys(*names):
    """Presses each key in turn; a name may carry its modifiers as "ctrl+alt+a"."""
    for n in names:
        parts = n.split("+")
        key(parts[-1], tuple(parts[:-1]))


def type_text(text):
    """Types text through the X server, one key press a character."""
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    time.sleep(0.4)


def double_click(node):
    """Moves the mouse pointer to the middle of node (by its screen extents) and double-clicks."""
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2),
                    "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    time.sleep(0.4)


_LISTENER = r"""
import pyatspi, sys
out = open(sys.argv[1], "w", buffering=1)
def value(src):
    try:
        return src.queryText().getText(0, -1)
    except Exception:
        pass
    try:
        return str(src.queryValue().currentValue)
    except Exception:
        return ""
def seen(e):
    try:
        if e.type.startswith("object:state-changed:focused") and not e.detail1:
            return
        src = e.source
        kind = "focus" if e.type.startswith("object:state-changed") else e.type
        if e.type == "object:active-descendant-changed":
            src = e.any_data
            kind = "row"
        out.write("\t".join([kind, src.getRoleName(), src.name or "",
                             value(src).replace("\n", "\\n")]) + "\n")
    except Exception:
        pass
pyatspi.Registry.registerEventListener(seen, "object:state-changed:focused", "window:activate",
                                       "object:active-descendant-changed")
out.write("ready\n")
pyatspi.Registry.start()
"""


class Focus:
    """What a screen reader hears of the focus: a helper process writes each focus change, row
    change (a list's active row) and window activation that AT-SPI reports, in order, to path.
    Entries are (kind, role, name, value), kind "focus", "row" or "window:activate"."""

    def __init__(self, path):
        self.path = path
        self.proc = subprocess.Popen([sys.executable, "-c", _LISTENER, path])
        wait_for(lambda: self._lines()[:1] == ["ready"], 10)
        time.sleep(0.5)  # (its loop starts after the line)
        self.start = 0

    def _lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def entries(self):
        return [tuple((l.split("\t") + ["", "", ""])[:4]) for l in self._lines()[1:]]

    def mark(self):
        """Forgets what was heard so far (for since())."""
        self.start = len(self.entries())

    def since(self):
        return self.entries()[self.start:]

    def now(self):
        """The (role, name, value) of the last focus or row entry, or None."""
        for kind, role, name, value in reversed(self.entries()):
            if kind in ("focus", "row"):
                return role, name, value
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


def selected_rows(node):
    """How many rows of a list or table node are selected."""
    try:
        return node.queryTable().nSelectedRows
    except NotImplementedError:
        return node.querySelection().nSelectedChildren


def log_count(path, line):
    """How many whole lines of the program's output are line."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return sum(1 for l in f if l.rstrip("\n") == line)
    except OSError:
        return 0


def log_has(path, line):
    return log_count(path, line) > 0


def screenshot(path):
    """The whole screen into path; an older file is removed first, so none is taken for this run's."""
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["import", "-window", "root", path], check=False)


def dump(node):
    print("--- accessibility tree")
    for role, name, _, depth in nodes(node):
        print("  " * depth + "%s %r" % (role, name))


def report(failures, app=None):
    """Prints the failures, with app's tree after them; the checker's exit status."""
    for f in failures:
        print("FAIL:", f)
    if failures and app is not None:
        dump(app)
    return 1 if failures else 0
