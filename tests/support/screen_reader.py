"""A screen reader in the loop for the gui tests: Orca on the test's Xvfb display and AT-SPI bus,
with openbox as the window manager (without one a new dialog never gets the keyboard focus), keys
pressed through the X server (xdotool, XTest), and what Orca says read back from its debug log.

Orca runs from private folders under the test's work folder (no user settings read or written),
with a speech server that says nothing (orca_silent_speech.py beside this file), and in a PID
namespace of its own where the system allows it: Orca refuses to start while another Orca of the same
user runs anywhere on the machine. Its debug log is a pseudo-terminal, which Python writes line by
line; a plain file would hold each key's speech back until a later key flushed it.

What a step must make Orca say is written with Step, title, control, row and said (orca_cases.py
tells how), and judge() says what was not heard as it should be."""
import json
import os
import pty
import re
import shutil
import signal
import subprocess
import threading
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))

# One record of Orca's debug log: a time stamp, then the text (continued on lines indented by 18).
RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d{6} - ")
# An utterance: its text, an optional voice name and the voice's settings.
SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:\{.*\}|None)?$", re.S)

# Orca's settings for the tests: no key echo (the key names would be spoken between the
# announcements), no braille or sounds, and the silent speech server.
SETTINGS = {
    "speechServerFactory": "orca_silent_speech",
    "enableKeyEcho": False,
    "enableBraille": False,
    "enableSound": False,
}


def normal(text):
    """text with every run of white space one space, and none at either end."""
    return " ".join(text.split())


def merged(utterances):
    """The utterances, normalised, with each run of identical ones said once."""
    out = []
    for u in utterances:
        u = normal(u)
        if u and (not out or out[-1] != u):
            out.append(u)
    return out


class Step:
    def __init__(self, name, keys, expect):
        self.name, self.keys, self.expect = name, keys, expect


class Expect:
    def __init__(self, kind, texts, role=""):
        self.kind, self.texts, self.role = kind, texts, role

    def __str__(self):
        if self.kind == "control":
            return "%s %s" % (self.texts[0], self.role)
        return "%s %s" % (self.kind, " / ".join(self.texts))


def title(t):
    return Expect("title", [t])


def again(t):
    return Expect("again", [t])


def control(name, role):
    return Expect("control", [name], role)


def row(*cells):
    return Expect("row", list(cells))


def said(t):
    return Expect("said", [t])


# What Orca says for an object with no name: its role alone.
BARE_ROLE = re.compile(r"^(panel|filler|unknown|push button|combo box|text|password text|table|list|"
                       r"check box|slider|horizontal slider|menu|menu item|label|scroll pane)\.?$")
START = r"(?:^|(?<=\n))"
# What Orca says of a list after its name.
LIST = re.compile(r"^(?:table|list|tree table) with ")


def _words(text):
    """text as a pattern: its words in order, any white space between them."""
    return r"\s+".join(re.escape(w) for w in normal(text).split(" "))


def pattern(e):
    """The expectation as a pattern over a step's utterances joined by new lines."""
    if e.kind in ("title", "again"):
        # Orca says a window's title with or without its role, an alert's role first.
        return START + r"(?:alert\s+)?" + _words(e.texts[0]) + r"\.?(?:\s+(?:frame|dialog|alert)\.?)?(?=\n|$)"
    if e.kind == "control":
        return START + _words(e.texts[0]) + r"\.?\s+" + _words(e.role) + r"(?!\w)"
    if e.kind == "row":
        return START + r"\n".join(_words(c) + r"\.?" for c in e.texts) + r"(?=\n|$)"
    return START + _words(e.texts[0]) + r"\.?(?=\n|$)"


def judge(step, utterances):
    """What is wrong with what was heard at a step: empty when every expectation is met in order,
    each title heard once, and no bare role said."""
    heard = merged(utterances)
    text = "\n".join(heard)
    # Where each utterance starts and ends in text.
    spans, pos = [], 0
    for u in heard:
        spans.append((pos, pos + len(u)))
        pos += len(u) + 1
    wrong, at, taken = [], 0, []
    for e in step.expect:
        if e.kind == "again":
            continue
        m = re.compile(pattern(e)).search(text, at)
        if m is None:
            wrong.append("not heard: %s" % e)
            continue
        at = m.end()
        if e.kind != "title":
            taken.append((m.start(), m.end()))
    for e in step.expect:
        if e.kind not in ("title", "again"):
            continue
        whole = re.compile("^" + pattern(e)[len(START):] + "$")
        # A list named as its window is said by its name, then its role.
        times = sum(1 for i, ((s, t), u) in enumerate(zip(spans, heard))
                    if whole.match(u) and not any(a <= s and t <= b for a, b in taken)
                    and not (i + 1 < len(heard) and LIST.match(heard[i + 1])))
        if times > 1:
            wrong.append("title heard %d times: %s" % (times, e.texts[0]))
    wrong += ["the focus on an unnamed object: %r" % u for u in heard if BARE_ROLE.match(u)]
    return wrong


def done(step):
    """Whether what was heard so far meets every expectation of the step."""
    return lambda utterances: not [w for w in judge(step, utterances) if w.startswith("not heard")]


def _pid_namespace():
    try:
        return subprocess.run(["unshare", "--pid", "--fork", "--mount-proc", "true"],
                              capture_output=True, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class ScreenReader:
    """Openbox and Orca on the current display. start(), then press() and settle(); said(mark)
    gives the utterances since a mark(). stop() ends both."""

    def __init__(self, work):
        self.dir = os.path.join(work, "orca")
        self.lines = []  # the log's records, in order
        self.utterances = []  # (index in lines, text)
        self.last_line = time.time()
        self.lock = threading.Lock()
        self.procs = []
        self.master = self.slave = None
        self.reader = None
        self.log_path = os.path.join(self.dir, "orca-debug.log")

    def _environment(self):
        home = os.path.join(self.dir, "home")
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            # Orca turns the desktop's accessibility setting on: keep that in memory.
            "GSETTINGS_BACKEND": "memory",
        })
        for name in ("config", "data", "cache", "state"):
            os.makedirs(os.path.join(home, name), exist_ok=True)
        os.makedirs(os.path.join(home, "run"), mode=0o700, exist_ok=True)
        return env

    def _write_settings(self, prefs):
        """Orca's settings file in prefs, and the silent speech server beside it (Orca imports
        modules from its settings folder)."""
        os.makedirs(prefs, exist_ok=True)
        shutil.copy(os.path.join(HERE, "orca_silent_speech.py"), prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump({"general": SETTINGS, "profiles": {"default": {"profile": ["Default", "default"]}},
                       "pronunciations": {}, "keybindings": {}}, f, indent=4)

    def _read(self):
        pending = b""
        with open(self.log_path, "wb") as keep:
            while True:
                master = self.master  # None once the reader was stopped
                if master is None:
                    break
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                if not data:
                    break
                keep.write(data)
                keep.flush()
                pending += data
                *done, pending = pending.split(b"\n")
                with self.lock:
                    for raw in done:
                        self._record(raw.decode("utf-8", "replace"))
                    self.last_line = time.time()

    def _record(self, line):
        if RECORD.match(line) or not self.lines:
            self.lines.append(RECORD.sub("", line, count=1))
            self._spoken(len(self.lines) - 1)
        else:
            # A continuation: Orca indents the lines after the first of a record by 18.
            self.lines[-1] += "\n" + line[18:]
            self._spoken(len(self.lines) - 1, again=True)

    def _spoken(self, i, again=False):
        m = SPOKEN.match(self.lines[i])
        if again and self.utterances and self.utterances[-1][0] == i:
            self.utterances.pop()
        if m:
            self.utterances.append((i, m.group(1)))

    def start(self, timeout=30):
        """Starts openbox and Orca; True once Orca watches the AT-SPI bus, else False with the reason
        printed."""
        os.makedirs(self.dir, exist_ok=True)
        env = self._environment()
        prefs = os.path.join(self.dir, "prefs")
        self._write_settings(prefs)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                              stdout=open(os.path.join(self.dir, "openbox.out"), "w"), stderr=subprocess.STDOUT)
        self.procs.append(wm)
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        command = ["orca", "--user-prefs", prefs, "--debug-file", os.ttyname(self.slave)]
        if _pid_namespace():
            command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"] + command
        orca = subprocess.Popen(command, env=env, stdout=open(os.path.join(self.dir, "orca.out"), "w"),
                                stderr=subprocess.STDOUT)
        self.procs.append(orca)
        end = time.time() + timeout
        while time.time() < end and orca.poll() is None:
            with self.lock:
                if any(l.startswith("ORCA: ATSPI registry initialized.") for l in self.lines):
                    break
            time.sleep(0.1)
        else:
            with open(os.path.join(self.dir, "orca.out"), errors="replace") as f:
                print("FAIL: Orca did not start:", f.read().strip()[-2000:])
            return False
        # Orca reads its settings and says its own words once it runs: wait for that to end.
        self.settle(lambda said: True, quiet=1.0, limit=10)
        return True

    def mark(self):
        with self.lock:
            return len(self.utterances)

    def said(self, mark):
        """The texts Orca has spoken since mark."""
        with self.lock:
            return [t for _, t in self.utterances[mark:]]

    @staticmethod
    def press(keys):
        """Presses the keys through the X server: xdotool key names (X keysyms), joined by + for a
        chord, as "ctrl+alt+a"."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)

    def settle(self, done, quiet=0.5, limit=8, mark=None):
        """Waits until Orca's log has been quiet for quiet seconds and done(utterances since mark) is
        true, or until limit seconds have passed; whether done held."""
        mark = self.mark() if mark is None else mark
        start = time.time()
        while True:
            now = time.time()
            with self.lock:
                still = now - self.last_line
            ok = done(self.said(mark))
            if (ok and still >= quiet) or now - start >= limit:
                return ok
            time.sleep(0.05)

    def stop(self):
        """Ends Orca, then openbox."""
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []
        if self.slave is not None:
            os.close(self.slave)
            self.slave = None
        if self.reader is not None:
            self.reader.join(5)
        if self.master is not None:
            os.close(self.master)
            self.master = None
