"""The broadcast settings window and its value picker through AT-SPI: every control is named, the
stored password never shows, the picker opens from the list, and the password's input box is a
password field. Nothing is edited, so settings.xml must be as it was.

Usage: wx_check.py <sample program> <source dir> <output folder>
Runs under Xvfb and a private D-Bus session (wx_check.sh). Keeps the screenshot as
<output folder>/broadcast_wx.png. Every process it starts, it ends."""
import os
import shutil
import signal
import subprocess
import sys
import time

program, source, out = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tests", "ui"))
import wx_smoke_check as tree  # noqa: E402  (the AT-SPI walking of the wx smoke test)

tree.APP = os.path.basename(program)
RETURN, ESCAPE = 36, 9
WINDOW = "VDJ Broadcast Settings."
PICKER = "Select new setting value for ServerConfig."
EXPECTED = [
    ("frame", WINDOW),
    ("label", "Press 'F1' at any time for keyboard command help."),
    ("push button", "Select Broadcast Mode:"),
    ("combo box", "Select Broadcast Mode:"),
    ("table", "Setting Name"),
    ("table column header", "Setting Name"),
    ("table column header", "Setting Value"),
]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def named_nodes(node):
    return [(r, n) for r, n, _, _ in tree.nodes(node)]


def unnamed(node, where):
    for role, name, _, depth in tree.nodes(node):
        if role in tree.NAMED_ROLES and not name.strip():
            failures.append("%s: an unnamed %s at depth %d" % (where, role, depth))


def frame_starting(app, prefix):
    for role, name, node, _ in tree.nodes(app):
        if role == "frame" and name.startswith(prefix):
            return node
    return None


def select_row(window, row):
    for role, _, node, _ in tree.nodes(window):
        if role == "table":
            table = node.queryTable()
            for r in range(table.nRows):
                if r != row and table.isRowSelected(r):
                    table.removeRowSelection(r)
            table.addRowSelection(row)
            return tree.wait_for(lambda: table.isRowSelected(row), 5)
    return False


def has_password_field(node):
    return any(r == "password text" for r, _ in named_nodes(node))


def log_has(path, line):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return any(l.rstrip("\n") == line for l in f)
    except OSError:
        return False


def main(log):
    app = tree.find_app()
    if not check(app is not None, "the program is in the accessibility tree"):
        return
    tree.wait_for(lambda: tree.frame(app, "Broadcast Sample") is not None)
    check(tree.press("menu item", "VDJ Broadcast Options"), "menu item 144 can be chosen")
    if not check(tree.wait_for(lambda: tree.frame(app, WINDOW) is not None), "window 532 opened"):
        return
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", os.path.join(out, "broadcast_wx.png")], check=False)
    window = tree.frame(app, WINDOW)
    present = set(named_nodes(window))
    for want in EXPECTED:
        check(want in present, "window 532 has a %s named %r" % want)
    unnamed(window, "window 532")
    check(not any("secret" in n for _, n in named_nodes(window)), "the stored password shows nowhere")

    # Return on the mode box moves to the list; Return on the first row opens the picker.
    tree.key(RETURN)
    check(select_row(window, 0), "the first row can be selected")
    tree.key(RETURN)
    if check(tree.wait_for(lambda: frame_starting(app, PICKER) is not None), "the picker opened"):
        picker = frame_starting(app, PICKER)
        check(any(n == "ServerConfig" for r, n in named_nodes(picker) if r in ("list", "table")),
              "the picker's list is named")
        check(any("default" in n for _, n in named_nodes(picker)), "the picker lists the configuration default")
        unnamed(picker, "window 653")
        tree.key(ESCAPE)
        check(tree.wait_for(lambda: frame_starting(app, PICKER) is None, 5), "Escape closed the picker")

    # The password row: its input box is a password field.
    window = tree.frame(app, WINDOW)
    check(window is not None and select_row(window, 4), "the password row can be selected")
    tree.key(RETURN)
    if check(tree.wait_for(lambda: has_password_field(app), 10), "the password's input box has a password field"):
        tree.key(ESCAPE)
        check(tree.wait_for(lambda: not has_password_field(app), 5), "Escape closed the input box")
    tree.key(ESCAPE)
    check(tree.wait_for(lambda: log_has(log, "PANEL CLOSED"), 10), "Escape closed window 532 without a question")


def run():
    work = os.path.join(out, "broadcast_wx")
    shutil.rmtree(work, ignore_errors=True)
    vdj = os.path.join(work, "VirtualDJ")
    os.makedirs(vdj)
    with open(os.path.join(source, "tests", "broadcast", "fixtures", "settings-servers.xml"), encoding="utf-8") as f:
        text = f.read().replace('bitrate="128" />', 'bitrate="128" password="secret" />', 1)
    settings = os.path.join(vdj, "settings.xml")
    with open(settings, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    log = os.path.join(out, "broadcast_wx.out")
    prog = subprocess.Popen([program, vdj], stdout=open(log, "w"), stderr=subprocess.STDOUT)
    try:
        if check(tree.wait_for(lambda: log_has(log, "READY"), 20), "the program got ready"):
            main(log)
        with open(settings, encoding="utf-8", newline="") as f:
            check(f.read() == text, "settings.xml is unchanged")
        if failures:
            app = tree.find_app(2)
            if app is not None:
                print("--- accessibility tree")
                for role, name, _, depth in tree.nodes(app):
                    print("  " * depth + "%s %r" % (role, name))
    finally:
        prog.send_signal(signal.SIGTERM)
        try:
            prog.wait(20)
        except subprocess.TimeoutExpired:
            failures.append("the program did not end on SIGTERM")
            prog.kill()
            prog.wait()
    check(log_has(log, "CLOSED"), "the program closed in order")
    for f in failures:
        print("FAIL:", f)
    if failures:
        with open(log, errors="replace") as f:
            print("--- program output")
            print("".join(l for l in f.readlines()[:50] if "Gtk-CRITICAL" not in l))
    return 1 if failures else 0


sys.exit(run())
