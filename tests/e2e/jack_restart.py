#!/usr/bin/python3
"""The JACK server restarted again and again under the running program (headless): each time the
server dies under a connected bus, the loss must be spoken, and once the server and VirtualDJ
(vdj-sim) are back, a display sent after the return must be spoken; at the end, the server stopped
once more, one SIGTERM must end the program in order, its preferences saved. A client of a dead
server goes on listing the old ports, and its close can block inside the JACK library: the program
once stayed deaf, and deaf to SIGTERM.

Usage: jack_restart.py <vocentra> <vdj-sim> <source dir> <work dir> [restarts]
Every process it starts, it ends."""
import os
import shutil
import signal
import subprocess
import sys
import time

vocentra, vdjsim, source, work = sys.argv[1:5]
restarts = int(sys.argv[5]) if len(sys.argv) > 5 else 30
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (Checks, environment, jack_log, make_home, server_name, start_jack, start_sim,  # noqa: E402
                        stop, stop_all, transcript, wait_for)

check = Checks()
procs = []  # the JACK server, then the sender
prog = None
home, docs = make_home(work, source)
env = environment(home, work, server_name("jack-restart", work))
# In a sanitizer build the stand-in is instrumented too; a report inside its JACK callback would
# end it, and its findings are not this test's subject.
sim_env = dict(env, TSAN_OPTIONS="report_bugs=0")
speech_log = env["VOCENTRA_SPEECH_LOG"]
LOST, FOUND = "MIDI bus lost.", "MIDI bus found again."

# Each sender sends its one text once the harness says the program is connected again, and holds
# its port until it is ended. The first one opens the device first, as VirtualDJ does; the program
# stays connected to VirtualDJ while the bus is away.
CONNECT = """sysex F0 21 3F 11 01 F7
wait 3000
"""
SIM_SCRIPT = """wait-file @GO@
{connect}display F0213F110300 400 #Round {round} on the bus
wait-file {never}
"""


def sim_for(round_no):
    go = os.path.join(work, "go%d" % round_no)
    text = SIM_SCRIPT.format(connect=CONNECT if round_no == 0 else "", round=round_no, never=os.path.join(work, "never"))
    return start_sim(vdjsim, text, go, sim_env, work), go


def count(text):
    return transcript(speech_log).count(text)


def spoke_round(round_no):
    return any("Round %d on the bus" % round_no in line for line in transcript(speech_log))


def fail_out(what):
    check(False, what)
    if prog is not None and prog.poll() is None and shutil.which("gdb"):
        # Where it is stuck, when it is.
        try:
            subprocess.run(["gdb", "-p", str(prog.pid), "-batch", "-ex", "thread apply all bt"], timeout=60)
        except subprocess.TimeoutExpired:
            pass
    print("the program's output:")
    try:
        print(open(os.path.join(work, "vocentra.out"), errors="replace").read()[-4000:])
    except OSError:
        pass
    raise SystemExit(1)


try:
    jackd = start_jack(env, work)
    if not check(jackd is not None, "JACK server started"):
        print(jack_log(work))
        raise SystemExit(1)
    procs.append(jackd)
    sim, go = sim_for(0)
    if not check(sim is not None, "vdj-sim's port exists"):
        raise SystemExit(1)
    procs.append(sim)
    prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                            stderr=subprocess.STDOUT)
    ready = wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 30)
    if not check(ready and prog.poll() is None, "the program started and said speech system ready."):
        fail_out("the program did not start")
    open(go, "w").close()
    if not check(wait_for(lambda: spoke_round(0), 15), "the first display is spoken"):
        fail_out("no speech before the first restart")

    began = time.time()
    for n in range(1, restarts + 1):
        lost_before, found_before = count(LOST), count(FOUND)
        # The server goes while the program is connected to it; its sender dies with it.
        stop(jackd, signal.SIGINT)
        stop(sim)
        if not wait_for(lambda: count(LOST) > lost_before, 10):
            fail_out("restart %d: the loss of the bus is spoken" % n)
        jackd = start_jack(env, work)
        if jackd is None:
            print(jack_log(work))
            fail_out("restart %d: the JACK server started again" % n)
        procs[0] = jackd
        sim, go = sim_for(n)
        if sim is None:
            fail_out("restart %d: vdj-sim's port exists again" % n)
        procs[1] = sim
        if not wait_for(lambda: count(FOUND) > found_before, 10):
            fail_out("restart %d: the return of the bus is spoken" % n)
        open(go, "w").close()
        if not wait_for(lambda: spoke_round(n), 10):
            fail_out("restart %d: a display after the return is spoken" % n)
        if prog.poll() is not None:
            fail_out("restart %d: the program still runs" % n)
    check(True, "%d restarts: each loss spoken, speech back after each (%.1f s)" % (restarts, time.time() - began))

    # The close request comes just after the server went again, before the program can have
    # looked: the shutdown's close meets the client of a dead server.
    stop(jackd, signal.SIGINT)
    prog.send_signal(signal.SIGTERM)
    try:
        prog.wait(15)
    except subprocess.TimeoutExpired:
        pass
    check(prog.returncode == 0, "one SIGTERM ended the program within 15 s (status %s)" % prog.returncode)
    check("closing speech system." in transcript(speech_log), "the shutdown ran in order")
    check(os.path.exists(os.path.join(docs, "Qantor.bin")), "the preferences were saved")
    check(not os.path.exists(os.path.join(docs, "Devices", "Kestrovan.xml")), "the device file is gone")
finally:
    open(os.path.join(work, "never"), "w").close()
    stop_all(procs + ([prog] if prog is not None else []))

sys.exit(1 if check.failures else 0)
