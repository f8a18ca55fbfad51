#!/usr/bin/python3
"""The demo of the main job: Vocentra listening to a simulated VirtualDJ set and speaking it.

Usage: run_demo.py <vocentra> <vdj-sim> <source dir>
Runs with the wx backend when a display is reachable, else headless; speaks through the sound device
when there is one, else into a WAV file whose path it prints. Prints the transcript as it goes and
ends by itself when the set is over. Every process it starts, it ends (also on Ctrl-C or SIGTERM),
and its temporary home is removed."""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

vocentra, vdjsim, source = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (make_home, environment, jack_log, server_name, start_jack, start_sim, stop,  # noqa: E402
                        stop_all, transcript, wait_for)


def say(text):
    print("Vocentra demo: " + text, flush=True)


def display_reachable():
    """True when the X server named by DISPLAY accepts a connection."""
    name = os.environ.get("DISPLAY", "")
    host, _, rest = name.rpartition(":")
    number = rest.split(".")[0]
    if not name or not number.isdigit():
        return False
    try:
        if host in ("", "unix"):
            s = socket.socket(socket.AF_UNIX)
            s.settimeout(2)
            s.connect("/tmp/.X11-unix/X" + number)
        else:
            s = socket.create_connection((host, 6000 + int(number)), timeout=2)
        s.close()
        return True
    except OSError:
        return False


def pulse_socket():
    path = os.path.join(os.environ.get("XDG_RUNTIME_DIR", ""), "pulse", "native")
    return path if os.environ.get("XDG_RUNTIME_DIR") and os.path.exists(path) else None


def sound_device():
    if os.environ.get("PULSE_SERVER") or pulse_socket():
        return True
    try:
        return any(n.startswith("pcmC") and n.endswith("p") for n in os.listdir("/dev/snd"))
    except OSError:
        return False


def interrupted(signum, frame):
    raise KeyboardInterrupt


def main(work, procs):
    real_home = os.path.expanduser("~")
    home, docs = make_home(work, source)
    shutil.copytree(os.path.join(source, "tools", "demo", "VirtualDJ"), docs, dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns(".keep"))
    ui = "wx" if display_reachable() else "headless"
    env = environment(home, work, server_name("demo", source), ui=ui)
    env.pop("VOCENTRA_UI_LOG", None)
    env.pop("VOCENTRA_SOUND_CAPTURE", None)
    if ui == "wx":
        env.pop("VOCENTRA_UI", None)
        # The temporary home has no X authority file of its own.
        if "XAUTHORITY" not in env and os.path.exists(os.path.join(real_home, ".Xauthority")):
            env["XAUTHORITY"] = os.path.join(real_home, ".Xauthority")
        say("display %s: the program shows its window" % os.environ["DISPLAY"])
    else:
        say("no display: the program runs without a window")
    wav = None
    if sound_device():
        # The program's runtime folder is the temporary one: point it at the user's sound server.
        if "PULSE_SERVER" not in env and pulse_socket():
            env["PULSE_SERVER"] = "unix:" + pulse_socket()
        cookie = os.path.join(real_home, ".config", "pulse", "cookie")
        if "PULSE_COOKIE" not in env and os.path.exists(cookie):
            env["PULSE_COOKIE"] = cookie
        say("speaking through the sound device")
    else:
        build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(vocentra))))
        wav = os.path.join(build, "demo", "speech.wav")
        os.makedirs(os.path.dirname(wav), exist_ok=True)
        if os.path.exists(wav):
            os.remove(wav)
        env["VOCENTRA_SOUND_CAPTURE"] = wav
        say("no sound device: the speech goes into " + wav)
    speech_log = env["VOCENTRA_SPEECH_LOG"]
    with open(os.path.join(source, "tools", "demo", "session.vdjsim")) as f:
        script_text = f.read()

    jackd = start_jack(env, work)
    if jackd is None:
        say("the JACK server did not start:\n" + jack_log(work))
        return 1
    procs.append(jackd)
    go = os.path.join(work, "go")
    sim = start_sim(vdjsim, script_text, go, env, work)
    if sim is None:
        say("vdj-sim could not open its MIDI port")
        return 1
    procs.append(sim)
    out = os.path.join(work, "vocentra.out")
    prog = subprocess.Popen([vocentra], env=env, stdout=open(out, "w"), stderr=subprocess.STDOUT)
    procs.append(prog)

    printed = 0

    def show():
        nonlocal printed
        lines = transcript(speech_log)
        for line in lines[printed:]:
            if line.strip():
                print("  spoken: " + line, flush=True)
        printed = len(lines)
        return lines

    def follow(pred, timeout):
        return wait_for(lambda: (show(), pred())[1], timeout, 0.1)

    if not follow(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60) or \
            prog.poll() is not None:
        say("the program did not get ready:\n" + open(out).read())
        return 1
    say("VirtualDJ connects and starts its set")
    open(go, "w").close()
    follow(lambda: sim.poll() is not None or prog.poll() is not None, 600)
    if prog.poll() is not None:
        say("the program ended during the set (status %s):\n%s" % (prog.returncode, open(out).read()))
        return 1
    if sim.returncode != 0:
        say("vdj-sim stopped with status %s" % sim.returncode)
        return 1
    follow(lambda: False, 1.0)
    say("the set is over: closing Vocentra")
    stop(prog, timeout=30)
    show()
    if prog.returncode != 0:
        say("the program ended with status %s:\n%s" % (prog.returncode, open(out).read()))
        return 1
    if wav:
        say("the speech is in " + wav if os.path.exists(wav) else "no WAV file was written")
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)
    work = tempfile.mkdtemp(prefix="vocentra-demo-")
    procs = []
    status = 1
    try:
        status = main(work, procs)
    except KeyboardInterrupt:
        say("interrupted: stopping")
        status = 130
    finally:
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        stop_all(procs)
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)
