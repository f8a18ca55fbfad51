#!/usr/bin/python3
"""The program beside a window-system module it cannot use: it says why (naming the module beside
it, not the build's own), ends with status 1 as with no display, and has written nothing into
VirtualDJ's folder.

Usage: wx_module_test.py <vocentra> <source dir> <work dir>"""
import os
import shutil
import subprocess
import sys

vocentra, source, work = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import Checks, environment, make_home, server_name  # noqa: E402

check = Checks()


def snapshot(folder):
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                out[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return out


# (case, what is put beside the program as vocentra-wx.so, what the refusal says)
CASES = [
    ("not a shared object", lambda path: open(path, "w").write("not a module\n"), "could not be loaded"),
    ("another library", lambda path: shutil.copy(next(p for p in ("/lib/x86_64-linux-gnu/libz.so.1",
                                                                   "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                                                   "/lib/aarch64-linux-gnu/libz.so.1")
                                                      if os.path.exists(p)), path), "is of another build"),
]

shutil.rmtree(work, ignore_errors=True)
for n, (case, make, reason) in enumerate(CASES):
    folder = os.path.join(work, "case%d" % n)
    program = os.path.join(folder, "bin", "vocentra")
    os.makedirs(os.path.dirname(program))
    shutil.copy(vocentra, program)
    module = os.path.join(folder, "bin", "vocentra-wx.so")
    make(module)
    home, docs = make_home(os.path.join(folder, "user"), source)
    before = snapshot(docs)
    env = environment(home, folder, server_name("wx-module", folder), ui="")
    env.pop("VOCENTRA_UI")
    p = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    check(p.returncode == 1, "%s: the program ended with status 1 (got %s)" % (case, p.returncode))
    check("the window system cannot be started" in p.stderr, "%s: it said the window system cannot be started" % case)
    check(any(reason in line and module in line for line in p.stderr.splitlines()),
          "%s: it said why, naming the module beside it: %r" % (case, p.stderr))
    check(snapshot(docs) == before, "%s: nothing written into VirtualDJ's folder" % case)

sys.exit(1 if check.failures else 0)
