#!/usr/bin/python3
"""The demo of the main job: Vocentra listening to a simulated VirtualDJ set and speaking it.

Usage: run_demo.py <vocentra> <vdj-sim> <source dir>
Runs with the wx backend when a display is reachable, else headless; speaks through the sound device
when there is one, else into a WAV file whose path it prints. Prints the transcript as it goes and
ends by itself when the set is over."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

vocentra, vdjsim, source = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import make_home, environment, start_jack, start_sim, stop, transcript, wait_for  # noqa: E402


def display_reachable():
    if not os.environ.get("DISPLAY"):
        return False
    try:
        return subprocess.run(["xdpyinfo"], capture_output=True, timeout=5).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        # No xdpyinfo: trust DISPLAY.
        return True


work = tempfile.mkdtemp(prefix="vocentra-demo-")
home, docs = make_home(work, source)
shutil.copytree(os.path.join(source, "data", "demo", "VirtualDJ"), docs, dirs_exist_ok=True)
ui = "wx" if display_reachable() else "headless"
env = environment(home, work, ui=ui)
if ui == "wx":
    env.pop("VOCENTRA_UI", None)
wav = os.path.join(work, "speech.wav")
env["VOCENTRA_SOUND_CAPTURE"] = wav
speech_log = env["VOCENTRA_SPEECH_LOG"]
with open(os.path.join(source, "data", "demo", "session.vdjsim")) as f:
    script_text = f.read()

shown = "with its window" if ui == "wx" else "no display: without a window"
print("Vocentra demo: a simulated VirtualDJ set (%s). Working folder: %s" % (shown, work), flush=True)
procs = []
status = 1
try:
    jackd = start_jack(env, work)
    if jackd is None:
        sys.exit("demo: the JACK server did not start (see %s/jackd.log)" % work)
    procs.append(jackd)
    go = os.path.join(work, "go")
    sim = start_sim(vdjsim, script_text, go, env, work)
    if sim is None:
        sys.exit("demo: vdj-sim could not open its MIDI port")
    procs.append(sim)
    prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                            stderr=subprocess.STDOUT)
    procs.append(prog)

    printed = 0

    def show():
        global printed
        lines = transcript(speech_log)
        for line in lines[printed:]:
            if line.strip():
                print("  spoken: " + line, flush=True)
        printed = len(lines)

    if not wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60):
        sys.exit("demo: the program did not get ready (see %s/vocentra.out)" % work)
    show()
    if prog.poll() is not None:
        sys.exit("demo: the program ended early (see %s/vocentra.out)" % work)
    print("VirtualDJ starts its set now.", flush=True)
    open(go, "w").close()
    while sim.poll() is None:
        show()
        time.sleep(0.2)
    time.sleep(1.0)
    show()
    print("The set is over: closing Vocentra.", flush=True)
    stop(prog)
    show()
    status = prog.returncode
    if os.path.exists(wav) and os.path.getsize(wav) > 44:
        print("No sound device here: the speech was written to %s" % wav, flush=True)
finally:
    for p in reversed(procs):
        stop(p, signal.SIGTERM if p is not procs[0] else signal.SIGINT)
sys.exit(status)
