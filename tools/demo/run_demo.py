#!/usr/bin/python3
"""The demo: Vocentra beside a simulated VirtualDJ set.

Usage: run_demo.py <source dir> <build dir> [session script]

Starts a private JACK server (dummy driver), vdj-sim with the demo session, and the real program on
a temporary home holding the demo VirtualDJ documents folder; prints every text the program speaks
as it goes. With a reachable display the program shows its windows, else it runs headless; with a
sound device it speaks aloud, else into a WAV file whose path is printed. Ends every process it
starts, also on Ctrl-C."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

source, build = sys.argv[1], sys.argv[2]
session = sys.argv[3] if len(sys.argv) > 3 else os.path.join(source, "tools", "demo", "session.vdjsim")
vocentra = os.path.join(build, "src", "app", "vocentra")
vdjsim = os.path.join(build, "tools", "vdj-sim", "vdj-sim")
procs = []


def say(text):
    print("vocentra demo: " + text, flush=True)


def display_reachable():
    name = os.environ.get("DISPLAY", "")
    if not name or ":" not in name:
        return False
    host, _, rest = name.rpartition(":")
    number = rest.split(".")[0]
    if not number.isdigit():
        return False
    try:
        if host in ("", "unix"):
            s = socket.socket(socket.AF_UNIX)
            s.connect("/tmp/.X11-unix/X" + number)
        else:
            s = socket.create_connection((host, 6000 + int(number)), timeout=2)
        s.close()
        return True
    except OSError:
        return False


def sound_device():
    if os.environ.get("PULSE_SERVER"):
        return True
    run = os.environ.get("XDG_RUNTIME_DIR", "")
    if run and (os.path.exists(os.path.join(run, "pulse", "native")) or
                os.path.exists(os.path.join(run, "pipewire-0"))):
        return True
    try:
        return any(n.startswith("pcmC") and n.endswith("p") for n in os.listdir("/dev/snd"))
    except OSError:
        return False


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def jack_ports(env):
    r = subprocess.run(["jack_lsp"], env=env, capture_output=True)
    return r.stdout if r.returncode == 0 else None


def wait_for(pred, timeout, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


class Transcript:
    """Follows the speech log and prints each new text once."""

    def __init__(self, path):
        self.path, self.offset, self.texts = path, 0, []

    def poll(self):
        if not os.path.exists(self.path):
            return
        with open(self.path, encoding="utf-8") as f:
            f.seek(self.offset)
            while True:
                line = f.readline()
                if not line.endswith("\n"):
                    break
                self.offset = f.tell()
                text = json.loads(line)["text"]
                self.texts.append(text)
                if text.strip():
                    print("  " + text, flush=True)


def stop(p, sig=signal.SIGTERM, timeout=20):
    if p.poll() is None:
        p.send_signal(sig)
        try:
            p.wait(timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def interrupted(signum, frame):
    raise KeyboardInterrupt


def main():
    for exe in (vocentra, vdjsim):
        if not os.access(exe, os.X_OK):
            say("%s is missing: build first (scripts/build build)" % exe)
            return 1
    if shutil.which("jackd") is None:
        say("jackd is missing: run scripts/install-deps")
        return 1

    work = tempfile.mkdtemp(prefix="vocentra-demo-")
    try:
        return run(work)
    finally:
        for p in reversed(procs):
            stop(p, signal.SIGINT if p is procs[0] else signal.SIGTERM)
        shutil.rmtree(work, ignore_errors=True)


def run(work):
    real_home = os.path.expanduser("~")
    home = os.path.join(work, "home")
    docs = os.path.join(home, "Documents", "VirtualDJ")
    shutil.copytree(os.path.join(source, "data", "demo", "VirtualDJ"), docs, ignore=shutil.ignore_patterns(".keep"))
    os.makedirs(os.path.join(docs, "Languages"), exist_ok=True)
    go = os.path.join(work, "go")
    script = os.path.join(work, "session.vdjsim")
    with open(session, encoding="utf-8") as f:
        text = f.read().replace("@GO@", go)
    with open(script, "w", encoding="utf-8") as f:
        f.write(text)

    server = "vocentra-demo-%d" % os.getpid()
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "JACK_DEFAULT_SERVER": server,
        "JACK_NO_START_SERVER": "1",
        "VOCENTRA_MIDI_API": "jack",
        "VOCENTRA_SPEECH_LOG": os.path.join(work, "speech.jsonl"),
        "VOCENTRA_UPDATE_URL": "https://127.0.0.1:%d/" % closed_port(),
    })
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "VOCENTRA_UI_SCRIPT", "VOCENTRA_UI_LOG", "VOCENTRA_SOUND_CAPTURE"):
        env.pop(name, None)

    if display_reachable():
        say("display %s: the program shows its windows" % os.environ["DISPLAY"])
        env.pop("VOCENTRA_UI", None)
        # The temporary home has no X authority or sound server cookie of its own.
        if "XAUTHORITY" not in env and os.path.exists(os.path.join(real_home, ".Xauthority")):
            env["XAUTHORITY"] = os.path.join(real_home, ".Xauthority")
    else:
        say("no display: the program runs headless")
        env["VOCENTRA_UI"] = "headless"
    wav = None
    if sound_device():
        say("speaking through the sound device")
        cookie = os.path.join(real_home, ".config", "pulse", "cookie")
        if "PULSE_COOKIE" not in env and os.path.exists(cookie):
            env["PULSE_COOKIE"] = cookie
        pulse = os.path.join(os.environ.get("XDG_RUNTIME_DIR", ""), "pulse", "native")
        if "PULSE_SERVER" not in env and os.path.exists(pulse):
            env["PULSE_SERVER"] = "unix:" + pulse
    else:
        os.makedirs(os.path.join(build, "demo"), exist_ok=True)
        wav = os.path.abspath(os.path.join(build, "demo", "speech.wav"))
        if os.path.exists(wav):
            os.remove(wav)
        env["VOCENTRA_SOUND_CAPTURE"] = wav
        say("no sound device: the speech goes into " + wav)
    # A runtime folder of its own, so the demo never meets a Vocentra the user has running.
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "run")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

    jackd_log = os.path.join(work, "jackd.log")
    # The server carries only the MIDI bus: without audio ports the program cannot take it for a sound
    # device and speak into the dummy driver instead of the machine's own output.
    procs.append(subprocess.Popen(["jackd", "-n", server, "--no-realtime", "-d", "dummy", "-P", "0", "-C", "0",
                                   "-p", "2048"], env=env,
                                  stdout=open(jackd_log, "w"), stderr=subprocess.STDOUT))
    if not wait_for(lambda: jack_ports(env) is not None or procs[0].poll() is not None, 15, 0.2) or \
            procs[0].poll() is not None:
        say("the JACK server did not start:\n" + open(jackd_log).read())
        return 1

    sim = subprocess.Popen([vdjsim, "--port-name", "Kestrovan", script], env=env)
    procs.append(sim)
    if not wait_for(lambda: b"Kestrovan" in (jack_ports(env) or b""), 10):
        say("vdj-sim's MIDI port did not appear")
        return 1

    say("starting Vocentra")
    out_path = os.path.join(work, "vocentra.out")
    prog = subprocess.Popen([vocentra], env=env, stdout=open(out_path, "w"), stderr=subprocess.STDOUT)
    procs.append(prog)
    transcript = Transcript(env["VOCENTRA_SPEECH_LOG"])

    def follow(pred, timeout):
        return wait_for(lambda: (transcript.poll(), pred())[1], timeout)

    if not follow(lambda: "speech system ready." in transcript.texts or prog.poll() is not None, 60) or \
            prog.poll() is not None:
        say("the program did not get ready:\n" + open(out_path).read())
        return 1

    say("VirtualDJ connects and the set begins")
    open(go, "w").close()
    follow(lambda: sim.poll() is not None or prog.poll() is not None, 300)
    if prog.poll() is not None:
        say("the program ended during the session (status %s):\n%s" % (prog.returncode, open(out_path).read()))
        return 1
    if sim.returncode != 0:
        say("vdj-sim stopped (status %s)" % sim.returncode)
        return 1
    follow(lambda: False, 1.0)
    say("the session is over: closing Vocentra")
    prog.send_signal(signal.SIGTERM)
    if not follow(lambda: prog.poll() is not None, 30):
        say("the program did not close in time")
        return 1
    transcript.poll()
    if prog.returncode != 0:
        say("the program ended with status %s:\n%s" % (prog.returncode, open(out_path).read()))
        return 1
    if wav:
        say("the speech is in %s" % wav if os.path.exists(wav) else "no WAV file was written")
    say("done: %d texts spoken" % sum(1 for t in transcript.texts if t.strip()))
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        say("interrupted")
        sys.exit(130)
