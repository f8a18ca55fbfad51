#!/usr/bin/python3
"""One headless run of the real program, for tests and checks that drive it from the shell.

Usage: headless_run.py [options] <vocentra> <vdj-sim> <source dir> <work dir>
  --ui-script FILE     the headless ui script (VOCENTRA_UI_SCRIPT); without it the program gets
                       none and ends at its first event wait with no step left
  --sim-script FILE    what vdj-sim plays (its @GO@ names the file created once the program has
                       said "speech system ready."); the program gets a SIGTERM a second after
                       vdj-sim ends. Without it vdj-sim only holds Kestrovan open
  --docs FOLDER        copied over Documents/VirtualDJ before the start
  --term-after SECONDS a SIGTERM that many seconds after the program got ready (a close request)
  --snapshot           copies Documents/VirtualDJ to running/ a second after the program got ready
  --timeout SECONDS    the longest the program may run before it is ended (default 60)

The work folder is emptied, then holds: home/ (an absolute HOME with Documents/VirtualDJ/{Languages,
Mappers,Devices,Pads,Sampler} and the default settings.xml), speech.jsonl (VOCENTRA_SPEECH_LOG),
ui.jsonl (VOCENTRA_UI_LOG), running/ (with --snapshot), vocentra.out (its output), jackd.log and status (the program's exit
status, or "timeout"). Every process it starts, it ends. Exits 0 when the program ended by itself
(or on the SIGTERM asked for) with status 0."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vdjsession import (DOCS_FOLDERS, environment, jack_log, make_home, server_name, start_jack, start_sim,  # noqa: E402
                        stop_all, transcript, wait_for)

HOLD_SCRIPT = "# Holds the port open until the run ends.\nwait-file @STOP@\n"


def run(vocentra, vdjsim, source, work, ui_script=None, sim_script=None, docs_from=None, term_after=None,
        snapshot=False, timeout=60.0, home_files=None):
    """Runs the program once; returns its exit status, or None when it had to be ended.
    home_files: {path under the home: text} written before the start."""
    work = os.path.abspath(work)
    home, docs = make_home(work, source, DOCS_FOLDERS)
    if docs_from:
        shutil.copytree(docs_from, docs, dirs_exist_ok=True)
    for rel, text in (home_files or {}).items():
        path = os.path.join(home, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    env = environment(home, work, server_name("headless-run", work))
    if ui_script:
        env["VOCENTRA_UI_SCRIPT"] = os.path.abspath(ui_script)
    speech_log = env["VOCENTRA_SPEECH_LOG"]
    go = os.path.join(work, "go")
    stop_file = os.path.join(work, "stop")
    text = open(sim_script).read() if sim_script else HOLD_SCRIPT
    procs = []
    status = None
    try:
        jackd = start_jack(env, work)
        if jackd is None:
            print("headless_run: the JACK server did not start:\n" + jack_log(work), file=sys.stderr)
            return None
        procs.append(jackd)
        sim = start_sim(vdjsim, text.replace("@STOP@", stop_file), go, env, work)
        if sim is None:
            print("headless_run: vdj-sim could not open its port", file=sys.stderr)
            return None
        procs.append(sim)
        prog = subprocess.Popen([vocentra], env=env, stdout=open(os.path.join(work, "vocentra.out"), "w"),
                                stderr=subprocess.STDOUT)
        procs.append(prog)
        start = time.time()
        ready = wait_for(lambda: "speech system ready." in transcript(speech_log) or prog.poll() is not None,
                         timeout)
        if ready and prog.poll() is None:
            if snapshot:
                time.sleep(1.0)
                shutil.copytree(docs, os.path.join(work, "running"), symlinks=True)
            open(go, "w").close()
            if sim_script:
                wait_for(lambda: sim.poll() is not None or prog.poll() is not None, timeout)
                time.sleep(1.0)
            if term_after is not None:
                time.sleep(term_after)
            if (sim_script or term_after is not None) and prog.poll() is None:
                prog.send_signal(signal.SIGTERM)
        left = max(1.0, timeout - (time.time() - start))
        try:
            status = prog.wait(left)
        except subprocess.TimeoutExpired:
            status = None
    finally:
        open(stop_file, "w").close()
        stop_all(procs)
        with open(os.path.join(work, "status"), "w") as f:
            f.write("timeout\n" if status is None else "%d\n" % status)
    return status


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("vocentra")
    p.add_argument("vdjsim")
    p.add_argument("source")
    p.add_argument("work")
    p.add_argument("--ui-script")
    p.add_argument("--sim-script")
    p.add_argument("--docs")
    p.add_argument("--term-after", type=float)
    p.add_argument("--snapshot", action="store_true")
    p.add_argument("--timeout", type=float, default=60.0)
    a = p.parse_args()
    status = run(a.vocentra, a.vdjsim, a.source, a.work, a.ui_script, a.sim_script, a.docs, a.term_after, a.snapshot,
                 a.timeout)
    sys.exit(0 if status == 0 else 1)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    main()
