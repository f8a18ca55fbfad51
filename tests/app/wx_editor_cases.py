"""The windows of the real program driven by real keys under Xvfb (wx_editor_check.py): one entry a
case, run as the test app_wx_editor_<name>.

  open      steps that open the window from the main window (its menu item by F10 and the arrows, or
            its keys), the last one naming the window it opens
  title     the window's title; prefix: the title only starts so
  controls  (role, name) pairs that must be in the window (every other control must be named too)
  list      the name of the window's list, if it has one
  steps     the task, done by keys; each step's announcements are checked as it goes
  files     {path under Documents/VirtualDJ: path under the source tree} copied into the home first
  write     {path under Documents/VirtualDJ: text} written there first
  folders   folders made under Documents/VirtualDJ first
  main      the main window itself: after the task one SIGTERM ends the program
  term      after the task one SIGTERM ends the program with what the task left open (a box, an
            unsaved change), and no file of the VirtualDJ folder changed since the window opened

A step (made by the functions below) presses a key or types, then checks what it says:
  focus     what a screen reader announces next: (role, name) or (role, name, text); role "row" is a
            list row announcing its text
  opens / closes   the window with that title appears / is gone
  selected  (window title, list name, n): the list has n rows selected
  rows      (window title, list name, n): the list has n rows
  windows   n: the program has n windows open
  stays     the key leaves the window with that title open and the focus in it (checked after a pause:
            a wrong action may take a moment)
  label     the step's name, as PENDING_FIXES names it
"reopen" among the steps opens the window again by its open steps.
"""

import os
import re

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def read_source(rel):
    with open(os.path.join(SOURCE, rel), encoding="utf-8", newline="") as f:
        return f.read()


def with_broadcast_of(rel):
    """The default settings.xml with the <broadcast> block of the fixture rel."""
    block = re.search(r"<broadcast>.*?</broadcast>", read_source(rel), re.S).group(0)
    return re.sub(r"<broadcast>.*?</broadcast>", lambda _: block, read_source("data/vdj/settings-default.xml"),
                  flags=re.S)


def with_audio_of(rel):
    """The default settings.xml with the <audioConfig> block of the fixture rel (its lines ending as the default's)."""
    block = re.search(r"<audioConfig .*?</audioConfig>", read_source(rel), re.S).group(0)
    block = block.replace("\r\n", "\n").replace("\n", "\r\n")
    return re.sub(r"<audioConfig .*?</audioConfig>", lambda _: block, read_source("data/vdj/settings-default.xml"),
                  flags=re.S)


HELP_LABEL = "Press 'F1' at any time for keyboard command help."


def key(k, **expect):
    return dict(do="key", key=k, **expect)


def typed(text, **expect):
    return dict(do="type", text=text, **expect)


def menu(*path, **expect):
    return dict(do="menu", path=list(path), **expect)


def written(path, has=(), lacks=(), **kw):
    """The file was written since the window opened (or since the last written step), holding
    has and none of lacks."""
    return dict(do="written", path=path, has=list(has), lacks=list(lacks), **kw)


def unwritten(except_=(), **kw):
    """No file of the VirtualDJ folder changed since the window opened (or the last written step)."""
    return dict(do="unwritten", **{"except": list(except_)}, **kw)


def at(**expect):
    """Checks only: what is focused, open or selected now."""
    return dict(do="check", **expect)


def tab_to(role, name, most=10, **kw):
    """Tab until the control has the focus (at most most times), each Tab moving it."""
    return dict(do="tab_to", target=(role, name), most=most, **kw)


def folder(path, **kw):
    """A folder under Documents/VirtualDJ exists."""
    return dict(do="folder", path=path, **kw)


def row(text):
    return ("row", text)


OPTIONS = "Virtual DJ Settings."
BROADCAST = "VDJ Broadcast Settings."
AUDIO = "VDJ Audio Configuration: Current Configuration  "
MAIN = "Kestrovan VDJ Vocentra "
BROWSER = "Browser Track Information Editor"
BROWSER_PICKER = "Select Browser Information Track Item"
CONTROLLERS = "Select Controller configuration to edit."
SAMPLER = "Samplebank Editor"
SAMPLER_QUICK = "Quick Select Sampler Bank Manager"
SAMPLER_EXPORT = "Select the sample bank to export."
PAD_EDITOR = "Custom Pad Page Editor."
PAD_MANAGER = "Pad Page Manager"
PAD_QUICK = "Quick Select Pad Pages Editor."
FILTER = "Enter partial name of setting to find :"
AUDIO_DEVICES = ("Select Audio Device. Note. If you have recently connected a device and it's not listed here, you "
                 "might need to open and close VDJ first with the device connected, so we can detect it.")
AUDIO_CHANNELS = "Select Audio Channels to use. (If your Not sure about this, start With Chan 1 & 2."
AUDIO_REPORT = ('Audio device found: name="Speakers (Realtek)" hardwareID:"{s1}"\n'
                'Audio device found: asio="ASIO4ALL v2" hardwareID:"{a1}"\n')
# The settings the program writes at every start: not the window's doing.
OWN_FILES = ("Qantor.bin",)


def escape_closes(title, **kw):
    return key("Escape", closes=title, **kw)


CASES = {
    "main": {
        "open": [],
        "title": MAIN, "prefix": True, "main": True,
        "controls": [("combo box", "Voice"), ("slider", "Rate"), ("slider", "Pitch"), ("slider", "Volume"),
                     ("push button", "Start VDJ")],
        "steps": [
            at(focus=("combo box", "Voice"), label="first focus"),
            key("Tab", focus=("slider", "Rate")),
            key("shift+Tab", focus=("combo box", "Voice"), label="voice choice named"),
            key("Tab", focus=("slider", "Rate")),
            key("Right", focus=("slider", "Rate"), label="the slider moves"),
            key("Tab", focus=("slider", "Pitch")),
            key("Tab", focus=("slider", "Volume")),
            # Focusing the start button starts nothing: no box opens.
            key("Tab", focus=("push button", "Start VDJ")),
            at(windows=1, label="focusing starts nothing"),
            unwritten(except_=OWN_FILES),
            # The menus open with Alt and a letter of their title, on their first item.
            key("alt+h", focus=("menu item", "About"), label="Alt and a letter opens a menu"),
            key("Escape", focus=("push button", "Start VDJ")),
        ],
    },
    "about": {
        "open": [menu("Help", "About", opens="About")],
        "title": "About",
        "controls": [("push button", "Close"), ("push button", "Open Web Site"), ("push button", "Copy Web Site"),
                     ("push button", "Open Email"), ("push button", "Copy Email"),
                     ("label", "Kestrovan Virtual DJ Vocentra (Version 220621)")],
        "steps": [
            at(focus=("push button", "Close"), label="first focus"),
            key("Tab", focus=("push button", "If you would like To show the love, And appreciation, And support "
                                             "this project, And would like To Donate. Click Here."),
                label="Tab wraps to the first button"),
            tab_to("push button", "Copy Web Site"),
            key("Return", focus=("push button", "Copy Web Site"), window="About", label="copy keeps the window"),
            unwritten(except_=OWN_FILES),
            key("shift+Tab", focus=("push button", "Open Web Site")),
            escape_closes("About"),
        ],
    },
    "browserinfo": {
        "open": [menu("Tools", "Browser Track Information Announcement Editor.", opens=BROWSER,
                      focus=("table", BROWSER))],
        "title": BROWSER,
        "controls": [("push button", "Done")],
        "list": BROWSER,
        "steps": [
            at(selected=(BROWSER, BROWSER, 0), label="nothing selected"),
            key("Down", focus=row("Type"), label="the first Down gives the first row"),
            key("Down", focus=row("Title")),
            key("a", opens=BROWSER_PICKER, focus=("table", BROWSER_PICKER)),
            at(selected=(BROWSER_PICKER, BROWSER_PICKER, 0), label="picker: nothing selected"),
            key("Down", focus=row("Album"), label="picker: the first Down gives the first row"),
            key("Down", focus=row("Key")),
            key("Return", closes=BROWSER_PICKER, focus=("table", BROWSER)),
            escape_closes(BROWSER),
            written("Mappers/Kestrovan.xml", has=["Key"]),
            # Opened again, R at once removes nothing; Done, pressed with Return, closes.
            "reopen",
            key("r", stays=BROWSER),
            at(rows=(BROWSER, BROWSER, 7), label="R with nothing selected"),
            key("Tab", focus=("push button", "Done")),
            key("Return", closes=BROWSER, label="Return presses Done"),
            unwritten(except_=OWN_FILES),
        ],
    },
    "options": {
        "open": [menu("Settings", "VDJ Options", opens=OPTIONS, focus=("table", "Setting Name"))],
        "title": OPTIONS,
        "controls": [("label", FILTER), ("text", FILTER), ("push button", "Done")],
        "list": "Setting Name",
        "steps": [
            key("Down", focus=row("autoBPMMatch"), label="the first Down gives the first row"),
            key("Down", focus=row("autoPitchLock")),
            key("Return", opens="Select new setting value for autoPitchLock", focus=row("yes")),
            at(selected=("Select new setting value for autoPitchLock", None, 0), label="picker: nothing selected"),
            # The cursor is on the first row: the first Down selects it.
            key("Down", focus=row("yes")),
            at(selected=("Select new setting value for autoPitchLock", None, 1),
               label="picker: the first Down selects the first row"),
            key("Down", focus=row("no")),
            key("Return", closes="Select new setting value for autoPitchLock", focus=row("autoPitchLock")),
            written("settings.xml", has=['<autoPitchLock modified="yes">no</autoPitchLock>']),
            # A share typed as a percentage into a box named by its prompt.
            key("End", focus=row("talkoverTime")),
            key("Up", focus=row("talkoverLevel")),
            key("Up", focus=row("scratchFilterQuality")),
            key("Up", focus=row("jogSensitivityBend")),
            key("Return", opens="", focus=("text", None, "100")),
            at(focus=("text", "Please Enter a Value Between 0 and 100."), label="input box named"),
            key("ctrl+a"),
            typed("50", focus=("text", None, "50")),
            key("Return", focus=row("jogSensitivityBend"), window=OPTIONS),
            written("settings.xml", has=['<jogSensitivityBend modified="yes">0.50</jogSensitivityBend>']),
            key("Tab", focus=("push button", "Done")),
            key("Escape", closes=OPTIONS),
            at(focus=("combo box", "Voice"), label="main window focus"),
            # Opened again: the search field, by its label, and a search that finds one setting.
            "reopen",
            key("ctrl+s", focus=("text", FILTER)),
            typed("crossfaderCurve"),
            at(focus=("text", FILTER, "crossfaderCurve"), label="the typed name arrives whole"),
            key("Return"),
            at(focus=row("crossfaderCurve"), label="the search finds it"),
            escape_closes(OPTIONS),
            # Opened again: no row selected, and Return then opens no picker and writes nothing.
            "reopen",
            at(selected=(OPTIONS, "Setting Name", 0), label="nothing selected"),
            key("Return", stays=OPTIONS, label="Return with nothing selected"),
            unwritten(except_=OWN_FILES),
        ],
    },
    "broadcast": {
        "open": [menu("Settings", "VDJ Broadcast Options", opens=BROADCAST)],
        "title": BROADCAST,
        "controls": [("label", HELP_LABEL), ("combo box", "Select Broadcast Mode:"),
                     ("table column header", "Setting Name"), ("table column header", "Setting Value")],
        "list": "Setting Name",
        "steps": [
            at(focus=("combo box", "Select Broadcast Mode:"), label="mode choice named"),
            key("Tab", focus=("table", "Setting Name")),
            at(selected=(BROADCAST, "Setting Name", 0), label="nothing selected"),
            key("Down", focus=row("broadcastDirectFormat"), label="the first Down gives the first row"),
            key("Down", focus=row("broadcastDirectPort")),
            key("Up", focus=row("broadcastDirectFormat")),
            key("Return", opens="Select new setting value for broadcastDirectFormat", focus=row("mp3")),
            at(selected=("Select new setting value for broadcastDirectFormat", None, 0),
               label="picker: nothing selected"),
            key("Down", focus=row("mp3")),
            at(selected=("Select new setting value for broadcastDirectFormat", None, 1),
               label="picker: the first Down selects the first row"),
            key("Down", focus=row("ogg")),
            key("Return", closes="Select new setting value for broadcastDirectFormat",
                focus=row("broadcastDirectFormat"), label="Return chooses in the picker"),
            key("Down", focus=row("broadcastDirectPort")),
            key("Return", opens="", focus=("text", None)),
            at(focus=("text", "Enter new value for broadcastDirectPort, default value is 8000"),
               label="input box named"),
            key("ctrl+a"),
            typed("8010", focus=("text", None, "8010")),
            key("Return", focus=row("broadcastDirectPort"), window=BROADCAST),
            key("Escape", focus=("push button", "Yes"), label="asks to save"),
            key("Return", closes=BROADCAST),
            written("settings.xml", has=['<broadcastDirectFormat modified="yes">ogg</broadcastDirectFormat>',
                                         '<broadcastDirectPort modified="yes">8010</broadcastDirectPort>']),
        ],
    },
    "broadcast_server": {
        "write": {"settings.xml": with_broadcast_of("tests/broadcast/fixtures/settings-servers.xml")},
        "open": [menu("Settings", "VDJ Broadcast Options", opens=BROADCAST)],
        "title": BROADCAST,
        "list": "Setting Name",
        "steps": [
            key("Tab", focus=row("Radio Server Configuration")),
            # The list's cursor is on the first row; the first Down selects it.
            key("Down", focus=row("Radio Server Configuration")),
            at(selected=(BROADCAST, "Setting Name", 1), label="the first Down selects the first row"),
            # The password, typed into the masked field named by its prompt.
            key("Down", focus=row("Broadcast Server Type")),
            key("Down", focus=row("Server Url")),
            key("Down", focus=row("Server Port")),
            key("Down", focus=row("Password")),
            key("Return", opens="", focus=("password text", None)),
            at(focus=("password text", "Enter new value for Password."), label="masked field named"),
            typed("hunter"),
            key("Return", focus=row("Password"), window=BROADCAST),
            key("Escape"),
            at(focus=("push button", "Yes"), label="question announced"),
            key("Return", closes=BROADCAST),
            written("settings.xml", has=['<server name="default" protocol="1" format="1" bitrate="128" '
                                         'password="hunter" />']),
            # A new configuration, chosen in the configuration picker and named in a box.
            "reopen",
            key("Tab", focus=row("Radio Server Configuration")),
            key("Down", focus=row("Radio Server Configuration")),
            at(selected=(BROADCAST, "Setting Name", 1), label="reopened: the first Down selects the first row"),
            key("Return", opens="Select new setting value for ServerConfig. You can also Press 'Delete' on a "
                                "selected configuration to delete it, or select the option to add a new "
                                "configuration.", focus=row("default")),
            key("End", focus=row("Create a New Radio Server Configuration.")),
            key("Return", opens="", focus=("text", None), label="Return chooses in the picker"),
            at(focus=("text", "Enter Name for the new radio server configuration."), label="input box named"),
            typed("Night"),
            key("Return", focus=row("Radio Server Configuration"), window=BROADCAST),
            # Ctrl+S saves nothing here; Escape asks, and Yes saves.
            key("ctrl+s", stays=BROADCAST),
            unwritten(except_=OWN_FILES, label="Ctrl+S writes nothing"),
            key("Escape", focus=("push button", "Yes"), label="asks to save the new configuration"),
            key("Return", closes=BROADCAST),
            written("settings.xml", has=['<server name="Night"',
                                         '<broadcastServer modified="yes">Night</broadcastServer>']),
        ],
    },
    "broadcast_term": {
        # Club streams ogg at 320 kbit/s: the window caps it at 192, which is no change of the user's.
        "write": {"settings.xml": with_broadcast_of("tests/broadcast/fixtures/settings-servers.xml").replace(
            "<broadcastServer>default<", "<broadcastServer>Club<").replace(
            'name="Club" bitrate="128"', 'name="Club" bitrate="320"')},
        "open": [menu("Settings", "VDJ Broadcast Options", opens=BROADCAST)],
        "title": BROADCAST,
        "list": "Setting Name",
        "term": "the save question",
        "steps": [
            key("Escape", closes=BROADCAST, label="the cap alone asks nothing"),
            unwritten(except_=OWN_FILES, label="the cap alone writes nothing"),
            "reopen",
            key("Tab", focus=row("Radio Server Configuration")),
            key("Down", focus=row("Radio Server Configuration")),
            key("Down", focus=row("Broadcast Server Type")),
            key("Down", focus=row("Server Url")),
            key("Return", opens="", focus=("text", None)),
            key("ctrl+a"),
            typed("night.example", focus=("text", None, "night.example")),
            key("Return", focus=row("Server Url"), window=BROADCAST),
            key("Escape", focus=("push button", "Yes"), label="asks to save the change"),
        ],
    },
    "start_vdj_box": {
        "open": [],
        "title": MAIN, "prefix": True,
        "term": "the Start VDJ box",
        "steps": [
            tab_to("push button", "Start VDJ"),
            key("Return", focus=("push button", "OK"), label="Start VDJ says why not"),
        ],
    },
    "audio": {
        "write": {"Log Report.txt": AUDIO_REPORT},
        "open": [key("ctrl+alt+a", opens=AUDIO + "config 1", focus=("table", "VDJ Device"))],
        "title": AUDIO + "config 1",
        "controls": [("label", HELP_LABEL), ("table", "VDJ Device"), ("table column header", "Audio Device")],
        "list": "VDJ Device",
        "steps": [
            at(selected=(AUDIO + "config 1", "VDJ Device", 0), label="nothing selected"),
            key("Delete", label="Delete with nothing selected"),
            at(focus=("table", "VDJ Device"), window=AUDIO + "config 1", label="no question"),
            unwritten(except_=OWN_FILES),
            # A new setup: Yes, the proposed name, then a source, a device and channels.
            key("shift+n"),
            at(focus=("push button", "Yes"), label="question announced"),
            key("Return", focus=("text", None, "Kestrovan 1")),
            at(focus=("text", "Enter name For new audio configuration: "), label="input box named"),
            key("Return", opens=AUDIO + "Kestrovan 1", focus=row("master")),
            escape_closes(AUDIO + "Kestrovan 1"),
            written("settings.xml", has=['<audioConfig current="Kestrovan 1">']),
            # Opened again: the setup chooser opens with nothing selected and Escape leaves it; a row of
            # the new setup changed through the three pickers.
            key("ctrl+alt+a", opens=AUDIO + "Kestrovan 1", focus=row("master")),
            key("c", opens="Select Audio Configuration.", focus=row("config 1")),
            at(selected=("Select Audio Configuration.", None, 0), label="chooser: nothing selected"),
            escape_closes("Select Audio Configuration.", focus=row("master")),
            key("a", opens="Select VDJ source device to use.", focus=("table", "Select VDJ source device to use.")),
            at(selected=("Select VDJ source device to use.", None, 0), label="picker: nothing selected"),
            key("Down", focus=row("master")),
            at(selected=("Select VDJ source device to use.", None, 1),
               label="picker: the first Down selects the first row"),
            key("Down", focus=row("headphones")),
            # The device and channel pickers open with a row selected: the remembered one, or the first.
            key("Return", label="Return chooses the source", opens=AUDIO_DEVICES, focus=row("Speakers (Realtek)")),
            at(selected=(AUDIO_DEVICES, None, 1), label="device picker: the first row selected"),
            key("Return", label="Return chooses the device", opens=AUDIO_CHANNELS, focus=row("chan 1 & 2")),
            at(selected=(AUDIO_CHANNELS, None, 1), label="channel picker: chan 1 & 2 selected"),
            key("Return", focus=("table", "VDJ Device"), window=AUDIO + "Kestrovan 1"),
            # The setup changed: Escape asks to save it, and Yes saves.
            key("Escape", focus=("push button", "Yes"), label="asks to save the setup"),
            key("Return", closes=AUDIO + "Kestrovan 1"),
            written("settings.xml", has=['<audio soundcard="wasapi://{s1} (Speakers (Realtek))" leftChannel="1" '
                                         'rightChannel="2" source="headphones" />']),
            # The setup chooser: back to config 1.
            key("ctrl+alt+a", opens=AUDIO + "Kestrovan 1", focus=row("master")),
            key("c", opens="Select Audio Configuration.", focus=row("config 1")),
            key("Down", focus=row("config 1")),
            at(selected=("Select Audio Configuration.", None, 1),
               label="chooser: the first Down selects the first row"),
            key("Return", label="Return chooses the setup", opens=AUDIO + "config 1"),
            escape_closes(AUDIO + "config 1"),
            written("settings.xml", has=['<audioConfig current="config 1">']),
        ],
    },
    # A controller with two outputs of one name: the device picker tells them apart, opens on the row's
    # own, and a change of the headphones' channels alone leaves their device as it was.
    "audio_same_names": {
        "write": {"Log Report.txt": read_source("tests/audio/fixtures/log-same-names.txt"),
                  "settings.xml": with_audio_of("tests/audio/fixtures/settings-same-names.xml")},
        "open": [key("ctrl+alt+a", opens=AUDIO + "Controller", focus=("table", "VDJ Device"))],
        "title": AUDIO + "Controller",
        "list": "VDJ Device",
        "steps": [
            key("Down", focus=row("master")),
            key("Down", focus=row("headphones")),
            key("Return", label="the picker opens on the row's own device", opens=AUDIO_DEVICES,
                focus=row("DDJ-SB2 (id ending bb02)")),
            at(rows=(AUDIO_DEVICES, None, 3), label="device picker: three rows"),
            key("Return", label="Return keeps the device", opens=AUDIO_CHANNELS, focus=row("chan 3 & 4")),
            key("Up", focus=row("chan 1 & 2")),
            key("Return", closes=AUDIO_CHANNELS),
            at(focus=("table", "VDJ Device"), window=AUDIO + "Controller", label="back in the editor, heard last"),
            key("Escape", focus=("push button", "Yes"), label="asks to save the setup"),
            key("Return", closes=AUDIO + "Controller"),
            written("settings.xml",
                    has=['<audio soundcard="wasapi://{0.0.0.00000000}.{9d1c4e52-77a0-4b1e-8f3a-1f00bb02} (DDJ-SB2)" '
                         'leftChannel="1" rightChannel="2" source="headphones" />',
                         '<audio soundcard="wasapi://{0.0.0.00000000}.{9d1c4e52-77a0-4b1e-8f3a-1f00aa01} (DDJ-SB2)" '
                         'leftChannel="1" rightChannel="2" source="master" />'],
                    label="the headphones keep their output"),
            # The master's picker opens on the other output, told apart from the first.
            key("ctrl+alt+a", opens=AUDIO + "Controller", focus=("table", "VDJ Device")),
            key("Down", focus=row("master")),
            key("Return", label="the master's own output", opens=AUDIO_DEVICES, focus=row("DDJ-SB2 (id ending aa01)")),
            key("Up", focus=row("DDJ-SB2 (id ending bb02)"), label="the first output can be reached"),
            key("Escape", closes=AUDIO_DEVICES),
            key("Escape", closes=AUDIO + "Controller"),
            unwritten(except_=OWN_FILES + ("DetectedAudioDevices.log",)),
        ],
    },
    "controller": {
        "files": {"Mappers/Deck.xml": "tests/app/fixtures/Deck.xml"},
        "open": [menu("Tools", "External Controllers", "Edit Custom Controller Map", opens=CONTROLLERS,
                      focus=("table", CONTROLLERS))],
        "title": CONTROLLERS,
        "list": CONTROLLERS,
        "steps": [
            at(selected=(CONTROLLERS, CONTROLLERS, 0), label="chooser: nothing selected"),
            key("Down", focus=row("Deck")),
            key("Return", closes=CONTROLLERS, opens="VDJ Controller Editor : Deck", focus=("table", "Action")),
            at(selected=("VDJ Controller Editor : Deck", "Action", 0), label="nothing selected"),
            key("Down", focus=row("PLAY"), label="the first Down gives the first row"),
            key("Down", focus=row("CUE")),
            key("Return", opens="Edit Action", focus=("text", None, "cue_button")),
            at(focus=("text", "Edit CUE"), label="input box named"),
            key("ctrl+a"),
            typed("cue_stop", focus=("text", None, "cue_stop")),
            key("Return", closes="Edit Action", focus=("table", "Action")),
            at(focus=row("CUE"), label="the edited row announced"),
            key("Escape"),
            at(focus=("push button", "Yes"), label="question announced"),
            key("Return"),
            at(focus=("push button", "OK"), label="box announced"),
            key("Return", closes="VDJ Controller Editor : Deck"),
            written("Mappers/Deck.xml", has=['<map value="CUE" action="cue_stop" />\r\n',
                                             '<map value="PLAY" action="play_pause" />\r\n'], lacks=["cue_button"]),
        ],
    },
    "sampler": {
        "folders": ["Sampler"],
        "files": {"Sampler/Grid A.xml": "tests/sampler/fixtures/Grid A.xml"},
        "open": [menu("Sampler", "Sample Bank Editor.", opens=SAMPLER, focus=("table", SAMPLER))],
        "title": SAMPLER, "prefix": True,
        "list": SAMPLER,
        "steps": [
            key("n", opens="", focus=("text", None)),
            at(focus=("text", "Enter name for your new samplebank."), label="input box named"),
            typed("Night", focus=("text", None, "Night")),
            key("Return"),
            at(focus=("push button", "OK"), label="box announced"),
            key("Return", opens=SAMPLER + ": Night", focus=("table", SAMPLER)),
            folder("Sampler/Night"),
            # An existing bank, chosen in the chooser.
            key("o", opens="Select sample Bank to Open", focus=("table", "Select sample Bank to Open")),
            at(selected=("Select sample Bank to Open", None, 0), label="chooser: nothing selected"),
            key("Return", stays="Select sample Bank to Open", label="Return with nothing selected"),
            key("Down"), key("Up", focus=row("Grid A : (4 Samples)")),
            key("Return", opens=SAMPLER + ": Grid A", focus=("table", SAMPLER)),
            escape_closes(SAMPLER + ": Grid A"),
        ],
    },
    # The export's chooser is titled for the export and offers only the banks that name a sample.
    "sampler_export": {
        "files": {"Sampler/Grid A.xml": "tests/sampler/fixtures/Grid A.xml"},
        "write": {"Sampler/Empty.xml": "<samplerbank>\n</samplerbank>\n"},
        "open": [menu("Sampler", "Export Sample Bank", opens=SAMPLER_EXPORT, focus=("table", SAMPLER_EXPORT))],
        "title": SAMPLER_EXPORT,
        "list": SAMPLER_EXPORT,
        "steps": [
            at(rows=(SAMPLER_EXPORT, None, 1), label="only the bank with samples"),
            key("Down", focus=row("Grid A : (4 Samples)")),
            escape_closes(SAMPLER_EXPORT),
            unwritten(except_=OWN_FILES),
        ],
    },
    # Nothing to export: a box says so, and no empty chooser opens.
    "sampler_export_nothing": {
        "folders": ["Sampler"],
        "open": [menu("Sampler", "Export Sample Bank", opens="Export Sample Bank", focus=("push button", "OK"))],
        "title": "Export Sample Bank",
        "steps": [
            key("Return", closes="Export Sample Bank"),
            at(windows=1, label="no chooser opened"),
            unwritten(except_=OWN_FILES),
        ],
    },
    "sampler_quick": {
        "files": {"Sampler/Grid A.xml": "tests/sampler/fixtures/Grid A.xml",
                  "Sampler/Grid B.xml": "tests/sampler/fixtures/Grid A.xml"},
        "open": [menu("Sampler", "Sample Bank Quick Select Manager.", opens=SAMPLER_QUICK,
                      focus=("table", SAMPLER_QUICK))],
        "title": SAMPLER_QUICK,
        "list": SAMPLER_QUICK,
        "steps": [
            at(selected=(SAMPLER_QUICK, SAMPLER_QUICK, 0), label="nothing selected"),
            key("Down", focus=row("1"), label="the first Down gives the first row"),
            key("Down", focus=row("2")),
            key("Return", opens="Select Sample Bank.", focus=("table", "Select Sample Bank.")),
            at(selected=("Select Sample Bank.", None, 0), label="chooser: nothing selected"),
            key("Down", focus=row("Grid A : (4 Samples)"), label="chooser: the first Down gives the first row"),
            key("Down", focus=row("Grid B : (4 Samples)")),
            key("Return", closes="Select Sample Bank.", focus=row("2")),
            escape_closes(SAMPLER_QUICK),
            written("Mappers/KEYBOARD - AccessKeys.xml", has=["Grid B"]),
        ],
    },
    "pad_editor": {
        "folders": ["Pads"],
        "open": [menu("Tools", "Pad Pages", "Edit Custom Pad Page", opens=PAD_EDITOR, focus=("table", PAD_EDITOR))],
        "title": PAD_EDITOR,
        "controls": [("push button", "Done"), ("table column header", "Pad Button")],
        "list": PAD_EDITOR,
        "steps": [
            key("a", opens="Select Pad to Edit.", focus=("table", "Select Pad to Edit.")),
            at(selected=("Select Pad to Edit.", None, 0), label="picker: nothing selected"),
            key("Down", focus=row("pad1"), label="picker: the first Down gives the first row"),
            key("Down", focus=row("pad2")),
            key("Return", closes="Select Pad to Edit.", opens="Enter Details for pad2",
                focus=("text", "Enter Name for Pad")),
            typed("Drop", focus=("text", "Enter Name for Pad", "Drop")),
            key("Return", focus=("text", "Enter Action for Pad")),
            typed("play"),
            at(focus=("text", "Enter Action for Pad", "play"), label="the typed action arrives whole"),
            key("Return", closes="Enter Details for pad2", focus=("table", PAD_EDITOR)),
            at(focus=row("pad2"), label="the new pad announced"),
            escape_closes(PAD_EDITOR),
            written("Pads/custom.xml", has=["pad2", "Drop"]),
            # Opened again: Delete at once removes nothing, and Escape writes nothing.
            "reopen",
            key("Delete", stays=PAD_EDITOR),
            at(rows=(PAD_EDITOR, PAD_EDITOR, 1), label="Delete with nothing selected"),
            escape_closes(PAD_EDITOR),
            unwritten(except_=OWN_FILES, label="nothing written after Delete"),
        ],
    },
    "pad_manager": {
        "folders": ["Pads"],
        "open": [menu("Tools", "Pad Pages", "Manage Pad Pages", opens=PAD_MANAGER, focus=("table", PAD_MANAGER))],
        "title": PAD_MANAGER,
        "list": PAD_MANAGER,
        "steps": [
            at(selected=(PAD_MANAGER, PAD_MANAGER, 0), label="nothing selected"),
            key("Down", focus=row("stems"), label="the first Down gives the first row"),
            key("Down", focus=row("hotcues")),
            key("Return", focus=row("hotcues"), label="Return hides the page"),
            at(focus=row("hotcues (Hidden)"), label="the hidden page announced"),
            escape_closes(PAD_MANAGER),
            at(focus=("combo box", "Voice"), label="main window focus"),
            written("settings.xml", has=["hotcues</padsPagesHidden>"]),
        ],
    },
    "pad_quick": {
        "folders": ["Pads"],
        "open": [menu("Tools", "Pad Pages", "Quick Select Pad Pages Editor", opens=PAD_QUICK,
                      focus=("table", PAD_QUICK))],
        "title": PAD_QUICK,
        "controls": [("label", HELP_LABEL), ("table column header", "Pad Page")],
        "list": PAD_QUICK,
        "steps": [
            at(selected=(PAD_QUICK, PAD_QUICK, 0), label="nothing selected"),
            key("Down", focus=row("1"), label="the first Down gives the first row"),
            key("Down", focus=row("2")),
            key("Return", opens="Select a Pad Page.", focus=("table", "Select a Pad Page.")),
            at(selected=("Select a Pad Page.", None, 0), label="chooser: nothing selected"),
            key("End", focus=row("scratchbank")),
            key("Return", closes="Select a Pad Page.", focus=row("2"), label="Return chooses the page"),
            escape_closes(PAD_QUICK),
            written("Mappers/KEYBOARD - AccessKeys.xml", has=["scratchbank"]),
        ],
    },
    "popup_code": {
        "open": [key("ctrl+alt+d", opens="Enter Code For VDJ Popup Window", focus=("text", None))],
        "title": "Enter Code For VDJ Popup Window",
        "steps": [
            at(focus=("text", "Please enter the code For the VDJ popup window that you want To disable: "),
               label="input box named"),
            typed("4711", focus=("text", None, "4711")),
            key("Return", closes="Enter Code For VDJ Popup Window"),
            written("settings.xml", has=["4711"]),
        ],
    },
    "setting_by_name": {
        "open": [key("ctrl+alt+s", opens="Enter Setting For VDJ Settings", focus=("text", None))],
        "title": "Enter Setting For VDJ Settings",
        "steps": [
            at(focus=("text", "Please enter the VDJ Setting you want to change: "), label="input box named"),
            typed("autoGain", focus=("text", None, "autoGain")),
            key("Return", opens="Enter New value For VDJ Setting.", focus=("text", None, "auto")),
            at(focus=("text", "Please enter the new setting value for VDJ Setting autoGain: "),
               label="second input box named"),
            key("ctrl+a"),
            typed("no"),
            key("Return", closes="Enter New value For VDJ Setting."),
            written("settings.xml", has=['<autoGain modified="yes">no</autoGain>']),
        ],
    },
    "change_log": {
        "open": [menu("Help", "View change log history", opens="Change Log", focus=("text", "Change Log"))],
        "title": "Change Log",
        "steps": [
            key("Tab", focus=("push button", "OK")),
            escape_closes("Change Log", focus=("combo box", "Voice"), label="back in the main window"),
            unwritten(except_=OWN_FILES),
        ],
    },
}

# Steps that fail because of a known fault being fixed elsewhere; each is reported as an expected
# failure on every run, and one that passes is noted. After a pending key step the case's later
# steps are not run; after a pending check they are. {case: {step label: why}}; besides step
# labels, "every control named" (the window's tree), "sigterm" (the SIGTERM at the end) and, under
# "*", "unnamed <role>" (announcements without a name, in every case); "ui_wx_compare" is
# tests/ui/wx_compare_check.py's.
PENDING_FIXES = {
    # A picker left by Return after its cursor moved off the preselected row: once the editor's row
    # is heard, the closing picker's preselected row is announced again (seen with the channel picker).
    "audio_same_names": {"back in the editor, heard last": "a closed picker's preselected row is announced after it closed"},
    # The row's text changes under the focus ("hotcues (Hidden)", the file is written) but GTK's
    # accessible table tells no screen reader: the announced row keeps its old text.
    "pad_manager": {"the hidden page announced": "a changed row under the focus is not announced again"},
}
