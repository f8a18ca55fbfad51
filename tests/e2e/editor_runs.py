#!/usr/bin/python3
"""Whole-program headless runs of the broadcast window (tools/session/headless_run.py).

Usage: editor_runs.py secrets|sigterm <vocentra> <vdj-sim> <source dir> <work dir>
  secrets  the stored password and stream key are edited in masked boxes, typed anew and spoken on
           request, with the debug log switched on: no secret, stored or typed, is in the ui log, the
           speech log, the debug log or the program's output
  sigterm  one SIGTERM while the window is open with an unsaved change ends the program in order
           and writes nothing
"""
import json
import os
import re
import sys

mode, vocentra, vdjsim, source, work = sys.argv[1:6]
sys.path.insert(0, os.path.join(source, "tools", "session"))
import headless_run  # noqa: E402
from vdjsession import Checks, speech_entries, transcript  # noqa: E402

check = Checks()
work = os.path.abspath(work)

STORED_PASSWORD = "Pw-Stored-4711"
QUOTED_PASSWORD = "Pw-Quoted-0815"
STORED_KEY = "Key-Stored-2342"
TYPED_PASSWORD = "Pw-Typed-1234"
TYPED_KEY = "Key-Typed-5678"
SECRETS = (STORED_PASSWORD, QUOTED_PASSWORD, STORED_KEY, TYPED_PASSWORD, TYPED_KEY)


def settings_text():
    with open(os.path.join(source, "data", "vdj", "settings-default.xml"), encoding="utf-8") as f:
        text = f.read()
    block = ("<broadcast>\n\t\t<broadcastMode>direct</broadcastMode>\n"
             "\t\t<broadcastServers>\n"
             "\t\t\t<server name=\"Night\" protocol=\"1\" url=\"radio.example\" port=\"8000\" password=\"%s\" />\n"
             "\t\t\t<server name='Backup' protocol='1' password='%s' />\n"
             "\t\t</broadcastServers>\n"
             "\t\t<broadcastServer>Night</broadcastServer>\n"
             "\t\t<broadcastVideoProvider>0</broadcastVideoProvider>\n"
             "\t\t<broadcastVideoURL />\n"
             "\t\t<broadcastVideoKey>%s</broadcastVideoKey>\n"
             "\t</broadcast>") % (STORED_PASSWORD, QUOTED_PASSWORD, STORED_KEY)
    return re.sub(r"<broadcast>.*?</broadcast>", lambda _: block, text, flags=re.S)


def read(path):
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def ui_entries(path):
    return [json.loads(line) for line in read(path).splitlines() if line.strip()]


# Window 532 (broadcast), its mode choice 535 and settings list 536; Return and Space are its
# commands 13 and 32, Escape 27.
SECRETS_SCRIPT = """wait 2500
menu 144
# server mode: the configuration Night; row 4 is its password
set 535 2
gadget 536 focus
set 536 4
key 13
answer text %s
key 32
# video mode: row 2 is the stream key
set 535 1
gadget 536 focus
set 536 2
key 13
answer text %s
key 32
key 27
answer no
close
""" % (TYPED_PASSWORD, TYPED_KEY)

SIGTERM_SCRIPT = """wait 2500
menu 144
set 535 3
wait 60000
"""

docs_from = os.path.join(work, "docs-in")
os.makedirs(docs_from, exist_ok=True)
original = settings_text()
with open(os.path.join(docs_from, "settings.xml"), "w", encoding="utf-8") as f:
    f.write(original)
script = os.path.join(work + "-script.uiscript")
with open(script, "w") as f:
    f.write(SECRETS_SCRIPT if mode == "secrets" else SIGTERM_SCRIPT)
run_dir = os.path.join(work, "run")
debug_log = os.path.join(run_dir, "home", "Documents", "Kestrovan Debug.log")
status = headless_run.run(vocentra, vdjsim, source, run_dir, ui_script=script, docs_from=docs_from,
                          term_after=6.0 if mode == "sigterm" else None, timeout=40.0,
                          home_files={os.path.join("Documents", "Kestrovan Debug.log"): ""})
os.remove(script)
ui_log = os.path.join(run_dir, "ui.jsonl")
speech_log = os.path.join(run_dir, "speech.jsonl")
settings = read(os.path.join(run_dir, "home", "Documents", "VirtualDJ", "settings.xml"))
check(status == 0, "the program ended with status 0 (got %r)" % status)
# (The program's own start-up edits of settings.xml are not the window's.)
block = re.compile(r"<broadcast>.*?</broadcast>", re.S)
before, after = block.search(original).group(0), block.search(settings.replace("\r\n", "\n"))
check(after is not None and after.group(0) == before,
      "the broadcast settings are as they were: no change was confirmed\n%s" % (after and after.group(0)))
boxes = [e for e in ui_entries(ui_log) if e.get("what") == "box"]
opened = [e for e in ui_entries(ui_log) if e.get("what") == "window" and e.get("window") == 532]
check([e["action"] for e in opened][:1] == ["open"] and opened[-1:] and opened[-1]["action"] == "close",
      "the broadcast window opened and closed (%r)" % [e["action"] for e in opened])
check("closing speech system." in transcript(speech_log), "closing speech system. spoken")

if mode == "secrets":
    masked = [b for b in boxes if b.get("masked")]
    check([b.get("preset_length") for b in masked] == [len(STORED_PASSWORD), len(STORED_KEY)],
          "the two masked boxes were logged with their presets' lengths (%r)" % masked)
    secret_lines = [e for e in speech_entries(speech_log) if "secret_length" in e]
    check([e["secret_length"] for e in secret_lines] == [len(TYPED_PASSWORD), len(TYPED_KEY)],
          "the two secrets spoken on request were logged with their lengths (%r)" % secret_lines)
    dump = read(debug_log)
    check("VDJ Settings XML Data" in dump and "password=\"********\"" in dump,
          "the debug log holds settings.xml, masked")
    logs = {"ui log": read(ui_log), "speech log": read(speech_log), "debug log": dump,
            "program output": read(os.path.join(run_dir, "vocentra.out"))}
    for name, text in logs.items():
        for secret in SECRETS:
            check(secret not in text, "%s: no %r" % (name, secret))
else:
    check(not any(b.get("text", "").startswith("Broadcast settings") and b.get("answer") == "yes" for b in boxes),
          "no save question was answered yes (%r)" % boxes)

if check.failures:
    print("--- program output\n" + read(os.path.join(run_dir, "vocentra.out"))[-3000:])
sys.exit(1 if check.failures else 0)
