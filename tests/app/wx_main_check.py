"""The real program's main window through AT-SPI: every control of window 100 and every menu item
of its menu bar carries its name; then a close request (SIGTERM) shuts the program down in order.

Usage: wx_main_check.py <vocentra> <vdj-sim> <source dir> <output folder>
Runs under Xvfb and a private D-Bus session (wx_main.sh). Keeps the screenshot as
<output folder>/app_wx_main.png. Every process it starts, it ends."""
import collections
import os
import re
import signal
import subprocess
import sys
import time

vocentra, vdjsim, source, out = sys.argv[1:5]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402  (the AT-SPI walking of the wx smoke test)
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (Checks, make_home, environment, jack_log, server_name, start_jack, start_sim,  # noqa: E402
                        stop_all, transcript)

tree.APP = os.path.basename(vocentra)

TITLE = "Kestrovan VDJ Vocentra "
# The controls of window 100 in English: (role, name); the labels carry their value after ": ".
CONTROLS = [
    ("label", "Voice: "),
    ("combo box", "Voice"),
    ("slider", "Rate"),
    ("slider", "Pitch"),
    ("slider", "Volume"),
    ("push button", "Start VDJ"),
]
VALUE_LABELS = {"Rate": "Rate: ", "Pitch": "Pitch: ", "Volume": "Volume: "}
MENUS = ["File", "Tools", "External Controllers", "Custom AccessKeys (for advanced users)",
         "User created Custom Keyboard Maps", "Settings", "Language", "Sampler", "Help"]
# The 34 items of menu bar 116 when no condition holds (no Pads folder, English, no test
# language); the custom keymap's help is in Tools and in Help.
ITEMS = [
    "Exit", "Restore Backup of VDJ Settings And Exit",
    "Reset/Create Device Mapper Files", "Set AccessKeys as Default Keyboardd Layout",
    "Browser Track Information Announcement Editor.",
    "Disable Login Panel Don't Show Login Panel For Home Users.", "Clear / Reset Record File.",
    "Import And use Custom Controller Map", "Edit Custom Controller Map",
    "Set Custom AccessKeys as Default Keyboard Layout", "Import Custom AccessKeys file",
    "Use Grayowl Performance Keymap As Custom Keymap.",
    "View Help and Keyboard Commands for current Custom Keymap.",
    "Reset Custom Access Keys Mapper Template",
    "VDJ Options", "VDJ Broadcast Options",
    "English", "Español", "Deutsch", "Português (Brazil)", "français",
    "Delete All 'Record Bank' Samples", "Convert 'Record Bank' to Permanent Sample Bank",
    "Sample Bank Editor.", "Export Sample Bank", "Import Sample Bank", "Sample Bank Quick Select Manager.",
    "About", "List of VDJ Keyboard Commands", "File Repository (Hosted on OneDrive)",
    "Things a New User Should Know.", "Support Group/Forum.",
    "View Help and Keyboard Commands for current Custom Keymap.", "View change log history",
]

check = Checks()
procs = []

# The audio configuration editor, opened with Ctrl+Alt+A (hardware key codes of Xvfb's keymap).
KEY_A, KEY_C, KEY_N, RETURN = 38, 54, 57, 36
AUDIO_TITLE = "VDJ Audio Configuration: Current Configuration  "
AUDIO_REPORT = ('Audio device found: name="Speakers (Realtek)" hardwareID:"{s1}"\n'
                'Audio device found: asio="ASIO4ALL v2" hardwareID:"{a1}"\n')


def check_named(node, what, want):
    """The wanted (role, name) pairs are in node's tree and no control in it is unnamed."""
    nodes = tree.nodes(node)
    present = {(r, n) for r, n, _, _ in nodes}
    for pair in want:
        check(pair in present, "%s: a %s named %r" % (what, pair[0], pair[1]))
    unnamed = [(r, d) for r, n, _, d in nodes if r in tree.NAMED_ROLES and not n.strip()]
    check(not unnamed, "%s: every control named (unnamed %r)" % (what, unnamed))


def check_audio_editor(app, docs, screenshot):
    tree.key(KEY_A, (tree.CONTROL, tree.ALT))
    if not check(tree.wait_for(lambda: tree.dialog(app, AUDIO_TITLE + "config 1") is not None),
                 "Ctrl+Alt+A opens the audio configuration editor"):
        return
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", screenshot], check=False)
    check_named(tree.dialog(app, AUDIO_TITLE + "config 1"), "editor", [
        ("label", "Press 'F1' at any time for keyboard command help."), ("table", "VDJ Device"),
        ("table column header", "VDJ Device"), ("table column header", "Audio Device"),
        ("table column header", "Channel"), ("table cell", "master"), ("table cell", "default"),
        ("table cell", "chan 1 & 2")])
    tree.key(KEY_C)
    chooser = "Select Audio Configuration."
    if check(tree.wait_for(lambda: tree.dialog(app, chooser) is not None), "C opens the setup chooser"):
        # (GTK shows a single-column list as a table.)
        check_named(tree.dialog(app, chooser), "setup chooser", [("table", chooser), ("table cell", "config 1")])
        tree.key(tree.ESCAPE)
        tree.wait_for(lambda: tree.dialog(app, chooser) is None)
    # Shift+N: Yes to the question, the proposed name, then A opens the source picker.
    tree.key(KEY_N, (tree.SHIFT,))
    time.sleep(1)
    tree.key(RETURN)
    time.sleep(1)
    tree.key(RETURN)
    if check(tree.wait_for(lambda: tree.dialog(app, AUDIO_TITLE + "Kestrovan 1") is not None),
             "Shift+N makes Kestrovan 1 the setup shown"):
        tree.key(KEY_A)
        picker = "Select VDJ source device to use."
        if check(tree.wait_for(lambda: tree.dialog(app, picker) is not None), "A opens the source picker"):
            check_named(tree.dialog(app, picker), "source picker", [
                ("label", "Press 'F1' at any time for keyboard command help."), ("table", picker),
                ("table cell", "master"), ("table cell", "line in 2")])
            tree.key(tree.ESCAPE)
            tree.wait_for(lambda: tree.dialog(app, picker) is None)
    tree.key(tree.ESCAPE)
    check(tree.wait_for(lambda: not any(n.startswith(AUDIO_TITLE) for r, n, _, _ in tree.nodes(app)
                                        if r in ("frame", "dialog"))), "Escape closes the editor")
    with open(os.path.join(docs, "settings.xml"), encoding="utf-8", errors="replace") as f:
        check('<audioConfig current="Kestrovan 1">' in f.read(), "the new setup is VirtualDJ's current one")


def check_window(app):
    nodes = tree.nodes(app)
    present = collections.Counter((r, n) for r, n, _, _ in nodes)
    frames = [n for r, n, _, _ in nodes if r == "frame"]
    check(any(n.startswith(TITLE) for n in frames), "window 100 is titled %r... (frames %r)" % (TITLE, frames))
    for want in CONTROLS:
        check(present[want] == 1, "one %s named %r" % want)
    for slider, prefix in VALUE_LABELS.items():
        labels = [n for r, n, _, _ in nodes if r == "label" and n.startswith(prefix)]
        values = [node.queryValue().currentValue for r, n, node, _ in nodes if (r, n) == ("slider", slider)]
        if check(len(labels) == 1 and re.fullmatch(r"\d+", labels[0][len(prefix):]) is not None,
                 "the %s slider's label reads %r<number> (%r)" % (slider, prefix, labels)) and values:
            check(int(labels[0][len(prefix):]) == int(values[0]),
                  "the %s label %r matches its slider (%r)" % (slider, labels[0], values[0]))
    bars = [node for r, _, node, _ in nodes if r == "menu bar"]
    if not check(len(bars) == 1, "one menu bar"):
        return
    # (The voice list's choices are menu items too, outside the menu bar.)
    bar = tree.nodes(bars[0])
    menus = collections.Counter(n for r, n, _, _ in bar if r == "menu")
    check(menus == collections.Counter(MENUS), "the menus and submenus %r" % sorted(menus))
    items = collections.Counter(n for r, n, _, _ in bar if r == "menu item")
    want = collections.Counter(ITEMS)
    check(items == want, "the 34 menu items, each named (missing %r, extra %r)"
          % (sorted((want - items).elements()), sorted((items - want).elements())))
    for role, name, _, depth in nodes:
        if role in tree.NAMED_ROLES and not name.strip():
            check(False, "a named %s at depth %d" % (role, depth))


def main():
    work = os.path.join(out, "wx_main")
    home, docs = make_home(work, source)
    screenshot = os.path.join(out, "app_wx_main.png")
    if os.path.exists(screenshot):
        os.remove(screenshot)
    env = environment(home, work, server_name("wx-main", work), ui="wx")
    env.pop("VOCENTRA_UI", None)
    speech_log = env["VOCENTRA_SPEECH_LOG"]
    device = os.path.join(docs, "Devices", "Kestrovan.xml")
    mapper = os.path.join(docs, "Mappers", "Kestrovan.xml")

    jackd = start_jack(env, work)
    if not check(jackd is not None, "JACK server started"):
        print(jack_log(work))
        return
    procs.append(jackd)
    # vdj-sim only holds the port open: the file it waits for never comes.
    sim = start_sim(vdjsim, "wait-file @GO@\n", os.path.join(work, "never"), env, work)
    if not check(sim is not None, "vdj-sim's port exists"):
        return
    procs.append(sim)

    with open(os.path.join(docs, "Log Report.txt"), "w") as f:
        f.write(AUDIO_REPORT)
    output = os.path.join(out, "app_wx_main.out")
    prog = subprocess.Popen([vocentra], env=env, stdout=open(output, "w"), stderr=subprocess.STDOUT)
    procs.append(prog)
    ready = tree.wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60)
    if not check(ready and prog.poll() is None, "the program started and said speech system ready."):
        return
    check(os.path.exists(device) and os.path.exists(mapper), "device and mapper files exist while it runs")
    app = tree.find_app()
    if not check(app is not None, "the program is in the accessibility tree"):
        return
    # The start button is the window's last control.
    tree.wait_for(lambda: ("push button", "Start VDJ") in {(r, n) for r, n, _, _ in tree.nodes(app)}, 10)
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", screenshot], check=False)
    check_window(app)
    if check.failures:
        print("--- accessibility tree")
        for role, name, _, depth in tree.nodes(app):
            print("  " * depth + "%s %r" % (role, name))
    failed = len(check.failures)
    check_audio_editor(app, docs, os.path.join(out, "app_wx_audio.png"))
    if len(check.failures) > failed:
        print("--- accessibility tree")
        for role, name, _, depth in tree.nodes(app):
            print("  " * depth + "%s %r" % (role, name))

    # SIGTERM is a close request of window 100: the normal shutdown, in its order.
    prog.send_signal(signal.SIGTERM)
    try:
        prog.wait(30)
    except subprocess.TimeoutExpired:
        check(False, "the program ended within 30 s of SIGTERM")
        return
    check(prog.returncode == 0, "exit status 0 (got %s)" % prog.returncode)
    lines = transcript(speech_log)
    check("closing speech system." in lines[lines.index("speech system ready."):],
          "closing speech system. spoken after speech system ready.")
    check(os.path.exists(os.path.join(docs, "Qantor.bin")), "the preferences were saved")
    check(not os.path.exists(device) and not os.path.exists(mapper), "device and mapper files are gone")


try:
    main()
finally:
    stop_all(procs)
    if check.failures and os.path.exists(os.path.join(out, "app_wx_main.out")):
        print("--- program output")
        with open(os.path.join(out, "app_wx_main.out"), errors="replace") as f:
            print("".join(l for l in f.readlines()[:50] if "Gtk-CRITICAL" not in l))
sys.exit(1 if check.failures else 0)
