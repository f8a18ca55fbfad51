"""An editor window of the real program through AT-SPI: opened from its menu item (or keys), every
control named, Tab reaching the named control, an optional child window, Escape closing it; then
opened again and one SIGTERM ends the whole program in order while it is open.

Usage: wx_editor_check.py <vocentra> <vdj-sim> <source dir> <output folder> <case>
Runs under Xvfb and a private D-Bus session (wx_main.sh runs it). Cases: wx_editor_cases.py."""
import os
import shutil
import signal
import subprocess
import sys
import time

vocentra, vdjsim, source, out, case_name = sys.argv[1:6]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402
sys.path.insert(0, os.path.join(source, "tests", "app"))
from wx_editor_cases import CASES  # noqa: E402
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (Checks, make_home, environment, jack_log, server_name, start_jack, start_sim,  # noqa: E402
                        stop_all, transcript)

tree.APP = os.path.basename(vocentra)
case = CASES[case_name]
check = Checks()
procs = []

# Hardware key codes of Xvfb's default keymap.
KEYS = {"escape": 9, "tab": 23, "return": 36, "a": 38, "s": 39, "f1": 67, "space": 65, "down": 116, "up": 111,
        "n": 57, "o": 32, "c": 54, "h": 43, "delete": 119, "r": 27, "u": 30, "d": 40, "plus": 86}
MODS = {"ctrl": 37, "alt": 64, "shift": 50}


def press_keys(keys):
    for name, mods in keys:
        tree.key(KEYS[name], tuple(MODS[m] for m in mods))


def window_nodes(app, title):
    for role, name, node, _ in tree.nodes(app):
        if role in ("frame", "dialog") and name == title:
            return tree.nodes(node)
    return None


def focused(app):
    import pyatspi
    for role, name, node, _ in tree.nodes(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return role, name
        except Exception:
            pass
    return None


def open_window(app, spec):
    if spec.get("menu"):
        tree.press("menu item", spec["menu"])
    else:
        press_keys(spec["keys"])
    return tree.wait_for(lambda: window_nodes(app, spec["title"]) is not None, 15)


def check_controls(app, spec):
    nodes = window_nodes(app, spec["title"]) or []
    present = {(r, n) for r, n, _, _ in nodes}
    for want in spec.get("controls", []):
        check(want in present, "%s: a %s named %r" % (spec["title"], want[0], want[1]))
    if spec.get("list"):
        lists = [(r, n) for r, n, _, _ in nodes if r in ("table", "list", "tree table", "list box")]
        check(any(n == spec["list"] for _, n in lists), "%s: a list named %r (%r)" % (spec["title"], spec["list"], lists))
    for role, name, _, depth in nodes:
        if role in tree.NAMED_ROLES and not name.strip():
            check(False, "%s: an unnamed %s at depth %d" % (spec["title"], role, depth))


def dump(app):
    print("--- accessibility tree")
    for role, name, _, depth in tree.nodes(app):
        print("  " * depth + "%s %r" % (role, name))


def main():
    work = os.path.join(out, "wx_editor_" + case_name)
    home, docs = make_home(work, source)
    for rel, src in case.get("files", {}).items():
        dest = os.path.join(docs, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copy(os.path.join(source, src), dest)
    env = environment(home, work, server_name("wx-ed-" + case_name, work), ui="wx")
    env.pop("VOCENTRA_UI", None)
    speech_log = env["VOCENTRA_SPEECH_LOG"]
    jackd = start_jack(env, work)
    if not check(jackd is not None, "JACK server started"):
        print(jack_log(work))
        return
    procs.append(jackd)
    sim = start_sim(vdjsim, "wait-file @GO@\n", os.path.join(work, "never"), env, work)
    if not check(sim is not None, "vdj-sim's port exists"):
        return
    procs.append(sim)
    output = os.path.join(work, "program.out")
    prog = subprocess.Popen([vocentra], env=env, stdout=open(output, "w"), stderr=subprocess.STDOUT)
    procs.append(prog)
    ready = tree.wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60)
    if not check(ready and prog.poll() is None, "the program started"):
        return
    app = tree.find_app()
    if not check(app is not None, "the program is in the accessibility tree"):
        return
    tree.wait_for(lambda: ("push button", "Start VDJ") in {(r, n) for r, n, _, _ in tree.nodes(app)}, 10)
    time.sleep(0.5)

    if not check(open_window(app, case), "the %r window opened" % case["title"]):
        dump(app)
        return
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", os.path.join(out, "app_wx_editor_%s.png" % case_name)], check=False)
    check_controls(app, case)
    if case.get("tab_to"):
        want = tuple(case["tab_to"])
        reached = False
        for _ in range(8):
            press_keys([("tab", [])])
            if focused(app) == want:
                reached = True
                break
        check(reached, "Tab reaches the %s %r (focus now %r)" % (want[0], want[1], focused(app)))
    child = case.get("child")
    if child:
        # Back to the list, where the child's keys act.
        for _ in range(8):
            if focused(app) and focused(app)[1] == case.get("list"):
                break
            press_keys([("tab", [])])
        if check(open_window(app, child), "the %r window opened" % child["title"]):
            check_controls(app, child)
            press_keys([("escape", [])])
            check(tree.wait_for(lambda: window_nodes(app, child["title"]) is None, 10),
                  "Escape closes the %r window" % child["title"])
    press_keys([("escape", [])])
    if not check(tree.wait_for(lambda: window_nodes(app, case["title"]) is None, 10),
                 "Escape closes the %r window" % case["title"]):
        dump(app)
        return
    if check.failures:
        dump(app)

    # Open again; one SIGTERM then ends the program in order, the editor open.
    if check(open_window(app, case), "the window opens again"):
        prog.send_signal(signal.SIGTERM)
        try:
            prog.wait(30)
        except subprocess.TimeoutExpired:
            check(False, "one SIGTERM ended the program within 30 s while the editor was open")
            return
        check(prog.returncode == 0, "exit status 0 (got %s)" % prog.returncode)
        check("closing speech system." in transcript(speech_log), "the shutdown ran in order")
        check(not os.path.exists(os.path.join(docs, "Devices", "Kestrovan.xml")), "device files removed")


try:
    main()
finally:
    stop_all(procs)
    log = os.path.join(out, "wx_editor_" + case_name, "program.out")
    if check.failures and os.path.exists(log):
        print("--- program output")
        with open(log, errors="replace") as f:
            print("".join(l for l in f.readlines()[:50] if "Gtk-CRITICAL" not in l))
sys.exit(1 if check.failures else 0)
