#!/usr/bin/python3
"""End-to-end: a real JACK server (dummy driver), vdj-sim playing a VirtualDJ session onto a port
named Kestrovan, and the real vocentra program listening, speaking into its speech log.

Usage: run_session.py <vocentra> <vdj-sim> <source dir> <work dir>
Checks the transcript, that the device and mapper files exist while the program runs and are gone
after it, and that the preferences were saved. Every process it starts, it ends."""
import difflib
import os
import subprocess
import sys
import time

vocentra, vdjsim, source, work = sys.argv[1:5]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (Checks, make_home, environment, jack_log, server_name, start_jack, start_sim,  # noqa: E402
                        stop, stop_all, transcript, wait_for)

check = Checks()
procs = []

home, docs = make_home(work, source)
go = os.path.join(work, "go")
env = environment(home, work, server_name("e2e", work))
speech_log = env["VOCENTRA_SPEECH_LOG"]
with open(os.path.join(source, "tests", "e2e", "session.vdjsim")) as f:
    script_text = f.read()

try:
    jackd = start_jack(env, work)
    if not check(jackd is not None, "JACK server started"):
        print(jack_log(work))
        raise SystemExit(1)
    procs.append(jackd)
    sim = start_sim(vdjsim, script_text, go, env, work)
    check(sim is not None, "vdj-sim's port exists")
    if sim is None:
        raise SystemExit(1)
    procs.append(sim)

    prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                            stderr=subprocess.STDOUT)
    procs.append(prog)
    ready = wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 30)
    check(ready and prog.poll() is None, "the program started and said speech system ready.")
    if os.path.exists(os.path.join(os.path.dirname(vocentra), "vocentra-wx.so")):
        with open("/proc/%d/maps" % prog.pid) as f:
            maps = f.read()
        check(not any(name in maps for name in ("vocentra-wx", "libwx_", "libgtk-3")),
              "a headless run maps neither the window system's module nor wx nor GTK")
    device = os.path.join(docs, "Devices", "Kestrovan.xml")
    mapper = os.path.join(docs, "Mappers", "Kestrovan.xml")
    check(os.path.exists(device) and os.path.exists(mapper), "device and mapper files exist while it runs")

    open(go, "w").close()
    sim.wait(120)
    check(sim.returncode == 0, "vdj-sim played the whole session")
    # Its port went with it: the bus is gone, then VirtualDJ comes back on a new one.
    check(wait_for(lambda: "MIDI bus lost." in transcript(speech_log), 10), "the loss of the bus is spoken")
    go2 = os.path.join(work, "go2")
    with open(os.path.join(source, "tests", "e2e", "return.vdjsim")) as f:
        back = start_sim(vdjsim, f.read().replace("@GO2@", go2).replace("@NEVER@", os.path.join(work, "never")),
                         "", env, work)
    check(back is not None, "vdj-sim's port exists again")
    if back is None:
        raise SystemExit(1)
    procs.append(back)
    check(wait_for(lambda: "MIDI bus found again." in transcript(speech_log), 10), "the return of the bus is spoken")
    open(go2, "w").close()
    check(wait_for(lambda: any("Back on the bus" in line for line in transcript(speech_log)), 20),
          "a display after the return is spoken")
    time.sleep(1.0)
    stop(prog)
    check(prog.returncode == 0, "the program shut down normally on SIGTERM (status %s)" % prog.returncode)
    check(not os.path.exists(device) and not os.path.exists(mapper), "device and mapper files are gone")
    check(os.path.exists(os.path.join(docs, "Qantor.bin")), "the preferences were saved")

    lines = transcript(speech_log)
    print("transcript:")
    for line in lines:
        print("   ", repr(line))
    expected = [line.rstrip("\n") for line in open(os.path.join(source, "tests", "e2e", "expected.txt"), encoding="utf-8")
                if line.strip() and not line.startswith("#")]
    # Exactly the expected lines, in this order; only the cuts (single blanks) may come between them.
    spoken = [line for line in lines if line != " "]
    if not check(spoken == expected, "spoken: exactly the expected lines, in order"):
        print("\n".join(difflib.unified_diff(expected, spoken, "expected", "spoken", lineterm="")))
finally:
    stop_all(procs)

sys.exit(1 if check.failures else 0)
