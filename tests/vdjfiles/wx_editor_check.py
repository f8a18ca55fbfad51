"""The controller mapping editor's two windows through AT-SPI: the chooser's list and the editor's
text and table carry their names; Return opens the chosen mapper, Escape leaves the editor.

Usage: wx_editor_check.py <source dir> <program output> <screenshot>"""
import os
import subprocess
import sys
import time

source, log, screenshot = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402  (the AT-SPI walking of the wx smoke test)

tree.APP = "vdjfiles_wx_editor_app"
RETURN = 36
CHOOSER = "Select Controller configuration to edit."
EDITOR = "VDJ Controller Editor : Deck"


def main():
    failures = []
    if not tree.wait_for(lambda: tree.log_has(log, "CHOOSER OPEN"), 20):
        print("FAIL: the chooser did not open")
        return 1
    app = tree.find_app()
    if app is None:
        print("FAIL: the program is not in the accessibility tree")
        return 1
    if not tree.wait_for(lambda: tree.dialog(app, CHOOSER) is not None):
        failures.append("no window titled %r" % CHOOSER)
    else:
        chooser_nodes = tree.nodes(tree.dialog(app, CHOOSER))
        chooser = {(r, n) for r, n, _, _ in chooser_nodes}
        for role, name, _, depth in chooser_nodes:
            if role in tree.NAMED_ROLES and not name.strip():
                failures.append("unnamed %s in the chooser at depth %d" % (role, depth))
        # (GTK shows a single-column list as a table.)
        if ("table", CHOOSER) not in chooser:
            failures.append("the chooser's list is not named (%r)" % sorted(chooser))
        if ("table cell", "Deck") not in chooser:
            failures.append("the chooser does not offer Deck (%r)" % sorted(chooser))
        time.sleep(0.5)
        tree.key(RETURN)
    if not tree.wait_for(lambda: tree.dialog(app, EDITOR) is not None):
        failures.append("the editor did not open")
    else:
        time.sleep(0.5)
        subprocess.run(["import", "-window", "root", screenshot], check=False)
        nodes = tree.nodes(tree.dialog(app, EDITOR))
        present = {(r, n) for r, n, _, _ in nodes}
        for want in [("label", "Press 'F1' at any time for keyboard command help."), ("table", "Action"),
                     ("table column header", "Action"), ("table column header", "Value")]:
            if want not in present:
                failures.append("missing %s %r" % want)
        for role, name, _, depth in nodes:
            if role in tree.NAMED_ROLES and not name.strip():
                failures.append("unnamed %s at depth %d" % (role, depth))
        cells = {n for r, n, _, _ in nodes if r == "table cell"}
        if not {"PLAY", "play_pause", "CUE", "cue_button"} <= cells:
            failures.append("the table does not show the controls and actions (%r)" % sorted(cells))
        if failures:
            print("--- accessibility tree")
            for role, name, _, depth in nodes:
                print("  " * depth + "%s %r" % (role, name))
        tree.key(tree.ESCAPE)
    if not tree.wait_for(lambda: tree.log_has(log, "EDITOR CLOSED, FILE UNCHANGED"), 10):
        failures.append("Escape did not close the editor with the file unchanged")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
