"""What Orca says in the real program, key by key (orca_pass.py runs it): one section a window, in
the order they run, each step a key pressed through the X server and what must be heard before the
next key. Every expectation names the focused control by its own label's text and its role, a list
row by its text from the fixture (the settings.xml every run starts from), and a window by its title,
heard once.

A step's expectations are matched in order against what Orca said after its key, each repeated
utterance said once; each starts an utterance. Besides, no step may land the focus on an unnamed
object (Orca saying a bare role, "panel.").

  Step(name, keys, [expectations])  keys: xdotool key names, one press each, joined by spaces
                                    ("ctrl+alt+a" is one chord); None for the program's start
  title(t)          the window's title, heard exactly once in the step (an alert's too)
  again(t)          the title of a window returned to: heard once or not at all (Orca names the
                    window again only when it takes the return for a change of window, which
                    depends on whether the window manager activates another window on the way)
  control(n, role)  a control named n with its role (a value may follow, as a slider's)
  row(cell, ...)    a list row: its cells, one utterance each
  said(t)           an utterance that is t
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_reader import Step, again, control, row, said, title  # noqa: E402,F401

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def _version():
    with open(os.path.join(SOURCE, "cmake", "Version.cmake")) as f:
        return re.search(r'VOCENTRA_VERSION_TEXT "([^"]*)"', f.read()).group(1)


def _lang():
    texts = {}
    with open(os.path.join(SOURCE, "data", "language", "english.lang"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r'^(\w+) = "(.*)"\s*$', line)
            if m:
                texts[m.group(1)] = m.group(2)
    return texts


LANG = _lang()
_SETTINGS = ET.parse(os.path.join(SOURCE, "data", "vdj", "settings-default.xml")).getroot()


def setting(name):
    """The value of the first element called name in the fixture's settings.xml."""
    return _SETTINGS.find(".//" + name).text or ""


MAIN = "Kestrovan VDJ Vocentra  " + _version()
VOICE = control(LANG["LangVoice"] + ":", "combo box")
BACK_TO_MAIN = [again(MAIN), VOICE]
OPTIONS = "Virtual DJ Settings."
BROWSER_INFO = "Browser Track Information Editor"
BROWSER_ITEMS = "Select Browser Information Track Item"
BROADCAST = "VDJ Broadcast Settings."


def setting_row(name):
    """The row of a setting in the options or broadcast list: its name and its value in the fixture."""
    return row(name, setting(name))


def option_picker(name):
    return "Select new setting value for " + name


WINDOWS = [
    ("main", [
        # The first focus: the voice list, not the window's panel.
        Step("opens", None, [title(MAIN), VOICE]),
        Step("exit and restore asks", "F10 Down Down Return",
             [title(LANG["LangExitAndRestoreTitle"]), said(LANG["LangExitAndRestore"]),
              control("Yes", "push button")]),
        Step("exit and restore refused", "Escape", BACK_TO_MAIN),
    ]),
    ("options", [
        Step("settings menu", "F10 Right Right", [control("Settings", "menu")]),
        Step("first item", "Down", [said("VDJ Options")]),
        Step("opens", "Return", [title(OPTIONS), control("Setting Name", "table")]),
        # No row is selected at opening: the first Down selects the first row.
        Step("first row", "Down", [setting_row("autoBPMMatch")]),
        Step("second row", "Down", [setting_row("autoPitchLock")]),
        Step("first row again", "Up", [setting_row("autoBPMMatch")]),
        Step("done button", "Tab", [control("Done", "push button")]),
        Step("search field", "Tab", [control("Enter partial name of setting to find :", "text")]),
        Step("list again", "Tab", [control("Setting Name", "table"), setting_row("autoBPMMatch")]),
        Step("picker opens", "Return", [title(option_picker("autoBPMMatch")),
                                        control(option_picker("autoBPMMatch"), "table"),
                                        row(setting("autoBPMMatch"))]),
        Step("picker first value", "Down", [row(setting("autoBPMMatch"))]),
        Step("picker next value", "Down", [row("smart")]),
        Step("picker chooses", "Return", [again(OPTIONS), row("autoBPMMatch", "smart")]),
        Step("next row", "Down", [setting_row("autoPitchLock")]),
        Step("picker of the next row", "Return", [title(option_picker("autoPitchLock")),
                                                  control(option_picker("autoPitchLock"), "table"),
                                                  row(setting("autoPitchLock"))]),
        Step("picker done button", "Tab", [control("Done", "push button")]),
        Step("picker list again", "Tab", [control(option_picker("autoPitchLock"), "table")]),
        Step("picker left", "Escape", [again(OPTIONS), setting_row("autoPitchLock")]),
        Step("closes", "Escape", BACK_TO_MAIN),
    ]),
    ("main controls", [
        # The focus is on the voice list again: every control in turn, Tab and Shift+Tab. (Tab
        # past the volume would reach Start VDJ.)
        Step("rate", "Tab", [control("Rate: 10", "horizontal slider")]),
        Step("pitch", "Tab", [control("Pitch: 10", "horizontal slider")]),
        Step("volume", "Tab", [control("Volume: 100", "horizontal slider")]),
        Step("back to pitch", "shift+Tab", [control("Pitch: 10", "horizontal slider")]),
        Step("back to rate", "shift+Tab", [control("Rate: 10", "horizontal slider")]),
        Step("back to voice", "shift+Tab", [VOICE, said("English (Great Britain)")]),
        Step("file menu", "F10", [control("File", "menu")]),
        Step("first item", "Down", [said("Exit")]),
        Step("second item", "Down", [said("Restore Backup of VDJ Settings And Exit")]),
        Step("tools menu", "Right", [control("Tools", "menu"), said("Reset/Create Device Mapper Files")]),
        Step("settings menu", "Right", [control("Settings", "menu"), said("VDJ Options")]),
        Step("sampler menu", "Right", [control("Sampler", "menu"), said("Sample Bank Editor")]),
        Step("sampler items", "Down", [said("Export Sample Bank")]),
        Step("help menu", "Right", [control("Help", "menu"), said("About")]),
        Step("round to file", "Right", [control("File", "menu"), said("Exit")]),
        Step("menu closed", "Escape", [VOICE]),
    ]),
    # The rows of the program's own default order of track information, and of the items it lacks.
    ("browser info", [
        Step("tools menu", "F10 Right", [control("Tools", "menu")]),
        Step("its item", "Down Down Down", [said("Browser Track Information Announcement Editor")]),
        Step("opens", "Return", [title(BROWSER_INFO), control(BROWSER_INFO, "table")]),
        Step("first row", "Down", [row("Type")]),
        Step("second row", "Down", [row("Title")]),
        Step("third row", "Down", [row("Artist")]),
        Step("back up", "Up", [row("Title")]),
        Step("done button", "Tab", [control("Done", "push button")]),
        Step("list again", "Tab", [control(BROWSER_INFO, "table"), row("Title")]),
        Step("done again", "shift+Tab", [control("Done", "push button")]),
        Step("list once more", "shift+Tab", [control(BROWSER_INFO, "table"), row("Title")]),
        Step("picker opens", "a", [title(BROWSER_ITEMS), control(BROWSER_ITEMS, "table")]),
        Step("picker first row", "Down", [row("Album")]),
        Step("picker second row", "Down", [row("Key")]),
        Step("picker third row", "Down", [row("Harmonic Key")]),
        Step("picker back up", "Up", [row("Key")]),
        Step("picker done button", "Tab", [control("Done", "push button")]),
        Step("picker left", "Escape", [again(BROWSER_INFO), row("Title")]),
        Step("closes", "Escape", BACK_TO_MAIN),
    ]),
    ("about", [
        Step("help menu", "F10 Left", [control("Help", "menu")]),
        Step("its item", "Down", [said("About")]),
        # The first focus: the Close button, not the window's panel.
        Step("opens", "Return", [title("About"), control(LANG["LangAboutClose"], "push button")]),
        Step("last copy button", "shift+Tab", [control("Copy Telegram", "push button")]),
        Step("close again", "Tab", [control(LANG["LangAboutClose"], "push button")]),
        # Tab from the last control wraps to the first, Shift+Tab from the first to the last.
        Step("wraps to the first", "Tab", [control(LANG["LangAboutDonate"], "push button")]),
        Step("wraps to the last", "shift+Tab", [control(LANG["LangAboutClose"], "push button")]),
        Step("first again", "Tab", [control(LANG["LangAboutDonate"], "push button")]),
        Step("web site field", "Tab", [control("Web Site: https://www.vocentra.invalid/", "read only text")]),
        Step("open web site", "Tab", [control("Open Web Site", "push button")]),
        Step("copy web site", "Tab", [control("Copy Web Site", "push button")]),
        Step("closes", "Escape", BACK_TO_MAIN),
    ]),
    # Last: choosing in its picker ends the pass.
    ("broadcast", [
        Step("settings menu", "F10 Right Right", [control("Settings", "menu")]),
        Step("its item", "Down Down", [said("VDJ Broadcast Options")]),
        Step("opens", "Return", [title(BROADCAST), control("Select Broadcast Mode:", "combo box")]),
        # The list's cursor row is read as the list takes the focus, though no row is selected.
        Step("list", "Tab", [control("Setting Name", "table"), setting_row("broadcastDirectFormat")]),
        Step("first row", "Down", [setting_row("broadcastDirectFormat")]),
        Step("second row", "Down", [setting_row("broadcastDirectPort")]),
        Step("third row", "Down", [setting_row("broadcastDirectQuality")]),
        Step("back up", "Up Up", [setting_row("broadcastDirectFormat")]),
        Step("mode button", "Tab", [control("Select Broadcast Mode:", "push button")]),
        Step("mode list", "Tab", [control("Select Broadcast Mode:", "combo box")]),
        Step("mode button again", "shift+Tab", [control("Select Broadcast Mode:", "push button")]),
        Step("list again", "shift+Tab", [control("Setting Name", "table"), setting_row("broadcastDirectFormat")]),
        Step("picker opens", "Return", [title("Select new setting value for broadcastDirectFormat"),
                                        control("broadcastDirectFormat", "table"),
                                        row(setting("broadcastDirectFormat"))]),
        Step("picker first value", "Down", [row(setting("broadcastDirectFormat"))]),
        Step("picker next value", "Down", [row("ogg")]),
        Step("picker left", "Escape", [again(BROADCAST), setting_row("broadcastDirectFormat")]),
        Step("picker again", "Return", [title("Select new setting value for broadcastDirectFormat")]),
        Step("picker first value again", "Down", [row(setting("broadcastDirectFormat"))]),
        Step("picker next value again", "Down", [row("ogg")]),
        Step("picker chooses", "Return", [again(BROADCAST), row("broadcastDirectFormat", "ogg")]),
    ]),
]

# Steps that fail today for faults being mended elsewhere, reported as expected failures on every
# run; (window, step).
PENDING_FIXES = set()
