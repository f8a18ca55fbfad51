#!/usr/bin/python3
"""Start-up: exec -> "speech system ready.", less the pauses the program makes on purpose.

Usage: startup_bench.py [build dir] [--runs N] [--short] [--also VOCENTRA] [--shared FOLDER] [--keep DIR]
                        [--ui wx]

For each VirtualDJ folder (the bench's own, made by make_settings.py: a user's settings.xml and
nothing else; and, when the real users' files are there, each of their settings files with their
devices, mappers, pads and sampler banks), on a private JACK server that carries only MIDI (dummy
driver, 44.1 kHz, 256-frame periods) with vdj-sim holding the port open, as the tests and the demo run it:
  - a first start from fresh folders (no preferences yet: the first start's questions are asked),
  - then N second starts, the folders kept from the one before, as a DJ starts the program.
Each start ends with a SIGTERM once it is ready (the program's own shutdown, which stores the
preferences and removes its device files).

Wall: from just before the exec to the "us" stamp of "speech system ready." in the speech log
(both the monotonic clock). Pauses: what the main thread asked to sleep up to then, in the same
start (bench/pause_counter.c, preloaded, notes each sleep). Work = wall - pauses.

--also runs another build's program on the same folders, interleaved start by start with this
build's, so both see the same load. --keep DIR keeps each program's folders after the first start
and after the last (DIR/<program>/<folder>/{first,last}) for a byte-for-byte comparison.
--short: one folder, a first start and two second starts; fails unless every figure was computed.
--ui wx: the second starts open the real window (run it on a display with a D-Bus session, as a
desktop has: xvfb-run -a dbus-run-session -- ...); the first start stays headless, as its
questions would wait for a key, and only the bench's own folder is used (with the real users'
settings files every start asks whether to change to the speech keyboard layout).
Every process it starts, it ends."""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (DOCS_FOLDERS, environment, jack_log, make_home, server_name, start_sim,  # noqa: E402
                        stop, stop_all, wait_for)
from vdjsession import start_jack as session_jack  # noqa: E402

READY = "speech system ready."
HOLD = "# Holds the port open until the bench ends.\nwait-file @STOP@\n"


def start_jack(env, work):
    """A JACK server that carries only MIDI (dummy driver, 44.1 kHz, 256-frame periods, as the
    latency benches run it): a client's opening and closing wait for its periods, so the period
    shows in the start-up's figures."""
    return session_jack(env, work, period=256, rate=44100)


def fixtures(shared, work, short, ui):
    """(name, folder to copy over Documents/VirtualDJ) for each VirtualDJ folder."""
    own = os.path.join(work, "generated")
    subprocess.run([sys.executable, os.path.join(source, "bench", "make_settings.py"), own], check=True)
    out = [("bench", os.path.join(own, "user"))]
    if short or ui == "wx" or not shared or not os.path.isdir(os.path.join(shared, "settings")):
        return out
    for name in sorted(os.listdir(os.path.join(shared, "settings"))):
        folder = os.path.join(work, "users-" + name.replace(".xml", ""))
        for sub, target in (("devices", "Devices"), ("mappers", "Mappers"), ("pads", "Pads"), ("sampler", "Sampler")):
            if os.path.isdir(os.path.join(shared, sub)):
                shutil.copytree(os.path.join(shared, sub), os.path.join(folder, target), dirs_exist_ok=True)
        shutil.copy(os.path.join(shared, "settings", name), os.path.join(folder, "settings.xml"))
        for root, dirs, files in os.walk(folder):  # the shared copies carry no write bits
            for n in dirs + files:
                os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        out.append(("users-" + name.replace(".xml", "").replace("settings-", ""), folder))
    return out


def ready_stamp(log):
    try:
        with open(log, encoding="utf-8") as f:
            for line in f:
                if line.endswith("\n") and READY in line:
                    return json.loads(line)["us"]
    except (OSError, ValueError):
        pass
    return None


def start_once(program, env, log, counter, timeout=30):
    """One start: (wall ms to ready, pauses ms before ready), None when it never got ready; the
    program is ended with a SIGTERM and waited for."""
    pause_log = log + ".pauses"
    for f in (log, pause_log):
        if os.path.exists(f):
            os.remove(f)
    env = dict(env, VOCENTRA_SPEECH_LOG=log, VC_PAUSE_LOG=pause_log, LD_PRELOAD=counter)
    t0 = time.monotonic()
    p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stamp = None
    end = t0 + timeout
    while time.monotonic() < end and p.poll() is None:
        stamp = ready_stamp(log)
        if stamp is not None:
            break
        time.sleep(0.005)
    time.sleep(0.3)  # into its event loop: the close request then takes the usual way out
    stop(p, signal.SIGTERM, 30)
    if stamp is None:
        return None
    pauses = pauses_before(pause_log, stamp)
    return None if pauses is None else (stamp / 1000.0 - t0 * 1000.0, pauses)


def pauses_before(log, ready_us):
    """The milliseconds the main thread asked to sleep before ready (bench/pause_counter.c's lines)."""
    total = 0.0
    try:
        with open(log) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and int(parts[0]) < ready_us:
                    total += float(parts[1])
    except OSError:
        return None
    return total


def summary(values):
    return "median %7.1f  min %7.1f  max %7.1f" % (statistics.median(values), min(values), max(values))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--runs", type=int, default=10, help="second starts for each folder")
    ap.add_argument("--short", action="store_true")
    ap.add_argument("--also", help="another build's vocentra, run on the same folders in the same run")
    ap.add_argument("--shared", default=os.path.join(source, "..", "shared", "fixtures", "virtualdj"),
                    help="the real users' files (skipped when absent)")
    ap.add_argument("--keep", help="keep each program's folders after the first start and the last here")
    ap.add_argument("--ui", choices=("headless", "wx"), default="headless", help="the second starts' window system")
    a = ap.parse_args()
    runs = 2 if a.short else a.runs
    build = os.path.abspath(a.build)
    programs = [("this", os.path.join(build, "src", "app", "vocentra"))]
    if a.also:
        programs.append(("also", os.path.abspath(a.also)))
    vdjsim = os.path.join(build, "tools", "vdj-sim", "vdj-sim")
    counter = os.path.join(build, "bench", "libvc_pause_counter.so")
    if not os.path.exists(counter):
        print("startup_bench: %s is missing (built with the benches)" % counter)
        return 1
    work = tempfile.mkdtemp(prefix="vc-startup-bench-")
    stop_file = os.path.join(work, "stop")
    problems = []
    procs = []
    try:
        env0 = environment(work, work, server_name("startup-bench", work))
        jackd = start_jack(env0, work)
        if jackd is None:
            print("startup_bench: the JACK server did not start:\n" + jack_log(work))
            return 1
        procs.append(jackd)
        sim = start_sim(vdjsim, HOLD.replace("@STOP@", stop_file), os.path.join(work, "go"), env0, work)
        if sim is None:
            print("startup_bench: vdj-sim could not open its port")
            return 1
        procs.append(sim)
        print("load average before: %.1f %.1f %.1f" % os.getloadavg())
        for fixture, folder in fixtures(os.path.abspath(a.shared), work, a.short, a.ui):
            homes = {}
            for tag, program in programs:
                home, docs = make_home(os.path.join(work, tag, fixture), source, DOCS_FOLDERS)
                shutil.copytree(folder, docs, dirs_exist_ok=True)
                env = environment(home, os.path.join(work, tag, fixture), env0["JACK_DEFAULT_SERVER"])
                homes[tag] = (env, docs, os.path.join(work, tag, fixture, "speech.jsonl"))
            if a.ui == "wx" and not os.environ.get("DISPLAY"):
                problems.append("--ui wx: no display")
                break
            walls = {tag: {"first": [], "second": []} for tag, _ in programs}
            pauses = {tag: {"first": [], "second": []} for tag, _ in programs}
            for n in range(runs + 1):
                kind = "first" if n == 0 else "second"
                for tag, program in programs:
                    env, docs, log = homes[tag]
                    if kind == "second" and a.ui == "wx":
                        env = dict(env, VOCENTRA_UI="wx")
                    got = start_once(program, env, log, counter)
                    if got is None:
                        problems.append("%s %s: start %d never said %r" % (tag, fixture, n, READY))
                        continue
                    walls[tag][kind].append(got[0])
                    pauses[tag][kind].append(got[1])
                    if a.keep and (n == 0 or n == runs):
                        dest = os.path.join(a.keep, tag, fixture, "first" if n == 0 else "last")
                        shutil.rmtree(dest, ignore_errors=True)
                        shutil.copytree(docs, dest, symlinks=True)
            for tag, program in programs:
                for kind in ("first", "second"):
                    w, pz = walls[tag][kind], pauses[tag][kind]
                    if not w or len(w) != len(pz):
                        problems.append("%s %s %s: no figure" % (tag, fixture, kind))
                        continue
                    work_ms = [x - y for x, y in zip(w, pz)]
                    print("%-5s %-20s %-6s start%s %-8s (n=%2d): pauses %6.0f ms  wall %s  work %s ms" %
                          (tag, fixture, kind, "" if kind == "first" else "s",
                           "headless" if kind == "first" else a.ui, len(w), statistics.median(pz),
                           summary(w), summary(work_ms)))
        print("load average after: %.1f %.1f %.1f" % os.getloadavg())
    finally:
        open(stop_file, "w").close()
        stop_all(procs)
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAIL " + p)
    if a.short:
        print("short run: %s" % ("FAILED" if problems else "every start got ready, every figure computed"))
    return 1 if problems else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    sys.exit(main())
