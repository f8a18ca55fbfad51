#!/usr/bin/python3
"""From a loaded-deck message on the MIDI bus to the first sound at the program's JACK output port.

Usage: first_sound.py [build dir] [--count N] [--short] [--also PROGRAM] [--keep]   (build dir: build)

One run on a private JACK server (dummy driver, 44.1 kHz, 256-frame periods, two playback ports,
so the program plays into JACK as on a machine where JACK is the sound server). The bench's own
JACK client (first_sound) sends each message at a random place in a period, stamped with its
frame, and finds the first non-zero sample after it on the program's output port and on the
output ports of two bare voices (bare_voice: the same RtMidi input and RtAudio output on JACK as
the program, a period of sound for each message and no synthesizer); all in the server's frames.
Each message waits until the program has been silent for a while, so every first sound is the
new text's.

Prints, for each rate step (the default 5, the slowest 0 and the fastest 20): message -> first sound
at the program's output port; the bare voice's (the floor: one period and the handover from the
MIDI thread to the audio thread); the A/A figure (bare voice B minus bare voice A, the same messages
on the same bus); and message -> text handed to the synthesizer (the speech log's stamp). Median,
p99 and max of each. --also runs a second program (another build) the same way in the same run.

--short: three messages a rate step, no timing goal; fails unless every message was matched to its
first sound on every port and to its speech-log line, and every figure was computed.
Every process it starts, it ends."""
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

ap = argparse.ArgumentParser()
ap.add_argument("build", nargs="?", default="build")
ap.add_argument("--count", type=int, default=100, help="messages a rate step")
ap.add_argument("--short", action="store_true", help="a few messages, no timing goal, every match checked")
ap.add_argument("--also", action="append", default=[], help="another program to measure the same way")
ap.add_argument("--goal-ms", type=float, default=8.0, help="the p99 goal the full run reports against")
ap.add_argument("--keep", action="store_true", help="keep the work folder")
ap.add_argument("--no-realtime", action="store_true",
                help="JACK without real-time priority even where the system allows it")
args = ap.parse_args()
if args.short:
    args.count = 3

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(args.build)
vocentra = os.path.join(build, "src", "app", "vocentra")
client = os.path.join(build, "bench", "first_sound")
bare = os.path.join(build, "bench", "bare_voice")
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (environment, has_port, jack_log, make_home, server_name, speech_entries,  # noqa: E402
                        can_realtime, start_jack, stop_all, transcript, wait_for)

# JACK at a real-time priority where the system allows it, as on a DJ's machine.
REALTIME = not args.no_realtime and can_realtime()
RATE = 44100
PERIOD = 256
LOADED = "F0213F110701"
SPEECH_OUT = "F0213F110300"
# Rate steps measured, and the commands that reach each from the one before (the program starts at 5).
PHASES = [("default (5)", []), ("slowest (0)", ["@SpeechRateMinus@"] * 5), ("fastest (20)", ["@SpeechRatePlus@"] * 20)]


def display(header, size, text):
    data = text.encode()[:size].ljust(size, b" ")
    return " ".join("%02X" % b for b in bytes.fromhex(header) + data + b"\xf7")


def make_plan(count):
    """The plan for first_sound, and per measure its running number and rate step."""
    lines = ["send F0 21 3F 11 01 F7", "wait 200", "send " + display("F0213F110500", 20, "8.5.7"), "wait 9000"]
    measures = []
    number = 0
    for label, commands in PHASES:
        for c in commands:
            lines += ["send " + display(SPEECH_OUT, 400, c), "wait 150"]
        for _ in range(count):
            # Silent long enough that the text before has ended, not paused between two words.
            lines += ["quiet 600", "measure " + display(LOADED, 200, "<TI:Track %05d:>" % number)]
            measures.append((number, label))
            number += 1
    lines += ["quiet 600", "send F0 21 3F 11 02 F7", "wait 500"]
    return "\n".join(lines) + "\n", measures


def connections(env):
    """Every connection as (from, to)."""
    out = subprocess.run(["jack_lsp", "-c"], env=env, capture_output=True, text=True).stdout
    pairs, port = [], None
    for line in out.splitlines():
        if line.startswith(" ") or line.startswith("\t"):
            pairs.append((port, line.strip()))
        else:
            port = line.strip()
    return pairs


def wire(env):
    """Each of first_sound's inputs fed by exactly its source (RtAudio connects an output to the first
    audio device it lists, which may be first_sound itself)."""
    for a, b in connections(env):
        if b.startswith("first-sound:") and not b.endswith(":Kestrovan"):
            subprocess.run(["jack_disconnect", a, b], env=env, capture_output=True)
    for src, dst in (("Vocentra:outport 0", "first-sound:program"), ("bare-a:outport 0", "first-sound:bare-a"),
                     ("bare-b:outport 0", "first-sound:bare-b")):
        if subprocess.run(["jack_connect", src, dst], env=env, capture_output=True).returncode != 0:
            return "cannot connect %s to %s" % (src, dst)
    feeds = {}
    for a, b in connections(env):
        if b.startswith("first-sound:") and not b.endswith(":Kestrovan"):
            feeds.setdefault(b, []).append(a)
    for dst, src in (("first-sound:program", "Vocentra:outport 0"), ("first-sound:bare-a", "bare-a:outport 0"),
                     ("first-sound:bare-b", "bare-b:outport 0")):
        if sorted(set(feeds.get(dst, []))) != [src]:
            return "%s is fed by %s" % (dst, feeds.get(dst))
    return None


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def figure(values):
    """(median, p99, max) in ms, or None without values."""
    if not values:
        return None
    return statistics.median(values), percentile(values, 99), max(values)


def session(program, label, work):
    """One program's run: the figures per rate step, and the problems found."""
    os.makedirs(work)
    home, _ = make_home(os.path.join(work, "w"), source)
    work = os.path.join(work, "w")
    env = environment(home, work, server_name("first-sound", build))
    env.pop("VOCENTRA_UI_LOG", None)
    env.pop("VOCENTRA_SOUND_CAPTURE", None)
    speech_log = env["VOCENTRA_SPEECH_LOG"]
    plan_text, measures = make_plan(args.count)
    plan, go, results = (os.path.join(work, n) for n in ("plan.txt", "go", "results.jsonl"))
    with open(plan, "w") as f:
        f.write(plan_text)
    procs = []
    problems = []
    try:
        jackd = start_jack(env, work, period=PERIOD, rate=RATE, playback=2, realtime=REALTIME)
        if jackd is None:
            return None, ["the JACK server did not start: " + jack_log(work)]
        procs.append(jackd)
        fs = subprocess.Popen([client, plan, go, results], env=env, stdout=subprocess.DEVNULL)
        procs.append(fs)
        if not wait_for(lambda: has_port(env, "first-sound:Kestrovan") or fs.poll() is not None, 10) or fs.poll():
            return None, ["first_sound did not start"]
        # One client at a time, each up and connected before the next starts.
        for name in ("bare-a", "bare-b"):
            p = subprocess.Popen([bare, name, "Kestrovan"], env=env)
            procs.append(p)
            if not wait_for(lambda: ("first-sound:Kestrovan", name + "-midi:") in
                            [(a, b[:len(name) + 6]) for a, b in connections(env)] or p.poll() is not None, 10) \
                    or p.poll() is not None or not has_port(env, name + ":outport 0"):
                return None, [name + " did not start"]
        out = open(os.path.join(work, "vocentra.out"), "w")
        prog = subprocess.Popen([program], env=env, stdout=out, stderr=subprocess.STDOUT)
        procs.append(prog)
        if not wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None, 60) \
                or prog.poll() is not None:
            return None, ["%s did not get ready (status %s)" % (program, prog.poll())]
        if not wait_for(lambda: has_port(env, "Vocentra:outport 0"), 10):
            return None, ["the program plays into no JACK port: " + open(os.path.join(work, "vocentra.out")).read()]
        # Both bare voices' MIDI inputs and the program's on the bench's port.
        if not wait_for(lambda: sum(1 for a, _ in connections(env) if a == "first-sound:Kestrovan") >= 3, 10):
            return None, ["not every MIDI input is connected to first-sound:Kestrovan: %s" % connections(env)]
        why = wire(env)
        if why:
            return None, [why]
        print("%s: %d loaded-deck messages a rate step, %d-frame periods at %d Hz, JACK %s" % (
            label, args.count, PERIOD, RATE, "real-time" if REALTIME else "not real-time"), flush=True)
        open(go, "w").close()
        fs.wait(3600)
        if fs.returncode != 0:
            problems.append("first_sound ended with %s" % fs.returncode)
    finally:
        stop_all(procs)

    found = {}
    if os.path.exists(results):
        with open(results) as f:
            for line in f:
                e = json.loads(line)
                found[e["n"]] = e
    track = re.compile(r"Track (\d{5})")
    handed = {}
    for e in speech_entries(speech_log):
        m = track.search(e["text"])
        if m:
            handed.setdefault(int(m.group(1)), e["us"])
    ms = 1000.0 / RATE
    phases = []
    for phase, _ in PHASES:
        numbers = [n for n, p in measures if p == phase]
        lost = [n for n in numbers if n not in found]
        rows = [found[n] for n in numbers if n in found]
        program_ms = [(r["program"] - r["frame"]) * ms for r in rows if r["program"] is not None]
        bare_ms = [(r["bare-a"] - r["frame"]) * ms for r in rows if r["bare-a"] is not None]
        aa_ms = [(r["bare-b"] - r["bare-a"]) * ms for r in rows if r["bare-a"] is not None and r["bare-b"] is not None]
        handed_ms = [(handed[n] - found[n]["us"]) / 1000.0 for n in numbers if n in handed and n in found]
        for n in lost:
            problems.append("%s: message %d was not sent" % (phase, n))
        for r in rows:
            for port in ("program", "bare-a", "bare-b"):
                if r[port] is None:
                    problems.append("%s: message %d: no first sound on %s" % (phase, r["n"], port))
        for n in numbers:
            if n not in handed:
                problems.append("%s: message %d: no speech-log line" % (phase, n))
        figures = {"program": figure(program_ms), "bare": figure(bare_ms), "aa": figure(aa_ms),
                   "handed": figure(handed_ms)}
        for name, value in figures.items():
            if value is None:
                problems.append("%s: no %s figure" % (phase, name))
        phases.append((phase, len(rows), figures))
    return phases, problems


def show(label, phases):
    def f(v):
        return "%7.2f %7.2f %7.2f" % v if v else "      -       -       -"
    print()
    print("%s (ms; median p99 max; period %.2f ms)" % (label, PERIOD * 1000.0 / RATE))
    print("  %-13s %5s  %-23s  %-23s  %-23s  %-23s" % ("rate step", "n", "message -> first sound",
                                                       "bare voice (floor)", "A/A (bare B - bare A)",
                                                       "message -> text handed"))
    for phase, n, fig in phases:
        print("  %-13s %5d  %s  %s  %s  %s" % (phase, n, f(fig["program"]), f(fig["bare"]), f(fig["aa"]),
                                                f(fig["handed"])))


def main():
    for exe in [vocentra, client, bare] + args.also:
        if not os.access(exe, os.X_OK):
            print("missing %s: build first" % exe)
            return 1
    top = tempfile.mkdtemp(prefix="vocentra-first-sound-")
    failed = False
    try:
        for index, (program, label) in enumerate([(vocentra, "this build")] +
                                                 [(p, "also: " + p) for p in args.also]):
            phases, problems = session(program, label, os.path.join(top, str(index)))
            # A loaded machine that misses JACK periods can leave a bare voice, the bench's own
            # instrument, deaf for the run: that run is made once more. The program has to match
            # every message every time.
            if args.short and index == 0 and problems and all(
                    "bare" in p or "aa figure" in p for p in problems):
                for p in problems:
                    print("(first attempt) " + p)
                print("only a bare voice missed messages: once more", flush=True)
                phases, problems = session(program, label, os.path.join(top, "again"))
            if phases:
                show(label, phases)
                if not args.short and index == 0:
                    worst = max(fig["program"][1] for _, _, fig in phases if fig["program"])
                    print("  p99 goal < %g ms at every rate step: %s (worst p99 %.2f ms)" %
                          (args.goal_ms, "met" if worst < args.goal_ms else "NOT met", worst))
            for p in problems:
                print("FAIL " + p)
            # Another build is measured for comparison; only this build's run has to be whole.
            failed = failed or (index == 0 and (phases is None or bool(problems)))
    finally:
        if args.keep:
            print("work folder:", top)
        else:
            shutil.rmtree(top, ignore_errors=True)
    if args.short:
        print("short run: %s" % ("FAILED" if failed else "every message matched, every figure computed"))
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *a: (_ for _ in ()).throw(KeyboardInterrupt()))
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
