"""A window of the real program driven as a blind user drives it: opened by real key presses (its
menu item through F10 and the arrows, or its keys), its controls named, then a whole task done by
keys, each key's announcement (the focused object's role, name and text over AT-SPI) and the
files written in the VirtualDJ folder checked; Escape closes. Then the window is opened again and
one SIGTERM ends the whole program in order while it is open.

Usage: wx_editor_check.py <vocentra> <vdj-sim> <source dir> <output folder> <case>
Runs under Xvfb and a private D-Bus session (wx_main.sh runs it). Cases and the steps known to fail
until the backend's fixes land (PENDING_FIXES, reported as expected failures): wx_editor_cases.py."""
import hashlib
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import pyatspi  # noqa: E402
import wx_atspi as wx  # noqa: E402
import wx_keys  # noqa: E402
from wx_editor_cases import CASES, OWN_FILES, PENDING_FIXES, unwritten  # noqa: E402
from wx_program import Program  # noqa: E402

vocentra, vdjsim, source, out, case_name = sys.argv[1:6]
case = CASES[case_name]
pending = PENDING_FIXES.get(case_name, {})
ANY_CASE = PENDING_FIXES.get("*", {})
work = os.path.join(out, "wx_editor_" + case_name)
program = Program(vocentra, vdjsim, source, work, "wx-ed-" + case_name, os.path.join(work, "program.out"))
check = program.check
LISTS = ("table", "list", "tree table", "list box")


class StepFailed(Exception):
    pass


def snapshot(docs):
    """Every file under the VirtualDJ folder: its path and a digest of its bytes."""
    files = {}
    for root, _, names in os.walk(docs):
        for n in names:
            p = os.path.join(root, n)
            with open(p, "rb") as f:
                files[os.path.relpath(p, docs)] = hashlib.sha1(f.read()).hexdigest()
    return files


def read(docs, rel):
    try:
        with open(os.path.join(docs, rel), encoding="utf-8", errors="replace", newline="") as f:
            return f.read()
    except OSError:
        return None


def matches(focus, want):
    """want: (role, name); role "row" is a list row announcing its text, a list's role and name
    also match a row of that list."""
    role, name = want[0], want[1]
    if name is None:
        return focus["role"] == role  # (the name is checked by a step of its own)
    if role in LISTS and focus.get("list", {}).get("name") == name and focus["list"]["role"] == role:
        return True  # a row of that list
    if role == "row":
        if focus["role"] not in ("table cell", "list item") or focus["name"] != name:
            return False
    elif focus["role"] != role or focus["name"] != name:
        return False
    return True


def list_rows(app, title, list_name):
    win = wx.window(app, title)
    for role, name, node, _ in wx.nodes(win) if win is not None else []:
        if role in LISTS and (list_name is None or name == list_name):
            return node.queryTable().nRows
    return None


def selected_rows(app, title, list_name):
    win = wx.window(app, title)
    if win is None:
        return None
    for role, name, node, _ in wx.nodes(win):
        if role in LISTS and (list_name is None or name == list_name):
            try:
                return node.queryTable().nSelectedRows
            except NotImplementedError:
                return node.querySelection().nSelectedChildren
    return None


class Run:
    def __init__(self, app, keys):
        self.app, self.keys = app, keys
        self.before = snapshot(program.docs)
        self.windows = [case["title"]]

    def field_text(self, role, name):
        """The text the focused field holds now, found in its window by role and name."""
        f = self.keys.focus
        windows = [node for r, n, node, _ in wx.nodes(self.app)
                   if r in ("frame", "dialog") and n == f.get("window")]
        for win in windows:
            for r, n, node, _ in wx.nodes(win):
                if r == role and n == f["name"] and node.getState().contains(pyatspi.STATE_FOCUSED):
                    return node.queryText().getText(0, -1)
        return None

    def unnamed_heard(self, since):
        out = []
        for _, f in self.keys.heard[since:]:
            if not f or f["role"] not in wx_keys.ANNOUNCED or f["name"].strip():
                continue
            why = ANY_CASE.get("unnamed " + f["role"])
            if why:
                print("EXPECTED FAILURE (pending fix: %s): announced %s" % (why, wx_keys.describe(f)))
            else:
                out.append(wx_keys.describe(f))
        return out

    def step(self, s):
        kind = s["do"]
        heard = len(self.keys.heard)
        where = wx_keys.describe(self.keys.focus)
        try:
            if kind == "key":
                self.keys.press(s["key"])
            elif kind == "type":
                self.keys.type(s["text"])
            elif kind == "menu":
                self.keys.menu(s["path"])
            elif kind == "tab_to":
                # Tab until the control has the focus; every Tab must move it.
                for _ in range(s["most"]):
                    if matches(self.keys.focus or {"role": "", "name": ""}, s["target"]):
                        break
                    was = self.keys.focus
                    self.keys.press("Tab")
                    self.keys.wait_focus(lambda f: f is not was)
                else:
                    raise StepFailed("%d Tabs did not reach the %s %r (focus %s)"
                                     % (s["most"], s["target"][0], s["target"][1], wx_keys.describe(self.keys.focus)))
            if "opens" in s:
                title = s["opens"]
                if not wx.wait_for(lambda: wx.window(self.app, title, roles=WINDOW_ROLES) is not None, 10):
                    raise StepFailed("the window %r did not open (focus was %s, is %s)"
                                     % (title, where, wx_keys.describe(self.keys.focus)))
                self.windows.append(title)
            if s.get("closes"):
                title = s["closes"]
                if not wx.wait_for(lambda: wx.window(self.app, title, roles=WINDOW_ROLES) is None, 10):
                    raise StepFailed("the window %r stayed open (focus %s)"
                                     % (title, wx_keys.describe(self.keys.focus)))
            if s.get("stays"):
                time.sleep(1.5)
                self.keys.settle()
                title = s["stays"]
                if wx.window(self.app, title) is None or (self.keys.focus or {}).get("window") != title:
                    raise StepFailed("the %r window did not keep the focus: %s"
                                     % (title, wx_keys.describe(self.keys.focus)))
            if s.get("focus"):
                want = s["focus"]
                try:
                    self.keys.wait_focus(lambda f: matches(f, want[:2]))
                except wx_keys.KeyLost as e:
                    raise StepFailed("want %s %r: %s (before the key: %s)" % (want[0], want[1:], e, where))
                if len(want) > 2:
                    # A field's text as it is now (its focus event told what it held then).
                    text = self.field_text(want[0], want[1])
                    if text != want[2]:
                        raise StepFailed("the focused %s %r holds %r, not %r" % (want[0], want[1], text, want[2]))
            if s.get("window"):
                if not wx.wait_for(lambda: self.keys.focus and self.keys.focus.get("window") == s["window"], 6):
                    raise StepFailed("the focus is not in %r: %s" % (s["window"], wx_keys.describe(self.keys.focus)))
            if "windows" in s:
                shown = sorted(n for r, n, _, _ in wx.nodes(self.app) if r in ("frame", "dialog", "alert"))
                if len(shown) != s["windows"]:
                    raise StepFailed("%d windows open, not %d: %r" % (len(shown), s["windows"], shown))
            if "rows" in s:
                title, list_name, n = s["rows"]
                got = list_rows(self.app, title, list_name)
                if got != n:
                    raise StepFailed("%r in %r has %r rows, not %d" % (list_name, title, got, n))
            if "selected" in s:
                title, list_name, n = s["selected"]
                got = selected_rows(self.app, title, list_name)
                if got != n:
                    raise StepFailed("%r in %r has %r rows selected, not %d" % (list_name, title, got, n))
            if kind == "written":
                now = snapshot(program.docs)
                text = read(program.docs, s["path"])
                if now.get(s["path"]) == self.before.get(s["path"]):
                    raise StepFailed("%s was not written" % s["path"])
                for h in s["has"]:
                    if h not in (text or ""):
                        raise StepFailed("%s lacks %r" % (s["path"], h))
                for h in s["lacks"]:
                    if h in (text or ""):
                        raise StepFailed("%s still holds %r" % (s["path"], h))
                self.before = now
            if kind == "unwritten":
                now = snapshot(program.docs)
                changed = sorted(p for p in set(now) | set(self.before)
                                 if now.get(p) != self.before.get(p) and p not in s["except"])
                if changed:
                    raise StepFailed("files written although nothing may be: %r" % changed)
            if kind == "folder" and not os.path.isdir(os.path.join(program.docs, s["path"])):
                raise StepFailed("no folder %s" % s["path"])
            if kind == "file":
                text = read(program.docs, s["path"]) or ""
                for h in s["has"]:
                    if h not in text:
                        raise StepFailed("%s lacks %r" % (s["path"], h))
            names = self.unnamed_heard(heard)
            if names:
                raise StepFailed("announced without a name: %r" % names)
        except wx_keys.KeyLost as e:
            raise StepFailed(str(e))


def label_of(i, s):
    return s.get("label") or "%d %s %s" % (i, s["do"], s.get("key") or s.get("path") or s.get("text") or "")


def run_steps(run, steps, phase):
    """Runs the steps in order; False when one failed (the rest cannot follow)."""
    for i, s in enumerate(steps, 1):
        if s == "reopen":
            result = run_steps(run, case["open"], phase + " (reopened)")
            if result is not True:
                return result
            continue
        label = label_of(i, s)
        try:
            run.step(s)
            if label in pending:
                print("NOTE: %s step %r passes although listed as pending (%s)" % (phase, label, pending[label]))
            else:
                print("ok   %s: %s" % (phase, label))
        except StepFailed as e:
            if label in pending:
                print("EXPECTED FAILURE (pending fix: %s): %s step %r: %s" % (pending[label], phase, label, e))
                if s["do"] in ("check", "file", "folder", "unwritten", "written"):
                    continue
                print("     the steps after it are not run")
                return "pending"
            check(False, "%s step %r: %s" % (phase, label, e))
            print("     announced lately:")
            for k, f in run.keys.heard[-8:]:
                print("       after %s: %s" % (k, wx_keys.describe(f)))
            if s["do"] in ("check", "file", "folder", "unwritten", "written"):
                continue  # a check changed nothing: the steps after it still say something
            return False
    return True


# A message box is an alert: a case may open one as its window.
WINDOW_ROLES = ("frame", "dialog", "alert")


def check_controls(app, title, controls, list_name):
    win = wx.window(app, title, prefix=case.get("prefix", False), roles=WINDOW_ROLES)
    if not check(win is not None, "the %r window is there" % title):
        return
    nodes = wx.nodes(win)
    for pair in controls:
        check(not wx.missing(nodes, [pair]), "%s: a %s named %r" % (title, pair[0], pair[1]))
    found = wx.unnamed(nodes)
    if found and "every control named" in pending:
        print("EXPECTED FAILURE (pending fix: %s): %s: unnamed %r" % (pending["every control named"], title, found))
    else:
        check(not found, "%s: every control named %r" % (title, found))
    # Every caption shows whole: no character of a label's, button's or field's text lies outside it.
    cut = wx.cut_captions(nodes)
    if cut and "captions whole" in pending:
        print("EXPECTED FAILURE (pending fix: %s): %s: %r" % (pending["captions whole"], title, cut))
    else:
        check(not cut, "%s: every caption whole %r" % (title, cut))
    if list_name:
        lists = [(r, n) for r, n, _, _ in nodes if r in LISTS]
        check(any(n == list_name for _, n in lists), "%s: a list named %r (%r)" % (title, list_name, lists))


def end(when):
    """One SIGTERM ends the program in order (a pending fix may say it does not yet, with what is open)."""
    if "sigterm" not in pending:
        program.end(when)
        return
    results = []
    program.check = lambda ok, what: results.append((ok, what)) or ok
    try:
        program.end(when)
    finally:
        program.check = check
    for ok, what in results:
        print(("ok   %s" if ok else "EXPECTED FAILURE (pending fix: " + pending["sigterm"] + "): %s") % what)
    if all(ok for ok, _ in results):
        print("NOTE: the SIGTERM ended it although listed as pending (%s)" % pending["sigterm"])


def main():
    for rel, src in case.get("files", {}).items():
        dest = os.path.join(program.docs, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copy(os.path.join(source, src), dest)
    for rel, text in case.get("write", {}).items():
        with open(os.path.join(program.docs, rel), "w", encoding="utf-8") as f:
            f.write(text)
    for rel in case.get("folders", ()):
        os.makedirs(os.path.join(program.docs, rel), exist_ok=True)
    # The listener runs before the program starts, so the first focus is heard as it is given.
    keys = wx_keys.Keys(work)
    try:
        app = program.start()
        if app is None:
            return
        run = Run(app, keys)
        result = run_steps(run, case["open"], "open")
        run.before = snapshot(program.docs)
        if result is True:
            time.sleep(0.3)
            wx.screenshot(os.path.join(out, "app_wx_editor_%s.png" % case_name))
            check_controls(app, case["title"], case.get("controls", []), case.get("list"))
            result = run_steps(run, case["steps"], "task")
        if result is False:
            wx.dump(app)
        # Escape (or the case's own way) closes every window it opened; then the program is ended
        # with the window open again.
        if case.get("main") and result is not False:
            end("after the task in the main window")
        elif case.get("term") and result is not False:
            end("with %s open" % case["term"])
            # The device and mapper files go at every shutdown.
            own = OWN_FILES + (os.path.join("Devices", "Kestrovan.xml"), os.path.join("Mappers", "Kestrovan.xml"))
            run_steps(run, [unwritten(except_=own, label="nothing unconfirmed written")], "after the SIGTERM")
        elif result is not False:
            for _ in range(len(run.windows) + 1):
                if wx.window(app, case["title"]) is None:
                    break
                keys.press("Escape")
                time.sleep(0.3)
            if result is True and check(wx.window(app, case["title"]) is None, "the window is closed"):
                if run_steps(run, case["open"], "open again") is True:
                    end("while the %r window was open" % case["title"])
    finally:
        keys.stop()


try:
    main()
finally:
    status = program.stop()
sys.exit(status)
