#!/usr/bin/python3
"""End-to-end: a real JACK server (dummy driver), vdj-sim playing a VirtualDJ session onto a port
named Kestrovan, and the real vocentra program listening, speaking into its speech log.

Usage: run_session.py <vocentra> <vdj-sim> <source dir> <work dir>
Checks the transcript, that the device and mapper files exist while the program runs and are gone
after it, and that the preferences were saved. Every process it starts, it ends."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

vocentra, vdjsim, source, work = sys.argv[1:5]
failures = []
procs = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(pred, timeout, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


def transcript(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line)["text"] for line in f if line.strip()]


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def stop(p, sig=signal.SIGTERM, timeout=20):
    if p.poll() is None:
        p.send_signal(sig)
        try:
            p.wait(timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


shutil.rmtree(work, ignore_errors=True)
home = os.path.join(work, "home")
docs = os.path.join(home, "Documents", "VirtualDJ")
os.makedirs(os.path.join(docs, "Languages"))
os.makedirs(os.path.join(home, "run"), mode=0o700)
shutil.copy(os.path.join(source, "data", "vdj", "settings-default.xml"), os.path.join(docs, "settings.xml"))
go = os.path.join(work, "go")
script = os.path.join(work, "session.vdjsim")
with open(os.path.join(source, "tests", "e2e", "session.vdjsim")) as f:
    text = f.read().replace("@GO@", go)
with open(script, "w") as f:
    f.write(text)

server = "vc-e2e-%d" % os.getpid()
env = dict(os.environ)
env.update({
    "HOME": home,
    "XDG_RUNTIME_DIR": os.path.join(home, "run"),
    "JACK_DEFAULT_SERVER": server,
    "JACK_NO_START_SERVER": "1",
    "VOCENTRA_UI": "headless",
    "VOCENTRA_MIDI_API": "jack",
    "VOCENTRA_SPEECH_LOG": os.path.join(work, "speech.jsonl"),
    "VOCENTRA_UI_LOG": os.path.join(work, "ui.jsonl"),
    "VOCENTRA_UPDATE_URL": "https://127.0.0.1:%d/" % closed_port(),
})
env.pop("XDG_CONFIG_HOME", None)
env.pop("VOCENTRA_UI_SCRIPT", None)
speech_log = env["VOCENTRA_SPEECH_LOG"]

try:
    jackd = subprocess.Popen(["jackd", "-n", server, "--no-realtime", "-d", "dummy", "-p", "2048"], env=env,
                             stdout=open(os.path.join(work, "jackd.log"), "w"), stderr=subprocess.STDOUT)
    procs.append(jackd)
    up = wait_for(lambda: subprocess.run(["jack_lsp"], env=env, capture_output=True).returncode == 0, 15, 0.2)
    check(up, "JACK server started")
    if not up:
        raise SystemExit(1)

    sim = subprocess.Popen([vdjsim, "--port-name", "Kestrovan", script], env=env)
    procs.append(sim)
    check(wait_for(lambda: b"Kestrovan" in subprocess.run(["jack_lsp"], env=env, capture_output=True).stdout, 10),
          "vdj-sim's port exists")

    prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                            stderr=subprocess.STDOUT)
    procs.append(prog)
    ready = wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 30)
    check(ready and prog.poll() is None, "the program started and said speech system ready.")
    device = os.path.join(docs, "Devices", "Kestrovan.xml")
    mapper = os.path.join(docs, "Mappers", "Kestrovan.xml")
    check(os.path.exists(device) and os.path.exists(mapper), "device and mapper files exist while it runs")

    open(go, "w").close()
    sim.wait(120)
    check(sim.returncode == 0, "vdj-sim played the whole session")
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
    # Every expected line appears, in this order (other lines may come between them).
    at = 0
    for want in expected:
        found = next((i for i in range(at, len(lines)) if lines[i] == want), None)
        check(found is not None, "spoken in order: %r" % want)
        if found is not None:
            at = found + 1
finally:
    for p in reversed(procs):
        stop(p, signal.SIGTERM if p is not procs[0] else signal.SIGINT)

sys.exit(1 if failures else 0)
