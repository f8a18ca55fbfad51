"""The VDJ Options editor and its value picker in the real program through AT-SPI: the menu item
opens the editor, every control of both windows carries its name, Escape closes each; then one
SIGTERM while both are open shuts the program down in order.

Usage: wx_options_check.py <vocentra> <vdj-sim> <source dir> <output folder>
Runs under Xvfb and a private D-Bus session (wx_main.sh). Every process it starts, it ends."""
import os
import signal
import subprocess
import sys
import time

vocentra, vdjsim, source, out = sys.argv[1:5]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (Checks, make_home, environment, jack_log, server_name, start_jack, start_sim,  # noqa: E402
                        stop_all, transcript)

tree.APP = os.path.basename(vocentra)

EDITOR = "Virtual DJ Settings."
SEARCH_LABEL = "Enter partial name of setting to find :"
EDITOR_CONTROLS = [("label", SEARCH_LABEL), ("text", SEARCH_LABEL), ("table", "Setting Name"),
                   ("push button", "Done")]
PICKER = "Select new setting value for autoBPMMatch"
PICKER_CONTROLS = [("table", PICKER), ("push button", "Done")]
# Hardware key codes of Xvfb's default keymap.
DOWN, UP, RETURN = 116, 111, 36

check = Checks()
procs = []


def window(app, title):
    return tree.dialog(app, title)


def check_controls(app, title, controls):
    win = window(app, title)
    if not check(win is not None, "the window %r is in the accessibility tree" % title):
        return
    nodes = tree.nodes(win)
    present = {(r, n) for r, n, _, _ in nodes}
    for want in controls:
        check(want in present, "%r holds a %s named %r" % (title, want[0], want[1]))
    for role, name, _, depth in nodes:
        if role in tree.NAMED_ROLES and not name.strip():
            check(False, "%r: a named %s at depth %d" % (title, role, depth))


def open_editor_and_picker(app, speech_log):
    if not check(tree.press("menu item", "VDJ Options"), "the VDJ Options item can be chosen"):
        return False
    if not check(tree.wait_for(lambda: window(app, EDITOR) is not None), "the editor opened from the menu"):
        return False
    time.sleep(0.5)
    # The list has the focus, its cursor on the first row but nothing selected: Down and Up select
    # the first row, Return opens its picker.
    tree.key(DOWN)
    tree.key(UP)
    tree.key(RETURN)
    return check(tree.wait_for(lambda: window(app, PICKER) is not None), "Return on autoBPMMatch opened the picker")


def main():
    work = os.path.join(out, "wx_options")
    home, docs = make_home(work, source)
    env = environment(home, work, server_name("wx-options", work), ui="wx")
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
    output = os.path.join(out, "app_wx_options.out")
    prog = subprocess.Popen([vocentra], env=env, stdout=open(output, "w"), stderr=subprocess.STDOUT)
    procs.append(prog)
    ready = tree.wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60)
    if not check(ready and prog.poll() is None, "the program started and said speech system ready."):
        return
    app = tree.find_app()
    if not check(app is not None, "the program is in the accessibility tree"):
        return
    tree.wait_for(lambda: ("push button", "Start VDJ") in {(r, n) for r, n, _, _ in tree.nodes(app)}, 10)
    time.sleep(0.5)

    if open_editor_and_picker(app, speech_log):
        check_controls(app, EDITOR, EDITOR_CONTROLS)
        check_controls(app, PICKER, PICKER_CONTROLS)
        subprocess.run(["import", "-window", "root", os.path.join(out, "app_wx_options.png")], check=False)
        tree.key(tree.ESCAPE)
        check(tree.wait_for(lambda: window(app, PICKER) is None, 5), "Escape closed the picker")
        check(window(app, EDITOR) is not None, "the editor stays open after the picker")
        check(tree.wait_for(lambda: "no changes made." in transcript(speech_log), 5), "no changes made. was said")
        tree.key(tree.ESCAPE)
        check(tree.wait_for(lambda: window(app, EDITOR) is None, 5), "Escape closed the editor")
        check(tree.wait_for(lambda: "VDJ Options window closed." in transcript(speech_log), 5),
              "VDJ Options window closed. was said")

    # One SIGTERM with the editor and the picker open ends the program in order.
    if open_editor_and_picker(app, speech_log):
        prog.send_signal(signal.SIGTERM)
        try:
            prog.wait(30)
        except subprocess.TimeoutExpired:
            check(False, "the program ended within 30 s of one SIGTERM")
            return
        check(prog.returncode == 0, "exit status 0 (got %s)" % prog.returncode)
        lines = transcript(speech_log)
        check("closing speech system." in lines, "closing speech system. spoken")
        check(not os.path.exists(os.path.join(docs, "Devices", "Kestrovan.xml")), "the device file is gone")
    if check.failures and app is not None and prog.poll() is None:
        print("--- accessibility tree")
        for role, name, _, depth in tree.nodes(app):
            print("  " * depth + "%s %r" % (role, name))


try:
    main()
finally:
    stop_all(procs)
    if check.failures and os.path.exists(os.path.join(out, "app_wx_options.out")):
        print("--- program output")
        with open(os.path.join(out, "app_wx_options.out"), errors="replace") as f:
            print("".join(l for l in f.readlines()[:50] if "Gtk-CRITICAL" not in l))
sys.exit(1 if check.failures else 0)
