"""The editor windows opened in the real program under Xvfb (wx_editor_check.py): one entry a case,
run as the test app_wx_editor_<name>.

  menu      the menu item that opens the editor, by its English name (or None and give "keys")
  keys      key presses that open it instead of a menu item: [(key name, [modifier names])]
  title     the title of the editor's window
  controls  (role, name) pairs that must be in that window (every other control must be named too)
  tab_to    (role, name) of a control that Tab must reach from the first focus, or None
  files     {path under Documents/VirtualDJ: path under the source tree} copied into the home first
"""

CASES = {
    "browserinfo": {
        "menu": "Browser Track Information Announcement Editor.",
        "title": "Browser Track Information Editor",
        "controls": [("push button", "Done")],
        "list": "Browser Track Information Editor",
        "tab_to": ("push button", "Done"),
        # The picker, opened with A from the list.
        "child": {"keys": [("a", [])], "title": "Select Browser Information Track Item",
                  "controls": [("push button", "Done")], "list": "Select Browser Information Track Item"},
    },
    "options": {
        "menu": "VDJ Options",
        "title": "Virtual DJ Settings.",
        "controls": [("label", "Enter partial name of setting to find :"),
                     ("text", "Enter partial name of setting to find :"), ("push button", "Done")],
        "list": "Setting Name",
        "tab_to": ("push button", "Done"),
        # The value picker of the first row: Down and Up select it (the cursor starts on it
        # unselected), Return opens the picker.
        "child": {"keys": [("down", []), ("up", []), ("return", [])],
                  "title": "Select new setting value for autoBPMMatch",
                  "controls": [("push button", "Done")], "list": "Select new setting value for autoBPMMatch"},
    },
    "about": {
        "menu": "About",
        "title": "About",
        "controls": [("push button", "Close"), ("push button", "Open Web Site"), ("push button", "Copy Web Site"),
                     ("push button", "Open Email"), ("push button", "Copy Email"), ("push button", "Open Telegram"),
                     ("push button", "Copy Telegram"), ("label", "Kestrovan Virtual DJ Vocentra (Version 220621)")],
        "tab_to": ("push button", "Copy Email"),
    },
    "broadcast": {
        "menu": "VDJ Broadcast Options",
        "title": "VDJ Broadcast Settings.",
        "controls": [("label", "Press 'F1' at any time for keyboard command help."),
                     ("push button", "Select Broadcast Mode:"), ("combo box", "Select Broadcast Mode:"),
                     ("table column header", "Setting Name"), ("table column header", "Setting Value")],
        "list": "Setting Name",
        "tab_to": ("table", "Setting Name"),
        # The value picker of the first row (Down, Up: the first row selected), opened with Return.
        "child": {"keys": [("down", []), ("up", []), ("return", [])],
                  "title": "Select new setting value for broadcastDirectFormat", "list": "broadcastDirectFormat"},
    },
}
