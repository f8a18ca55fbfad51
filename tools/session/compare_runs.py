#!/usr/bin/python3
"""Compares two work folders of headless_run.py, for a before/after proof that a change keeps what
the program says and writes.

Usage: compare_runs.py <work folder A> <work folder B>
Compares the spoken texts (speech.jsonl), the ui log (ui.jsonl, with each run's own folder names
replaced), the exit status, and every file of Documents/VirtualDJ after the run and of running/
(headless_run.py --snapshot) byte for byte. Prints one line per part; exits 0 when all are the same.
The machine identifier follows the program's folder: run both programs from the same folder.

A proof runs each build twice, copied in turn to one folder:
  headless_run.py --sim-script tests/e2e/session.vdjsim --snapshot <vocentra> <vdj-sim> . <work>/e2e
  headless_run.py --ui-script tools/session/main_window_commands.uiscript --snapshot ... <work>/menus
and compares the two e2e and the two menus folders."""
import filecmp
import json
import os
import re
import sys


def texts(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line)["text"] for line in f if line.strip()]


def ui_log(run):
    with open(os.path.join(run, "ui.jsonl"), "rb") as f:
        data = f.read()
    data = data.replace(os.path.abspath(run).encode(), b"<run>")
    return re.sub(rb"Programe Install folder: [^\\\"\n]*", b"Programe Install folder: <program>", data)


def files(folder):
    out = set()
    for root, _, names in os.walk(folder):
        out.update(os.path.relpath(os.path.join(root, n), folder) for n in names)
    return out


def main(a, b):
    same = True

    def say(ok, what):
        nonlocal same
        same = same and ok
        print(("same       " if ok else "DIFFERENT  ") + what)

    say(texts(os.path.join(a, "speech.jsonl")) == texts(os.path.join(b, "speech.jsonl")), "spoken texts")
    la, lb = ui_log(a), ui_log(b)
    say(la == lb, "ui log" if la == lb or sorted(la.split(b"\n")) != sorted(lb.split(b"\n"))
        else "ui log (the same lines in another order)")
    sa, sb = (open(os.path.join(r, "status")).read().strip() for r in (a, b))
    say(sa == sb, "exit status (%s, %s)" % (sa, sb))
    for sub in ("running", os.path.join("home", "Documents", "VirtualDJ")):
        fa, fb = files(os.path.join(a, sub)), files(os.path.join(b, sub))
        if fa != fb:
            say(False, "%s: files only on one side: %s" % (sub, sorted(fa ^ fb)))
        differ = [f for f in sorted(fa & fb)
                  if not filecmp.cmp(os.path.join(a, sub, f), os.path.join(b, sub, f), shallow=False)]
        say(not differ, "%s: %d files byte for byte%s" % (sub, len(fa & fb), (": " + ", ".join(differ)) if differ
                                                           else ""))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
