#!/usr/bin/python3
"""Start-up: exec -> "speech system ready.", less the pauses the program makes on purpose.

Usage: startup_bench.py [build dir] [--runs N] [--short] [--also VOCENTRA] [--shared FOLDER] [--keep DIR]

For each VirtualDJ folder (the bench's own, made by make_settings.py: a user's settings.xml and
nothing else; and, when the real users' files are there, each of their settings files with their
devices, mappers, pads and sampler banks), on a private JACK server that carries only MIDI (dummy
driver) with vdj-sim holding the port open, as the tests and the demo run it:
  - a first start from fresh folders (no preferences yet: the first start's questions are asked),
  - then N second starts, the folders kept from the one before, as a DJ starts the program.
Each start ends with a SIGTERM once it is ready (the program's own shutdown, which stores the
preferences and removes its device files).

Wall: from just before the exec to the "us" stamp of "speech system ready." in the speech log
(both the monotonic clock). Pauses: what the main thread asked to sleep up to then, counted once
for each folder and kind of start by a run under strace on a copy of the folder (that run is
ended with SIGKILL and thrown away). Work = wall - pauses.

--also runs another build's program on the same folders, interleaved start by start with this
build's, so both see the same load. --keep DIR keeps each program's folders after the first start
and after the last (DIR/<program>/<folder>/{first,last}) for a byte-for-byte comparison.
--short: one folder, a first start and two second starts; fails unless every figure was computed.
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
import time

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(source, "tools", "session"))
from vdjsession import (DOCS_FOLDERS, environment, jack_log, make_home, server_name, start_jack, start_sim,  # noqa: E402
                        stop, stop_all, wait_for)

READY = "speech system ready."
HOLD = "# Holds the port open until the bench ends.\nwait-file @STOP@\n"
SLEEP = re.compile(r"^(\d+)\s+.*nanosleep\(.*?\{tv_sec=(\d+), tv_nsec=(\d+)\}")


def fixtures(shared, work, short):
    """(name, folder to copy over Documents/VirtualDJ) for each VirtualDJ folder."""
    own = os.path.join(work, "generated")
    subprocess.run([sys.executable, os.path.join(source, "bench", "make_settings.py"), own], check=True)
    out = [("bench", os.path.join(own, "user"))]
    if short or not shared or not os.path.isdir(os.path.join(shared, "settings")):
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


def start_once(program, env, log, timeout=30):
    """One start: the wall time to ready in ms (None when it never got ready); the program is
    ended with a SIGTERM and waited for."""
    if os.path.exists(log):
        os.remove(log)
    env = dict(env, VOCENTRA_SPEECH_LOG=log)
    t0 = time.monotonic()
    p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stamp = None
    end = t0 + timeout
    while time.monotonic() < end and p.poll() is None:
        stamp = ready_stamp(log)
        if stamp is not None:
            break
        time.sleep(0.005)
    stop(p, signal.SIGTERM, 30)
    return None if stamp is None else stamp / 1000.0 - t0 * 1000.0


def counted_pauses(program, env, docs, work, timeout=30):
    """The milliseconds the main thread slept before ready, in a start under strace on a copy of
    the folder as it is now (thrown away after)."""
    scratch = os.path.join(work, "pauses")
    shutil.rmtree(scratch, ignore_errors=True)
    home = os.path.join(scratch, "home")
    shutil.copytree(os.path.dirname(os.path.dirname(docs)), home, symlinks=True)
    log = os.path.join(scratch, "speech.jsonl")
    trace = os.path.join(scratch, "strace.txt")
    env = dict(env, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"), VOCENTRA_SPEECH_LOG=log)
    p = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=execve,clock_nanosleep,nanosleep", "-o", trace, program],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    ok = wait_for(lambda: ready_stamp(log) is not None or p.poll() is not None, timeout, 0.01)
    # SIGKILL to strace and the program (a group of their own): no shutdown, so nothing after
    # ready is counted; the copy is thrown away.
    os.killpg(p.pid, signal.SIGKILL)
    p.wait()
    if not ok or ready_stamp(log) is None:
        return None
    main = None
    total = 0.0
    with open(trace) as f:
        for line in f:
            if main is None and " execve(" in line:  # the program's main thread: its pid
                main = int(line.split()[0])
            m = SLEEP.match(line)
            if m and int(m.group(1)) == main:
                total += int(m.group(2)) * 1000.0 + int(m.group(3)) / 1e6
    shutil.rmtree(scratch, ignore_errors=True)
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
    a = ap.parse_args()
    runs = 2 if a.short else a.runs
    build = os.path.abspath(a.build)
    programs = [("this", os.path.join(build, "src", "app", "vocentra"))]
    if a.also:
        programs.append(("also", os.path.abspath(a.also)))
    vdjsim = os.path.join(build, "tools", "vdj-sim", "vdj-sim")
    if shutil.which("strace") is None:
        print("startup_bench: strace is needed to count the pauses")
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
        for fixture, folder in fixtures(os.path.abspath(a.shared), work, a.short):
            homes = {}
            for tag, program in programs:
                home, docs = make_home(os.path.join(work, tag, fixture), source, DOCS_FOLDERS)
                shutil.copytree(folder, docs, dirs_exist_ok=True)
                env = environment(home, os.path.join(work, tag, fixture), env0["JACK_DEFAULT_SERVER"])
                homes[tag] = (env, docs, os.path.join(work, tag, fixture, "speech.jsonl"))
            walls = {tag: {"first": [], "second": []} for tag, _ in programs}
            pauses = {tag: {} for tag, _ in programs}
            for n in range(runs + 1):
                kind = "first" if n == 0 else "second"
                for tag, program in programs:
                    env, docs, log = homes[tag]
                    if kind not in pauses[tag]:
                        pauses[tag][kind] = counted_pauses(program, env, docs, os.path.join(work, tag))
                    wall = start_once(program, env, log)
                    if wall is None:
                        problems.append("%s %s: start %d never said %r" % (tag, fixture, n, READY))
                        continue
                    walls[tag][kind].append(wall)
                    if a.keep and (n == 0 or n == runs):
                        dest = os.path.join(a.keep, tag, fixture, "first" if n == 0 else "last")
                        shutil.rmtree(dest, ignore_errors=True)
                        shutil.copytree(docs, dest, symlinks=True)
            for tag, program in programs:
                for kind in ("first", "second"):
                    w, pz = walls[tag][kind], pauses[tag].get(kind)
                    if not w or pz is None:
                        problems.append("%s %s %s: no figure" % (tag, fixture, kind))
                        continue
                    work_ms = [x - pz for x in w]
                    print("%-5s %-20s %-6s start%s (n=%2d): pauses %6.0f ms  wall %s  work %s ms" %
                          (tag, fixture, kind, "" if kind == "first" else "s", len(w), pz, summary(w),
                           summary(work_ms)))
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
