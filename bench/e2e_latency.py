#!/usr/bin/python3
"""End-to-end latency of the message path, side by side with the transport's own floor.

Usage: e2e_latency.py [build dir] [--count N] [--rate R] [--steps R,R,...] [--short]   (build dir: build)

One run on a private JACK server (dummy driver): vdj-sim sends loaded-deck texts with a running
number (each one new, each clearing the loaded-deck hold, so no rule drops them) and stamps each
send; two bare RtMidi receivers (midi_receiver A and B) connected to the same port stamp each
arrival; the program's speech log stamps when each text reached the synthesizer. All are the
monotonic clock in microseconds.

Prints, for the main phase (N messages at R a second): the transport alone (bare arrival A minus
send), the A/A figure (receiver B's arrival minus receiver A's: the machine's noise on the same
messages) and Vocentra's added time (synthesizer minus bare arrival A), median, 99th percentile
and max.
Then steps the rate up and prints, per step, what was lost and what was spoken stale: a text is
stale when it reached the synthesizer more than --stale-ms (10 ms) after the next message had
already arrived (a newer text waited behind it), or after a later text.

--short: five messages in the main phase and one step of five, no timing goal; fails unless every
message sent was matched to both receivers' arrivals and to its speech-log line, and every figure
was computed. Every process it starts, it ends."""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HEADER = "F0213F110701"
# The users' JACK settings: the MIDI bus alone (the null sound backend plays the speech).
RATE = 44100
PERIOD = 256
SIZE = 200

ap = argparse.ArgumentParser()
ap.add_argument("build", nargs="?", default="build")
ap.add_argument("--count", type=int, default=500)
ap.add_argument("--rate", type=int, default=20, help="messages a second in the main phase")
ap.add_argument("--steps", default="50,100,200,500,1000,0",
                help="rates of the stepped phases (0: as fast as vdj-sim sends)")
ap.add_argument("--stale-ms", type=float, default=10,
                help="a text is stale when it reaches the synthesizer this long after the next message arrived")
ap.add_argument("--keep", action="store_true", help="keep the work folder")
ap.add_argument("--no-realtime", action="store_true",
                help="JACK without real-time priority even where the system allows it")
ap.add_argument("--short", action="store_true", help="a few messages, no timing goal, every match checked")
args = ap.parse_args()
if args.short:
    args.count = 5
    args.steps = "100"

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(args.build)
vocentra = os.path.join(build, "src", "app", "vocentra")
vdjsim = os.path.join(build, "tools", "vdj-sim", "vdj-sim")
receiver = os.path.join(build, "bench", "midi_receiver")
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (make_home, environment, has_port, jack_log, server_name, speech_entries,  # noqa: E402
                        can_realtime, start_jack, start_sim, stop, stop_all, transcript, wait_for)
procs = []
# JACK at a real-time priority where the system allows it, as on a DJ's machine.
REALTIME = not args.no_realtime and can_realtime()


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def fmt_us(v):
    return "%8.3f ms" % (v / 1000.0)


def make_script(phases):
    """The session and, per send index, the running number it carries (None for the others)."""
    lines = ["wait-file @GO@", "sysex F0 21 3F 11 01 F7", "wait 200", "display F0213F110500 20 8.5.7", "wait 9000",
             "display %s %d <TI:Warm up:><AR:Bench:>" % (HEADER, SIZE), "wait 3000"]
    carried = [None, None, None]
    number = 0
    for rate, count in phases:
        for _ in range(count):
            lines.append("display %s %d <TI:Track %05d:><AR:Bench:>" % (HEADER, SIZE, number))
            carried.append(number)
            number += 1
            if rate > 0:
                lines.append("wait %d" % (1000 // rate))
        lines.append("wait 3000")
    lines += ["sysex F0 21 3F 11 02 F7", "wait 1000"]
    return "\n".join(lines) + "\n", carried


STALE_US = int(args.stale_ms * 1000)
# The short run's answer when only the bare receivers, the bench's own instruments, missed
# messages: a loaded machine that misses a JACK period drops a client's MIDI for it. The run is
# made once more; the program has to match every message every time.
BARE_LOST = 75


def main():
    for exe in (vocentra, vdjsim, receiver):
        if not os.access(exe, os.X_OK):
            print("missing %s: build first" % exe)
            return 1
    steps = [int(r) for r in args.steps.split(",") if r.strip()]
    phases = [(args.rate, args.count)] + [(r, args.count) for r in steps]
    for attempt in (1, 2):
        work = tempfile.mkdtemp(prefix="vocentra-bench-")
        try:
            rc = run(work, phases)
        finally:
            stop_all(procs)
            del procs[:]
            if args.keep:
                print("work folder:", work)
            else:
                shutil.rmtree(work, ignore_errors=True)
        if rc != BARE_LOST:
            return rc
        if attempt == 1:
            print("only a bare receiver lost a message (the machine missed a JACK period): once more\n", flush=True)
    return 1


def run(work, phases):
    home, docs = make_home(work, source)
    go = os.path.join(work, "go")
    script_text, carried = make_script(phases)
    sent_log = os.path.join(work, "sent.jsonl")
    arrivals = os.path.join(work, "arrivals.txt")
    arrivals_b = os.path.join(work, "arrivals-b.txt")
    speech_log = os.path.join(work, "speech.jsonl")

    env = environment(home, work, server_name("e2e-bench", build))
    env.pop("VOCENTRA_UI_LOG", None)
    env["VOCENTRA_SPEECH_LOG"] = speech_log
    # The null sound backend, as on a machine without sound: only the message path is measured.
    env["VOCENTRA_SOUND_CAPTURE"] = os.path.join(work, "speech.wav")

    jackd = start_jack(env, work, period=PERIOD, rate=RATE, realtime=REALTIME)
    if jackd is None:
        print("the JACK server did not start:", jack_log(work))
        return 1
    procs.append(jackd)
    sim = start_sim(vdjsim, script_text, go, env, work, ["--log", sent_log])
    if sim is None:
        print("vdj-sim's port did not appear")
        return 1
    procs.append(sim)
    receivers = []
    for name, path in (("bench-receiver", arrivals), ("bench-receiver-b", arrivals_b)):
        recv = subprocess.Popen([receiver, "Kestrovan", path, name], env=env)
        procs.append(recv)
        receivers.append(recv)
        if not wait_for(lambda: has_port(env, name + ":") or recv.poll() is not None, 10) or \
                recv.poll() is not None:
            print("the bare receiver %s did not start" % name)
            return 1
    prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                            stderr=subprocess.STDOUT)
    procs.append(prog)

    if not wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None,
                    60) or prog.poll() is not None:
        print("the program did not get ready (status %s):" % prog.poll())
        print(open(os.path.join(work, "vocentra.out")).read())
        return 1
    total = sum(c for _, c in phases)
    print("sending %d loaded-deck texts of %d bytes over JACK (dummy driver, %d frames a period at %d Hz, %s)" %
          (total, SIZE + 7, PERIOD, RATE, "real-time" if REALTIME else "not real-time"), flush=True)
    open(go, "w").close()
    sim.wait(3600)
    time.sleep(2.0)
    for recv in receivers:
        stop(recv)
    stop(prog)
    if sim.returncode != 0 or any(r.returncode != 0 for r in receivers) or prog.returncode != 0:
        print("a process failed: vdj-sim %s, receivers %s, vocentra %s" % (
            sim.returncode, [r.returncode for r in receivers], prog.returncode))
        return 1

    sent = {}
    with open(sent_log) as f:
        for line in f:
            e = json.loads(line)
            if e["n"] < len(carried) and carried[e["n"]] is not None:
                sent[carried[e["n"]]] = e["us"]
    track = re.compile(r"Track (\d{5})")
    def read_arrivals(path):
        out = {}
        with open(path) as f:
            for line in f:
                n, us = line.split()
                out.setdefault(int(n), int(us))
        return out
    arrived = read_arrivals(arrivals)
    arrived_b = read_arrivals(arrivals_b)
    synth = {}
    order = []
    for e in speech_entries(speech_log):
        m = track.search(e["text"])
        if m:
            n = int(m.group(1))
            order.append(n)
            synth.setdefault(n, e["us"])

    first = 0
    breaking = None
    problems = []
    for index, (rate, count) in enumerate(phases):
        numbers = range(first, first + count)
        first += count
        transport = [arrived[n] - sent[n] for n in numbers if n in arrived and n in sent]
        aa = [arrived_b[n] - arrived[n] for n in numbers if n in arrived and n in arrived_b]
        added = [synth[n] - arrived[n] for n in numbers if n in synth and n in arrived]
        for n in numbers:
            for what, table in (("sent", sent), ("receiver A", arrived), ("receiver B", arrived_b),
                                ("speech log", synth)):
                if n not in table:
                    problems.append("message %d: not in the %s" % (n, what))
        for what, values in (("transport", transport), ("A/A", aa), ("added time", added)):
            if not values:
                problems.append("rate %s: no %s figure" % (rate, what))
        lost_transport = sum(1 for n in numbers if n not in arrived)
        lost_program = sum(1 for n in numbers if n in arrived and n not in synth)
        later_first = set()
        latest = -1
        for n in order:
            if n in numbers:
                if n < latest:
                    later_first.add(n)
                latest = max(latest, n)
        stale = sum(1 for n in numbers if n in synth and ((n + 1 in arrived and n + 1 in numbers and
                                                             synth[n] > arrived[n + 1] + STALE_US) or
                                                            n in later_first))
        label = "as fast as sent" if rate == 0 else "%d/s" % rate
        if index == 0:
            print()
            print("main phase: %d messages at %s" % (count, label))
            if transport:
                print("  transport alone (bare receiver - sent):   median %s   p99 %s   max %s" %
                      (fmt_us(statistics.median(transport)), fmt_us(percentile(transport, 99)),
                       fmt_us(max(transport))))
            if aa:
                print("  A/A (bare receiver B - bare receiver A):  median %s   p99 %s   max %s" %
                      (fmt_us(statistics.median(aa)), fmt_us(percentile(aa, 99)), fmt_us(max(aa))))
            if added:
                print("  Vocentra's added time (synth - arrival):  median %s   p99 %s   max %s" %
                      (fmt_us(statistics.median(added)), fmt_us(percentile(added, 99)), fmt_us(max(added))))
            print("  lost by the transport %d, lost by Vocentra %d, spoken stale %d" %
                  (lost_transport, lost_program, stale))
            print()
            print("rate steps (%d messages each; stale: reached the synthesizer more than %g ms after the next "
                  "message arrived, or after a later text)" % (count, args.stale_ms))
            print("  %-16s %10s %10s %10s %12s %12s %8s %8s %8s" % ("rate", "sent/s", "transport", "A/A p99",
                                                                    "added med", "added p99", "lost tr", "lost vc",
                                                                    "stale"))
        n_sent = [sent[n] for n in numbers if n in sent]
        real_rate = (len(n_sent) - 1) * 1e6 / (max(n_sent) - min(n_sent)) if len(n_sent) > 1 else 0
        print("  %-16s %10.0f %10s %10s %12s %12s %8d %8d %8d" % (
            label, real_rate, "%.1f ms" % (statistics.median(transport) / 1000) if transport else "-",
            "%.3f ms" % (percentile(aa, 99) / 1000) if aa else "-",
            "%.3f ms" % (statistics.median(added) / 1000) if added else "-",
            "%.3f ms" % (percentile(added, 99) / 1000) if added else "-", lost_transport, lost_program, stale))
        if breaking is None and (lost_transport or lost_program or stale):
            breaking = label
    print()
    print("first rate with anything lost or stale: %s" % (breaking or "none up to the last step"))
    if args.short:
        for p in problems:
            print("FAIL " + p)
        print("short run: %s" % ("FAILED" if problems else "every message matched, every figure computed"))
        if problems and all("receiver" in p or "figure" in p for p in problems) and \
                not any("speech log" in p or "added time" in p for p in problems):
            return BARE_LOST
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *a: (_ for _ in ()).throw(KeyboardInterrupt()))
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
