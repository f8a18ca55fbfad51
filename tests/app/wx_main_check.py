"""The real program's main window through AT-SPI: every control of window 100 and every menu item
of its menu bar carries its name; then, by real key presses only, the first focus, Tab through the
window (focusing the start button starts nothing, the voice list's hint is spoken), the About window
by its menu letters, and the audio editor with its chooser, picker and F1 box, each read back as a
screen reader hears it (focus, window activations); then a close request (SIGTERM) shuts the program
down in order.

Usage: wx_main_check.py <vocentra> <vdj-sim> <source dir> <output folder>
Runs under Xvfb and a private D-Bus session (wx_main.sh). Keeps the screenshot as
<output folder>/app_wx_main.png. Every process it starts, it ends."""
import collections
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wx_atspi as wx  # noqa: E402
from wx_program import Program  # noqa: E402
from vdjsession import transcript  # noqa: E402

vocentra, vdjsim, source, out = sys.argv[1:5]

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

program = Program(vocentra, vdjsim, source, os.path.join(out, "wx_main"), "wx-main",
                  os.path.join(out, "app_wx_main.out"))
check = program.check

# The audio configuration editor, opened with Ctrl+Alt+A.
AUDIO_TITLE = "VDJ Audio Configuration: Current Configuration  "
AUDIO_REPORT = ('Audio device found: name="Speakers (Realtek)" hardwareID:"{s1}"\n'
                'Audio device found: asio="ASIO4ALL v2" hardwareID:"{a1}"\n')


VOICE_HINT = "Voice Lists, Use Up Down Cursor Keys, to Select Voice. Current Selected Voice is "
VOICE = ("combo box", "toggle button")


def heard_focus(heard, roles, name, what):
    """Checks that the screen reader now hears the focus on a roles control named name."""
    now = heard.now()
    return check(now is not None and now[0] in roles and now[1] == name,
                 "%s: the focus is heard on a %s %r (heard %r)" % (what, "/".join(roles), name, now))


def check_keyboard(app, heard):
    """The main window and the About window by real key presses: the first focus, the voice list's
    hint, Tab onto the start button starting nothing, a menu opened by Alt and its letter. A key
    that does nothing fails its check; none is pressed again."""
    main = wx.window(app, TITLE, prefix=True, roles=("frame",))
    # (The listener ran from before the program started.)
    first = [e[1:3] for e in heard.entries() if e[0] == "focus"][:1]
    check(first and first[0][0] in VOICE and first[0][1] == "Voice",
          "the main window opens with the focus on the voice list (first focus heard: %r)" % first)
    hints = lambda: sum(1 for t in transcript(program.speech_log) if t.startswith(VOICE_HINT))
    before = hints()
    windows = lambda: sorted(n for r, n, _, _ in wx.nodes(app) if r in ("frame", "dialog", "alert"))
    opened = windows()
    for name in ("Rate", "Pitch", "Volume"):
        wx.keys("Tab")
        if not heard_focus(heard, ("slider",), name, "Tab"):
            return
    wx.keys("Tab")
    if not heard_focus(heard, ("push button",), "Start VDJ", "Tab"):
        return
    time.sleep(2)
    check(windows() == opened, "focusing Start VDJ opens nothing (windows %r)" % windows())
    wx.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    if not heard_focus(heard, VOICE, "Voice", "Shift+Tab back"):
        return
    check(wx.wait_for(lambda: hints() == before + 1, 5),
          "the voice list's hint is spoken once as it takes the focus (%d times)" % (hints() - before))
    # Help is the menu of H and About its item of A, letters the backend chose.
    heard.mark()
    wx.keys("alt+h", "a")
    about = wx.opened(app, "About", roles=("frame",))
    if not check(about is not None, "Alt+H, A opens the About window"):
        return
    time.sleep(0.5)
    now = heard.now()
    check(now is not None and now[0] == "push button" and now[1].strip() != "",
          "the About window opens with the focus on its first button (heard %r)" % (now,))
    check(not [e for e in heard.since() if e[0] == "focus" and e[1] in ("panel", "filler", "frame")],
          "no focus on a bare panel in the About window (%r)" % heard.since())
    heard.mark()
    wx.keys("Escape")
    if not check(wx.wait_for(lambda: wx.window(app, "About", roles=("frame",)) is None, 5),
                 "Escape closes the About window"):
        return
    time.sleep(0.5)
    main_title = main.name
    times = sum(1 for e in heard.since() if e[0] == "window:activate" and e[2] == main_title)
    check(times == 1, "the main window is activated once on coming back (%d times)" % times)
    heard_focus(heard, VOICE, "Voice", "back from About")


def back_once(heard, title, closed):
    """After a window closed, the one below is activated once, and no other on the way."""
    activated = lambda: [e[2] for e in heard.since() if e[0] == "window:activate"]
    wx.wait_for(lambda: activated(), 5)
    time.sleep(0.5)
    check(activated() == [title], "closing %s activates %r once (activated %r)" % (closed, title, activated()))


def check_audio_editor(app, docs, screenshot, heard):
    # With the focus on the voice list, the window's shortcut still comes (it is not GTK's).
    wx.key("a", ("ctrl", "alt"))
    editor = wx.opened(app, AUDIO_TITLE + "config 1")
    if not check(editor is not None, "Ctrl+Alt+A opens the audio configuration editor"):
        return
    wx.screenshot(screenshot)
    program.check_named(wx.nodes(editor), [
        ("label", "Press 'F1' at any time for keyboard command help."), ("table", "VDJ Device"),
        ("table column header", "VDJ Device"), ("table column header", "Audio Device"),
        ("table column header", "Channel"), ("table cell", "master"), ("table cell", "default"),
        ("table cell", "chan 1 & 2")], "editor")
    wx.key("c")
    chooser = "Select Audio Configuration."
    if check(wx.wait_for(lambda: wx.window(app, chooser) is not None), "C opens the setup chooser"):
        # (GTK shows a single-column list as a table.)
        program.check_named(wx.nodes(wx.window(app, chooser)), [("table", chooser), ("table cell", "config 1")],
                            "setup chooser")
        heard.mark()
        wx.key("escape")
        wx.wait_for(lambda: wx.window(app, chooser) is None)
        back_once(heard, AUDIO_TITLE + "config 1", "the setup chooser")
    # Shift+N: Yes to the question, the proposed name, then A opens the source picker.
    wx.key("n", ("shift",))
    time.sleep(1)
    wx.key("return")
    time.sleep(1)
    wx.key("return")
    if check(wx.wait_for(lambda: wx.window(app, AUDIO_TITLE + "Kestrovan 1") is not None),
             "Shift+N makes Kestrovan 1 the setup shown"):
        wx.key("a")
        picker = "Select VDJ source device to use."
        if check(wx.wait_for(lambda: wx.window(app, picker) is not None), "A opens the source picker"):
            program.check_named(wx.nodes(wx.window(app, picker)), [
                ("label", "Press 'F1' at any time for keyboard command help."), ("table", picker),
                ("table cell", "master"), ("table cell", "line in 2")], "source picker")
            # The picker's F1 box is announced by its title.
            heard.mark()
            wx.key("f1")
            if check(wx.wait_for(lambda: wx.window(app, "Help", roles=("alert", "dialog")) is not None, 5),
                     "F1 opens the help box"):
                names = lambda: [e[2] for e in heard.since() if e[0] == "window:activate"]
                wx.wait_for(lambda: names(), 5)
                check(names()[:1] == ["Help"], "the help box is announced as 'Help' (%r)" % names())
                wx.key("return")
                wx.wait_for(lambda: wx.window(app, "Help", roles=("alert", "dialog")) is None)
            # Down and Up select "master"; Return chooses it, then the preselected device and
            # channels, each in its own picker.
            wx.key("down")
            wx.key("up")
            for title in (picker, "Select Audio Device.", "Select Audio Channels to use."):
                check(wx.wait_for(lambda: wx.window(app, title, prefix=True) is not None),
                      "the %r picker is open" % title)
                wx.key("return")
                check(wx.wait_for(lambda: wx.window(app, title, prefix=True) is None),
                      "Return chooses in the %r picker" % title)
        # C: Yes stores the rows; the chooser then shows "config 1" by Return, and C again
        # "Kestrovan 1", the second row (no question: nothing changed since).
        for keys, setup in ((["down", "up"], "config 1"), (["down", "up", "down"], "Kestrovan 1")):
            wx.key("c")
            if setup == "config 1":
                time.sleep(1)
                wx.key("return")
            if check(wx.wait_for(lambda: wx.window(app, chooser) is not None), "C opens the setup chooser"):
                for key in keys:
                    wx.key(key)
                wx.key("return")
                check(wx.wait_for(lambda: wx.window(app, AUDIO_TITLE + setup) is not None),
                      "Return in the setup chooser shows %r" % setup)
    wx.key("escape")
    check(wx.wait_for(lambda: wx.window(app, AUDIO_TITLE, prefix=True) is None), "Escape closes the editor")
    with open(os.path.join(docs, "settings.xml"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    check('<audioConfig current="Kestrovan 1">' in text, "the new setup is VirtualDJ's current one")
    check('<audio soundcard="wasapi://{s1} (Speakers (Realtek))" leftChannel="1" rightChannel="2" '
          'source="master" />' in text, "the row chosen in the pickers is written")


def check_window(app):
    nodes = wx.nodes(app)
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
    bar = wx.nodes(bars[0])
    menus = collections.Counter(n for r, n, _, _ in bar if r == "menu")
    check(menus == collections.Counter(MENUS), "the menus and submenus %r" % sorted(menus))
    items = collections.Counter(n for r, n, _, _ in bar if r == "menu item")
    want = collections.Counter(ITEMS)
    check(items == want, "the 34 menu items, each named (missing %r, extra %r)"
          % (sorted((want - items).elements()), sorted((items - want).elements())))
    unnamed = wx.unnamed(nodes)
    check(not unnamed, "every control named %r" % unnamed)



def main(heard):
    app = program.start()
    if app is None:
        return
    screenshot = os.path.join(out, "app_wx_main.png")
    wx.screenshot(screenshot)
    check_window(app)
    if check.failures:
        wx.dump(app)
    failed = len(check.failures)
    check_keyboard(app, heard)
    if len(check.failures) == failed:
        check_audio_editor(app, program.docs, os.path.join(out, "app_wx_audio.png"), heard)
    if len(check.failures) > failed:
        print("--- heard", *heard.entries(), sep="\n  ")
    if len(check.failures) > failed:
        wx.dump(app)
    program.end()


try:
    with open(os.path.join(program.docs, "Log Report.txt"), "w") as f:
        f.write(AUDIO_REPORT)
    heard = wx.Focus(os.path.join(out, "app_wx_main_focus.log"))
    try:
        main(heard)
    finally:
        heard.stop()
finally:
    status = program.stop()
sys.exit(status)
