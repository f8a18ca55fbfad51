#!/usr/bin/python3
"""The demo of the main job: Vocentra listening to a simulated VirtualDJ set and speaking it.

Usage: run_demo.py <vocentra> <vdj-sim> <source dir>
Runs with the wx backend when a display is reachable, else headless; speaks through the sound device
when there is one, else into a WAV file whose path it prints. Prints the transcript as it goes and
ends by itself when the set is over, and fails when an announcement was cut off by the next one
(the speech log marks such cuts). With a window, the program runs under a session bus of its own.
When the program does not get ready, it prints the box it stopped at and its last output lines.
Every process it starts, it ends (also on Ctrl-C or SIGTERM), and its temporary home is removed."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

vocentra, vdjsim, source = sys.argv[1:4]
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (make_home, environment, jack_log, server_name, speech_entries, start_jack,  # noqa: E402
                        start_sim, stop, stop_all, transcript, wait_for)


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


class OwnBusProgram:
    """The program under a session bus of its own (dbus-run-session, as the GUI tests run it), so
    the accessibility bus it starts (at-spi-bus-launcher, at-spi2-registryd) is its own too. All of
    it is one process group: signals go to the program, and what is left when it ended is ended."""

    def __init__(self, cmd, env, out):
        self.session = subprocess.Popen(["dbus-run-session", "--"] + cmd, env=env, stdout=out,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.returncode = None

    def _program_pid(self):
        try:
            with open("/proc/%d/task/%d/children" % (self.session.pid, self.session.pid)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            return None
        for c in children:
            try:
                with open("/proc/%d/comm" % c) as f:
                    if f.read().strip() != "dbus-daemon":
                        return c
            except OSError:
                pass
        return None

    def poll(self):
        self.returncode = self.session.poll()
        return self.returncode

    def send_signal(self, sig):
        pid = self._program_pid()
        if pid is not None:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass

    def wait(self, timeout=None):
        self.returncode = self.session.wait(timeout)
        self._end_group()
        return self.returncode

    def kill(self):
        self._end_group(signal.SIGKILL)
        self.session.kill()

    def _end_group(self, sig=signal.SIGTERM):
        for s in (sig, signal.SIGKILL):
            try:
                os.killpg(self.session.pid, s)
            except ProcessLookupError:
                return
            wait_for(lambda: not group_alive(self.session.pid), 3)


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def last_box(ui_log):
    """The title and text of the last box the program showed, from its ui log."""
    box = None
    try:
        with open(ui_log, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if entry.get("what") == "box":
                    box = entry
    except OSError:
        return None
    if box is None:
        return None
    return ("%s: %s" % (box.get("title", ""), box.get("text", ""))).replace("\r\n", "\n").replace("\r", "\n")


def last_lines(path, n=20):
    try:
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return ""
    return "\n".join(lines[-n:]) or "(nothing)"


def why_not_ready(ui_log, out):
    box = last_box(ui_log)
    text = ("it stopped at the box\n  " + box.replace("\n", "\n  ") + "\n") if box else "it showed no box\n"
    return text + "its last output lines:\n" + last_lines(out)


def cut_texts(speech_log):
    """The texts that the next one cut off before their end ("cut" marks the text handed over while
    the one before still sounded)."""
    entries = speech_entries(speech_log)
    # A cut is a blank handed over (or a text in its place); the blank itself is no announcement.
    return ["%s (cut after %d ms)" % (entries[i - 1]["text"], entries[i]["ms"] - entries[i - 1]["ms"])
            for i in range(1, len(entries)) if entries[i].get("cut") and entries[i - 1]["text"].strip()]


def main(work, procs):
    real_home = os.path.expanduser("~")
    home, docs = make_home(work, source)
    shutil.copytree(os.path.join(source, "tools", "demo", "VirtualDJ"), docs, dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns(".keep"))
    ui = "wx" if display_reachable() else "headless"
    env = environment(home, work, server_name("demo", source), ui=ui)
    ui_log = env["VOCENTRA_UI_LOG"]
    env.pop("VOCENTRA_SOUND_CAPTURE", None)
    if ui == "wx":
        env.pop("VOCENTRA_UI", None)
        for name in ("NO_AT_BRIDGE", "GTK_MODULES"):
            env.pop(name, None)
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
        # The simulated VirtualDJ holds its port open at the end, so the set ends with VirtualDJ's
        # own disconnect, not with the bus going away.
        script_text = f.read().replace("@END@", os.path.join(work, "never"))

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
    if ui == "wx":
        prog = OwnBusProgram([vocentra], env, open(out, "w"))
    else:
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
        say("the program did not get ready: " + why_not_ready(ui_log, out))
        return 1
    say("VirtualDJ connects and starts its set")
    open(go, "w").close()
    ended = follow(lambda: "Disconnected from Virtual DJ" in transcript(speech_log) or sim.poll() is not None or
                   prog.poll() is not None, 600)
    if prog.poll() is not None:
        say("the program ended during the set (status %s): %s" % (prog.returncode, why_not_ready(ui_log, out)))
        return 1
    if sim.poll() is not None:
        say("vdj-sim stopped with status %s" % sim.returncode)
        return 1
    if not ended:
        say("VirtualDJ did not disconnect within 600 s")
        return 1
    follow(lambda: False, 2.0)
    say("the set is over: closing Vocentra")
    stop(prog, timeout=30)
    show()
    if prog.returncode != 0:
        say("the program ended with status %s: %s" % (prog.returncode, why_not_ready(ui_log, out)))
        return 1
    cut = cut_texts(speech_log)
    if cut:
        say("these announcements were cut off by the next one before their end:\n  " + "\n  ".join(cut))
        return 1
    say("every announcement was heard whole")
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
