"""The sampler's windows through AT-SPI: the bank editor, the bank chooser over it and the quick
selection of banks name their controls; O opens the chooser, Return there opens the bank, Escape
leaves the editor; F1 in the quick selection opens its help, left open for the SIGTERM that ends
the program.

Usage: wx_windows_check.py <source dir> <program output> <screenshot>"""
import os
import subprocess
import sys
import time

source, log, screenshot = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402  (the AT-SPI walking of the wx smoke test)

tree.APP = "sampler_wx_windows_app"
KEY_O, RETURN, DOWN, F1 = 32, 36, 116, 67
EDITOR = "Samplebank Editor"
CHOOSER = "Select sample Bank to Open"
QUICK = "Quick Select Sampler Bank Manager"
HINT = ("label", "Press 'F1' at any time for keyboard command help.")
failures = []


def window_nodes(app, title):
    if not tree.wait_for(lambda: tree.dialog(app, title) is not None):
        failures.append("no window titled %r" % title)
        return None
    time.sleep(0.5)
    nodes = tree.nodes(tree.dialog(app, title))
    for role, name, _, depth in nodes:
        if role in tree.NAMED_ROLES and not name.strip():
            failures.append("unnamed %s in %r at depth %d" % (role, title, depth))
    return nodes


def expect(nodes, title, wanted):
    present = {(r, n) for r, n, _, _ in nodes}
    for want in wanted:
        if want not in present:
            failures.append("%r lacks %s %r" % ((title,) + want))


def dump(nodes):
    for role, name, _, depth in nodes:
        print("  " * depth + "%s %r" % (role, name))


def main():
    if not tree.wait_for(lambda: tree.log_has(log, "EDITOR OPEN"), 20):
        print("FAIL: the editor did not open")
        return 1
    app = tree.find_app()
    if app is None:
        print("FAIL: the program is not in the accessibility tree")
        return 1
    nodes = window_nodes(app, EDITOR)
    if nodes is not None:
        expect(nodes, EDITOR, [HINT, ("table", EDITOR), ("table column header", "Slot"),
                               ("table column header", "Sample name"), ("table column header", "Status")])
        tree.key(KEY_O)
    nodes = window_nodes(app, CHOOSER)
    if nodes is not None:
        # (GTK shows a single-column list as a table.)
        expect(nodes, CHOOSER, [("table", CHOOSER), ("table cell", "MyBank : (1 Samples)")])
        tree.key(DOWN)
        tree.key(RETURN)
    if tree.wait_for(lambda: tree.dialog(app, CHOOSER) is None, 5):
        title = EDITOR + ": MyBank"
        nodes = window_nodes(app, title)
        if nodes is not None:
            cells = {n for r, n, _, _ in nodes if r == "table cell"}
            if not {"1", "Horn", "Available"} <= cells:
                failures.append("the editor does not show the opened bank (%r)" % sorted(cells))
                dump(nodes)
            subprocess.run(["import", "-window", "root", screenshot], check=False)
            tree.key(tree.ESCAPE)
    else:
        failures.append("Return did not close the chooser")
    if not tree.wait_for(lambda: tree.log_has(log, "QUICK SELECT OPEN"), 10):
        failures.append("the quick selection did not open")
    else:
        nodes = window_nodes(app, QUICK)
        if nodes is not None:
            expect(nodes, QUICK, [HINT, ("table", QUICK), ("table column header", "Key"),
                                  ("table column header", "Sampler Bank"), ("table cell", "AUDIO FX")])
            tree.key(F1)
            nodes = window_nodes(app, "Help")
            if nodes is not None:
                expect(nodes, "Help", [("push button", "OK")])
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
