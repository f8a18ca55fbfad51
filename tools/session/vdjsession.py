"""Running the program against a simulated VirtualDJ: a private JACK server with the dummy driver
(on macOS CoreMIDI, with VOCENTRA_SESSION_MIDI_API=coremidi),
vdj-sim on a port named Kestrovan, and a temporary home holding a VirtualDJ documents folder.
Shared by the end-to-end test and the demo."""
import hashlib
import json
import os
import shutil
import signal
import socket
import subprocess
import time


def wait_for(pred, timeout, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


def speech_entries(path):
    """The entries of the speech log, in order; a last line still being written is left out."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.endswith("\n") and line.strip()]


def transcript(path):
    """The texts of the speech log, in order."""
    return [e["text"] for e in speech_entries(path)]


class Checks:
    """A check list: check(ok, what) prints each result as it goes, keeps the failed ones in
    failures, and returns ok."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def stop(p, sig=signal.SIGTERM, timeout=20):
    if p is not None and p.poll() is None:
        p.send_signal(sig)
        try:
            p.wait(timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def stop_all(procs):
    """Ends the processes, the last started first; the first is the JACK server, which takes SIGINT."""
    for p in reversed(procs):
        stop(p, signal.SIGINT if p is procs[0] else signal.SIGTERM)


# The folders of a VirtualDJ documents folder that the program and its editors write into.
DOCS_FOLDERS = ("Languages", "Mappers", "Devices", "Pads", "Sampler")


def make_home(work, source, folders=("Languages",)):
    """A temporary home with Documents/VirtualDJ (the given folders in it and a settings.xml)."""
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    docs = os.path.join(home, "Documents", "VirtualDJ")
    for name in folders:
        os.makedirs(os.path.join(docs, name))
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    shutil.copy(os.path.join(source, "data", "vdj", "settings-default.xml"), os.path.join(docs, "settings.xml"))
    return home, docs


def server_name(role, place):
    """A JACK server name of the caller's own that stays the same from run to run (role, and a short
    mark of the folder it runs for): a server that died uncleanly leaves its slot in JACK's registry,
    and only a server of the same name takes that slot back."""
    return "vc-%s-%s" % (role, hashlib.sha1(os.path.abspath(place).encode()).hexdigest()[:6])


# The MIDI transport of a session: "jack", a private JACK server with the dummy driver (Linux), or
# "coremidi" (macOS), which is always there, so no server is started.
MIDI_API = os.environ.get("VOCENTRA_SESSION_MIDI_API", "jack")


class NoServer:
    """Stands in for the JACK server where the transport needs none."""
    returncode = None

    def poll(self):
        return self.returncode

    def send_signal(self, sig):
        self.returncode = 0

    def wait(self, timeout=None):
        return self.returncode

    def kill(self):
        self.returncode = 0


def environment(home, work, server, ui="headless"):
    """The program's environment: the temporary home, JACK (the server name from server_name), the
    logs and a closed update port."""
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_RUNTIME_DIR": os.path.join(home, "run"),
        "JACK_DEFAULT_SERVER": server,
        "JACK_NO_START_SERVER": "1",
        "VOCENTRA_UI": ui,
        "VOCENTRA_MIDI_API": MIDI_API,
        "VOCENTRA_SPEECH_LOG": os.path.join(work, "speech.jsonl"),
        "VOCENTRA_UI_LOG": os.path.join(work, "ui.jsonl"),
        "VOCENTRA_UPDATE_URL": "https://127.0.0.1:%d/" % closed_port(),
    })
    for name in ("XDG_CONFIG_HOME", "VOCENTRA_UI_SCRIPT"):
        env.pop(name, None)
    return env


def can_realtime():
    """Whether this process may run threads at a real-time priority (JACK's own setting on a DJ's
    machine; a loaded test machine misses periods without it)."""
    return subprocess.run(["chrt", "-f", "1", "true"], capture_output=True).returncode == 0 \
        if shutil.which("chrt") else False


def start_jack(env, work, period=2048, rate=None, playback=0, realtime=False):
    """A JACK server with the dummy driver; None when it does not come up (jack_log(work) tells
    why). By default it carries only the MIDI bus: without audio ports the program cannot take it
    for a sound device and speak into the dummy driver instead of the machine's own output.
    playback > 0 gives it that many playback ports, so the program plays into it (the benches that
    listen to the program's output port). realtime: JACK's threads and its clients' process
    threads at a real-time priority (see can_realtime)."""
    if MIDI_API != "jack":
        return NoServer()
    p = subprocess.Popen(["jackd", "-n", env["JACK_DEFAULT_SERVER"], "--realtime" if realtime else "--no-realtime",
                          "-d", "dummy", "-P", str(playback),
                          "-C", "0", "-p", str(period)] + (["-r", str(rate)] if rate else []),
                         env=env, stdout=open(os.path.join(work, "jackd.log"), "w"), stderr=subprocess.STDOUT)
    up = wait_for(lambda: p.poll() is not None or
                  subprocess.run(["jack_lsp"], env=env, capture_output=True).returncode == 0, 15, 0.2)
    if not up or p.poll() is not None:
        stop(p, signal.SIGINT)
        return None
    return p


def jack_log(work):
    """What the JACK server printed (why it did not start, when it did not)."""
    try:
        with open(os.path.join(work, "jackd.log"), errors="replace") as f:
            text = f.read().strip()
    except OSError:
        text = ""
    return text or "(jackd printed nothing)"


def has_port(env, name):
    """Whether the JACK server lists a port whose full name holds name."""
    return name.encode() in subprocess.run(["jack_lsp"], env=env, capture_output=True).stdout


def start_sim(vdjsim, script_text, go_file, env, work, options=()):
    """vdj-sim playing the script (its @GO@ names the file that lets it start), with further command
    line options; None without a port."""
    script = os.path.join(work, "session.vdjsim")
    with open(script, "w") as f:
        f.write(script_text.replace("@GO@", go_file))
    if MIDI_API == "jack":
        p = subprocess.Popen([vdjsim, "--port-name", "Kestrovan", *options, script], env=env)
        port_open = lambda: has_port(env, "Kestrovan")  # noqa: E731
    else:
        ready = os.path.join(work, "sim-ready")
        if os.path.exists(ready):
            os.remove(ready)
        p = subprocess.Popen([vdjsim, "--api", MIDI_API, "--ready", ready, "--port-name", "Kestrovan", *options, script],
                             env=env)
        port_open = lambda: os.path.exists(ready)  # noqa: E731
    if not wait_for(port_open, 10):
        stop(p)
        return None
    return p
