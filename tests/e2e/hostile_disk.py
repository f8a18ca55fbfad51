#!/usr/bin/python3
"""The real program on a disk that turns hostile, over a real JACK server with vdj-sim holding the
Kestrovan port open:

1. a file size limit put on the running program just before a quick selection: the program's own
   handling of the limit (no SIG_IGN set for it here) makes the writes fail, the quick selection
   says so and the program goes on to a normal end;
2. the program as pid 1 of a pid namespace of its own, as in a sandbox, with the temporaries a
   killed earlier run (also pid 1) left beside the files it writes: they are removed at the start
   and no save fails on them.

Usage: hostile_disk.py <vocentra> <vdj-sim> <source dir> <work dir>
       hostile_disk.py --pid-namespace <program>   (runs program as pid 1 of a new pid namespace,
                                                    passing it SIGTERM; used by check 2)"""
import ctypes
import os
import signal
import subprocess
import sys
import time

CLONE_NEWPID = 0x20000000
CLONE_NEWUSER = 0x10000000


def as_pid_one(program):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWPID) != 0 and libc.unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0:
        sys.exit(77)
    child = os.fork()
    if child == 0:
        os.execv(program, [program])
    signal.signal(signal.SIGTERM, lambda *_: os.kill(child, signal.SIGTERM))
    _, status = os.waitpid(child, 0)
    sys.exit(os.waitstatus_to_exitcode(status) % 256)


if len(sys.argv) == 3 and sys.argv[1] == "--pid-namespace":
    as_pid_one(sys.argv[2])

vocentra, vdjsim, source, work = sys.argv[1:5]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (DOCS_FOLDERS, Checks, environment, jack_log, make_home, server_name, start_jack,  # noqa: E402
                        start_sim, stop_all, transcript, wait_for)

check = Checks()
HOLD = "wait-file @STOP@\n"
NOT_RENEWED = "were not renewed, so Virtual DJ keeps the old ones"
NOT_SAVED = "Could not save Virtual DJ's settings file"


def run(name, command, ui_script, before_start=None, when_ready=None, term_after=None):
    """One run in work/name; returns (exit status or None, transcript, docs folder)."""
    place = os.path.join(work, name)
    home, docs = make_home(place, source, DOCS_FOLDERS)
    env = environment(home, place, server_name("hostile-disk-" + name, place))
    script = os.path.join(place, "ui.script")
    with open(script, "w") as f:
        f.write(ui_script)
    env["VOCENTRA_UI_SCRIPT"] = script
    if before_start:
        before_start(docs)
    stop_file = os.path.join(place, "stop")
    procs, status = [], None
    try:
        jackd = start_jack(env, place)
        if jackd is None:
            print(jack_log(place))
            return None, [], docs
        procs.append(jackd)
        sim = start_sim(vdjsim, HOLD.replace("@STOP@", stop_file), os.path.join(place, "go"), env, place)
        if sim is None:
            return None, [], docs
        procs.append(sim)
        prog = subprocess.Popen(command, env=env, stdout=open(os.path.join(place, "vocentra.out"), "w"),
                                stderr=subprocess.STDOUT)
        procs.append(prog)
        log = env["VOCENTRA_SPEECH_LOG"]
        if wait_for(lambda: "speech system ready." in transcript(log) or prog.poll() is not None, 60):
            if prog.poll() is None and when_ready:
                when_ready(prog)
            if prog.poll() is None and term_after is not None:
                time.sleep(term_after)
                prog.send_signal(signal.SIGTERM)
        try:
            status = prog.wait(60)
        except subprocess.TimeoutExpired:
            status = None
        return status, transcript(log), docs
    finally:
        open(stop_file, "w").close()
        stop_all(procs)


def said(texts, part):
    return any(part in t for t in texts)


# ---- 1. a file size limit during a quick selection ----
# The wait gives the limit time to be set once the program is ready; then the pad page quick
# selection changes slot 3 (its VirtualDJ files are written again), and the main window closes.
QUICK_SELECTION = ("wait 3000\nmenu 128\nset 423 3\nkey 13\nset 563 dmx\nkey 13\nkey 27\nwait 500\nclose\n")


def limit_writes(prog):
    subprocess.run(["prlimit", "--pid", str(prog.pid), "--fsize=1024:unlimited"], check=True)


status, said_texts, _ = run("size-limit", [vocentra], QUICK_SELECTION, when_ready=limit_writes)
check(status == 0, "under a file size limit the program ends normally (status %s; a signal shows as < 0)" % status)
check(said(said_texts, NOT_RENEWED), "the failed quick selection is spoken")
check(said(said_texts, "closing speech system."), "the set went on to the normal shutdown")

# ---- 2. pid 1 of a pid namespace, with a killed pid-1 run's temporaries ----
LEFT = [os.path.join(folder, name + suffix)
        for folder, name in (("", "settings.xml"), ("Devices", "Kestrovan.xml"), ("Mappers", "Kestrovan.xml"),
                             ("Mappers", "KEYBOARD - AccessKeys.xml"))
        for suffix in [".tmp1_%d" % n for n in range(12)] + [".tmp1_0123456789abcdef_0"]]


def leave_temporaries(docs):
    for path in LEFT:
        with open(os.path.join(docs, path), "w") as f:
            f.write("half a save")


probe = subprocess.run([sys.executable, os.path.abspath(__file__), "--pid-namespace", "/bin/true"])
if probe.returncode == 77:
    print("skip no pid namespace can be made here")
else:
    status, said_texts, docs = run("pid-one", [sys.executable, os.path.abspath(__file__), "--pid-namespace", vocentra],
                                   "wait 1500\nclose\n", before_start=leave_temporaries)
    check(status == 0, "as pid 1 the program starts and ends normally (status %s)" % status)
    check(not said(said_texts, NOT_SAVED) and not said(said_texts, "Cannot create"),
          "no save failed on the temporaries the killed run left")
    left = [p for p in LEFT if os.path.exists(os.path.join(docs, p))]
    check(not left, "the killed run's temporaries were removed at the start: %s left" % len(left))

if check.failures:
    print("%d check(s) failed" % len(check.failures))
    for name in ("size-limit", "pid-one"):
        out = os.path.join(work, name, "vocentra.out")
        if os.path.exists(out):
            print("---- %s output:\n%s" % (name, open(out).read()[-3000:]))
    sys.exit(1)
