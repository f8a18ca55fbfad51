#!/usr/bin/python3
"""End-to-end latency, measured side by side in one run against the transport's own floor.

vdj-sim stamps each message as it sends it, a bare RtMidi receiver on the same JACK bus stamps its
arrival, and the program's speech log stamps when the text reached the synthesizer (all three on the
system's monotonic clock, in microseconds). The messages are loaded-deck texts with a running number,
so no rule drops them. Reports the median and 99th percentile of the transport alone and of the
program's added time over 500 messages, then raises the message rate until a message is lost or
spoken stale (more than 100 ms after it arrived).

Usage: e2e_latency.py [build folder]   (default: build)"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
vocentra = os.path.join(build, "src", "app", "vocentra")
vdjsim = os.path.join(build, "tools", "vdj-sim", "vdj-sim")
receiver = os.path.join(build, "bench", "midi_receiver")
sys.path.insert(0, os.path.join(root, "tools", "session"))
from vdjsession import make_home, environment, start_jack, start_sim, stop, transcript, wait_for  # noqa: E402

STALE_US = 100000


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * (len(values) - 1)))))
    return values[k]


def run(count, interval_ms):
    work = tempfile.mkdtemp(prefix="vocentra-latency-")
    home, docs = make_home(work, root)
    env = environment(home, work)
    lines = ["wait-file @GO@", "sysex F0 21 3F 11 01 F7", "wait 9500"]
    for n in range(count):
        lines.append("display F0213F110701 200 <TI:Track %d:><AR:Bench:>" % n)
        lines.append("wait %d" % interval_ms)
    lines.append("wait 1500")
    go = os.path.join(work, "go")
    procs = []
    try:
        jackd = start_jack(env, work)
        procs.append(jackd)
        sim_log = os.path.join(work, "sim.jsonl")
        env_sim = dict(env)
        script = "\n".join(lines) + "\n"
        # vdj-sim stamps what it sends through --log; start_sim runs it plainly, so start it here.
        path = os.path.join(work, "session.vdjsim")
        with open(path, "w") as f:
            f.write(script.replace("@GO@", go))
        sim = subprocess.Popen([vdjsim, "--port-name", "Kestrovan", "--log", sim_log, path], env=env_sim)
        procs.append(sim)
        wait_for(lambda: b"Kestrovan" in subprocess.run(["jack_lsp"], env=env, capture_output=True).stdout, 10)
        stamps = os.path.join(work, "receiver.txt")
        rec = subprocess.Popen([receiver, "Kestrovan", stamps], env=env)
        procs.append(rec)
        prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                                stderr=subprocess.STDOUT)
        procs.append(prog)
        wait_for(lambda: "speech system ready." in transcript(env["VOCENTRA_SPEECH_LOG"]), 60)
        time.sleep(0.5)
        open(go, "w").close()
        sim.wait(600)
        stop(rec)
        stop(prog)
        sent = {}
        with open(sim_log) as f:
            for i, line in enumerate(f):
                # The first message is the connect; the displays follow in order.
                if i >= 1:
                    sent[i - 1] = json.loads(line)["us"]
        arrived = {}
        with open(stamps) as f:
            for line in f:
                n, us = line.split()
                arrived.setdefault(int(n), int(us))
        spoken = {}
        with open(env["VOCENTRA_SPEECH_LOG"], encoding="utf-8") as f:
            for line in f:
                entry = json.loads(line)
                m = re.search(r"Track (\d+),", entry["text"])
                if m:
                    spoken.setdefault(int(m.group(1)), entry["us"])
        transport = [arrived[n] - sent[n] for n in sent if n in arrived]
        added = [spoken[n] - arrived[n] for n in spoken if n in arrived]
        lost = [n for n in range(count) if n not in spoken]
        stale = [n for n in spoken if n in arrived and spoken[n] - arrived[n] > STALE_US]
        return transport, added, lost, stale
    finally:
        for p in reversed(procs):
            stop(p, signal.SIGTERM if p is not procs[0] else signal.SIGINT)


transport, added, lost, stale = run(500, 20)
print("500 loaded-deck texts, one every 20 ms:")
print("  transport alone (vdj-sim to bare receiver): median %.0f us, p99 %.0f us" %
      (percentile(transport, 50), percentile(transport, 99)))
print("  Vocentra's added time (bare receiver to synthesizer): median %.0f us, p99 %.0f us" %
      (percentile(added, 50), percentile(added, 99)))
print("  lost %d, stale %d" % (len(lost), len(stale)))
for interval in (10, 5, 2, 1, 0):
    t, a, lost, stale = run(300, interval)
    rate = "%d messages/s" % (1000 // interval) if interval else "as fast as vdj-sim sends"
    print("  %s: lost %d, stale %d, added median %.0f us" % (rate, len(lost), len(stale), percentile(a, 50)))
    if lost or stale:
        print("first rate with loss or stale speech: %s" % rate)
        break
else:
    print("no loss or stale speech up to the fastest rate tried")
