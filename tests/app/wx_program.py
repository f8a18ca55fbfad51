"""The real program with the wx backend for the AT-SPI checks of tests/app (wx_main_check.py,
wx_editor_check.py): a temporary home under the work folder, a private JACK bus on which vdj-sim
holds the Kestrovan port open, the program started until it has said it is ready, and ended by one
SIGTERM with its shutdown checked. Every process it starts, it ends (Program.stop)."""
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "session"))
import wx_atspi as wx  # noqa: E402
from vdjsession import (Checks, environment, jack_log, make_home, server_name, start_jack, start_sim,  # noqa: E402
                        stop_all, transcript)


class Program:
    def __init__(self, vocentra, vdjsim, source, work, server, output):
        """server: the JACK server's role (server_name); output: the program's output file."""
        self.vocentra, self.vdjsim, self.work, self.output = vocentra, vdjsim, work, output
        self.check = Checks()
        self.procs = []
        self.prog = None
        self.home, self.docs = make_home(work, source)
        self.env = environment(self.home, work, server_name(server, work), ui="wx")
        self.env.pop("VOCENTRA_UI", None)
        self.speech_log = self.env["VOCENTRA_SPEECH_LOG"]
        self.device = os.path.join(self.docs, "Devices", "Kestrovan.xml")
        self.mapper = os.path.join(self.docs, "Mappers", "Kestrovan.xml")

    def start(self):
        """Starts JACK, vdj-sim and the program; the program on the AT-SPI desktop once its main
        window is complete, or None (the failure checked)."""
        check = self.check
        jackd = start_jack(self.env, self.work)
        if not check(jackd is not None, "JACK server started"):
            print(jack_log(self.work))
            return None
        self.procs.append(jackd)
        # vdj-sim only holds the port open: the file it waits for never comes.
        sim = start_sim(self.vdjsim, "wait-file @GO@\n", os.path.join(self.work, "never"), self.env, self.work)
        if not check(sim is not None, "vdj-sim's port exists"):
            return None
        self.procs.append(sim)
        prog = subprocess.Popen([self.vocentra], env=self.env, stdout=open(self.output, "w"),
                                stderr=subprocess.STDOUT)
        self.procs.append(prog)
        self.prog = prog
        ready = wx.wait_for(lambda: "speech system ready." in transcript(self.speech_log) or prog.poll() is not None,
                            60)
        if not check(ready and prog.poll() is None, "the program started and said speech system ready."):
            return None
        check(os.path.exists(self.device) and os.path.exists(self.mapper),
              "device and mapper files exist while it runs")
        app = wx.find_app(os.path.basename(self.vocentra))
        if not check(app is not None, "the program is in the accessibility tree"):
            return None
        # The start button is the window's last control.
        wx.wait_for(lambda: ("push button", "Start VDJ") in {(r, n) for r, n, _, _ in wx.nodes(app)}, 10)
        time.sleep(0.5)
        return app

    def check_named(self, tree, wanted, where):
        """Each wanted (role, name) pair is in tree (a wx.nodes() list), and no control in it is
        unnamed."""
        for pair in wanted:
            self.check(not wx.missing(tree, [pair]), "%s: a %s named %r" % (where, pair[0], pair[1]))
        found = wx.unnamed(tree)
        self.check(not found, "%s: every control named %r" % (where, found))

    def end(self, when=""):
        """One SIGTERM (a close request of window 100) must end the program within 10 s by its
        normal shutdown, in its order; when tells what is open then. (The shutdown takes 2 to 4 s
        here: a program still running at 10 s waits for something, often a box.)"""
        check = self.check
        self.prog.send_signal(signal.SIGTERM)
        began = time.time()
        try:
            self.prog.wait(10)
        except subprocess.TimeoutExpired:
            check(False, " ".join(["one SIGTERM ended the program within 10 s", when]).strip())
            return
        print("the program ended %.1f s after the SIGTERM" % (time.time() - began))
        check(self.prog.returncode == 0, "exit status 0 (got %s)" % self.prog.returncode)
        lines = transcript(self.speech_log)
        check("closing speech system." in lines[lines.index("speech system ready."):],
              "closing speech system. spoken after speech system ready.")
        check(os.path.exists(os.path.join(self.docs, "Qantor.bin")), "the preferences were saved")
        check(not os.path.exists(self.device) and not os.path.exists(self.mapper), "device and mapper files are gone")

    def stop(self):
        """Ends every process still running; the checker's exit status, after the program's output
        when a check failed."""
        stop_all(self.procs)
        if self.check.failures and os.path.exists(self.output):
            print("--- program output")
            with open(self.output, errors="replace") as f:
                print("".join([l for l in f if "Gtk-CRITICAL" not in l and l.strip()][:50]))
        return 1 if self.check.failures else 0
