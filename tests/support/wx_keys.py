"""Real key presses through the X server (xdotool, XTest) and what a screen reader hears after each:
the focused object's role, name and text as AT-SPI announces them. A listener process records
every focus and active-descendant event, as a screen reader receives them; the checker reads the
record after each key. A key whose effect never comes fails at once, naming the key and the focus
before and after: a lost key is a fault to see, not to retry.

    keys = wx_keys.Keys(work_folder)     # starts the listener; keys.stop() ends it
    keys.press("ctrl+alt+a")            # an xdotool key name
    keys.focus                          # {"role", "name", "text", "window"} or None
    keys.menu(["Settings", "VDJ Options"])  # F10, then the arrows to the item, then Return

Run as a script (python3 wx_keys.py --listen <file>) it is the listener.
"""
import json
import os
import subprocess
import sys
import time

# Roles a screen reader announces with a name; an empty one is a fault.
ANNOUNCED = {"push button", "text", "password text", "combo box", "slider", "table", "list", "table cell",
             "list item", "menu item", "menu", "check box", "radio button", "spin button", "toggle button"}
LISTS = ("table", "list", "tree table", "list box")


def _info(obj):
    try:
        d = {"role": obj.getRoleName(), "name": obj.name or ""}
        # GTK focuses the button inside a choice (under a filler); a screen reader reads it as the
        # choice itself.
        if d["role"] == "toggle button":
            up = obj.parent
            for _ in range(2):
                if up is None or up.getRoleName() == "combo box":
                    break
                up = up.parent
            if up is not None and up.getRoleName() == "combo box":
                obj = up
                d = {"role": "combo box", "name": obj.name or ""}
    except Exception:
        return None
    try:
        d["text"] = obj.queryText().getText(0, -1)
    except Exception:
        pass
    try:
        d["value"] = obj.queryValue().currentValue
    except Exception:
        pass
    # The window it is in: the nearest frame or dialog above it.
    node, hops = obj, 0
    while node is not None and hops < 30:
        try:
            if node.getRoleName() in ("frame", "dialog", "alert", "window"):
                d["window"] = node.name or ""
                break
            node = node.parent
        except Exception:
            break
        hops += 1
    return d


def listen(path):
    import pyatspi

    out = open(path, "w", buffering=1)

    def on(ev):
        if ev.type.startswith("object:state-changed:focused") and not ev.detail1:
            return
        if ev.type.startswith("object:active-descendant"):
            d = _info(ev.any_data)
            src = _info(ev.source)
            if d is None or src is None:
                return
            d["in"] = src["name"]
        else:
            d = _info(ev.source)
            if d is None:
                return
        d["ev"] = "descendant" if ev.type.startswith("object:active-descendant") else "focus"
        d["t"] = time.time()
        out.write(json.dumps(d) + "\n")

    pyatspi.Registry.registerEventListener(on, "object:state-changed:focused", "object:active-descendant-changed")
    print("LISTENING", flush=True)
    pyatspi.Registry.start()


def describe(f):
    if not f:
        return "nothing"
    s = "%s %r" % (f["role"], f["name"])
    if f.get("text") and f["role"] in ("text", "password text"):
        s += " holding %r" % f["text"]
    return s + " in %r" % f.get("window", "?")


class KeyLost(Exception):
    pass


class Keys:
    def __init__(self, work):
        self.path = os.path.join(work, "focus_events.jsonl")
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--listen", self.path],
                                     stdout=subprocess.PIPE)
        self.proc.stdout.readline()
        self.seen = 0
        self.focus = None
        self.cursor = {}  # the last active descendant of each list, by the list's name
        self.last_key = None
        self.heard = []  # every announcement, in order: (key, focus)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def _read(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                lines = f.readlines()
        except OSError:
            return []
        new = []
        for line in lines[self.seen:]:
            if not line.endswith("\n"):
                break
            new.append(json.loads(line))
            self.seen += 1
        for e in new:
            if e["ev"] == "descendant":
                self.cursor[e["in"]] = e
            if e["ev"] == "focus":
                self.focus = e
                # A list taking the focus is read as the row its cursor is on.
                row = self.cursor.get(e["name"])
                if e["role"] in LISTS and row is not None:
                    row = dict(row, window=e.get("window"), list=e)
                    self.focus = row
            elif self.focus is not None and e.get("in") == self.focus.get("name") and \
                    self.focus["role"] in LISTS:
                # The row the focused list's cursor is on: what a screen reader reads.
                e["window"] = self.focus.get("window")
                e["list"] = self.focus
                self.focus = e
            elif self.focus is not None and self.focus.get("list", {}).get("name") == e.get("in"):
                e["window"] = self.focus.get("window")
                e["list"] = self.focus["list"]
                self.focus = e
            self.heard.append((self.last_key, self.focus))
        return new

    def settle(self, quiet=0.35, longest=3.0):
        """Waits until no announcement came for quiet seconds (at most longest); the new events."""
        got, end, last = [], time.time() + longest, time.time()
        while time.time() < end:
            new = self._read()
            if new:
                got += new
                last = time.time()
            elif time.time() - last >= quiet:
                break
            time.sleep(0.05)
        return got

    def press(self, key):
        """One key press through the X server (xdotool's key names: Return, ctrl+alt+a, Down)."""
        self.settle(0.1, 1.0)
        self.last_key = key
        subprocess.run(["xdotool", "key", "--delay", "30", key], check=True)
        return self.settle()

    def type(self, text):
        self.settle(0.1, 1.0)
        self.last_key = "typing %r" % text
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
        return self.settle()

    def wait_focus(self, match, timeout=6.0):
        """Waits for an announcement for which match(focus) holds; the focus then, or raises KeyLost
        naming the last key and what is focused."""
        end = time.time() + timeout
        while True:
            self._read()
            if self.focus is not None and match(self.focus):
                return self.focus
            if time.time() > end:
                raise KeyLost("after %s the focus is %s" % (self.last_key, describe(self.focus)))
            time.sleep(0.05)

    def menu(self, path):
        """Opens a menu item by keys as a user does: F10 to the menu bar, Right to the menu, Down into
        it (Right into a submenu), Down to the item, Return. Raises KeyLost when a key moves nothing
        or the item is not where the path says."""
        before = describe(self.focus)
        self.press("F10")
        self.wait_focus(lambda f: f["role"] == "menu")
        for _ in range(12):
            if self.focus["name"] == path[0]:
                break
            was = self.focus["name"]
            self.press("Right")
            self.wait_focus(lambda f: f["role"] == "menu" and f["name"] != was)
        else:
            raise KeyLost("F10 and Right never reached the menu %r (focus before F10: %s)" % (path[0], before))
        for depth, name in enumerate(path[1:]):
            self.press("Down" if depth == 0 else "Right")
            self.wait_focus(lambda f: f["role"] in ("menu item", "menu", "check menu item", "radio menu item")
                            and f["name"] != path[depth])
            first = self.focus["name"]
            while self.focus["name"] != name:
                was = self.focus["name"]
                self.press("Down")
                self.wait_focus(lambda f: f["name"] != was)
                if self.focus["name"] == first:
                    raise KeyLost("Down went round the menu %r without reaching %r" % (path[depth], name))
        self.press("Return")


if __name__ == "__main__" and sys.argv[1:2] == ["--listen"]:
    listen(sys.argv[2])
