#!/usr/bin/env python3
"""Writes a built-in translation, data/language/<id>.lang, from its table in tools/lang/<id>.py.

The keys, their sections and their order come from data/language/english.lang (the language keys,
the keyboard-map help texts and the mapper words) and data/link/commands.tsv (the speech templates,
section LangVDJData, keyed by the command's name). The file has the form the program loads: a
byte-order mark, CR LF line ends, the header comments, one entry line a key.

Usage: make_lang.py de fr          write the files
       make_lang.py --check de fr  fail when a file differs from what its table gives
       make_lang.py --same de fr   list the texts that equal their English text (letter case aside)

Every entry is checked before anything is written: each key of the English source has a text and
no unknown key has one, no text holds a double quote or a line end, and each text keeps the
markers of its English text ("@@", the "@Name@" commands, the "^" line breaks, the digits and the
blanks at either end), since the code that speaks the text relies on them.
"""
import importlib.util
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ENGLISH = ROOT / "data/language/english.lang"
COMMANDS = ROOT / "data/link/commands.tsv"
VERSION = 2206212
TEMPLATE_SECTION = "LangVDJData"


def read_english():
    """[(section, [(key, text)])] in file order."""
    sections = []
    for line in ENGLISH.read_text(encoding="utf-8").splitlines():
        if line.startswith("[") and line.endswith("]"):
            sections.append((line[1:-1], []))
            continue
        m = re.match(r'^(\S+) = "([^"]*)"$', line)
        if m:
            sections[-1][1].append((m.group(1), m.group(2)))
    return sections


def read_templates():
    """[(name, template)] of the commands whose template holds more than the bare value."""
    out = []
    for line in COMMANDS.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if fields[0] == "***end***":
            break
        if len(fields[3]) > 2:
            out.append((fields[0], fields[3]))
    return out


def load_table(lang_id):
    path = pathlib.Path(__file__).with_name(lang_id + ".py")
    spec = importlib.util.spec_from_file_location("lang_" + lang_id, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def markers(text):
    """What a translation must keep of its English text."""
    return {
        "value": text.count("@@"),
        "commands": sorted(re.findall(r"@[A-Za-z0-9]+@", text)),
        "breaks": text.count("^"),
        "digits": sorted(re.findall(r"\d+", text)),
        "lead": re.match(r"\s*", text).group(0),
        "trail": re.search(r"\s*$", text).group(0),
    }


def line_accepted(line):
    eq = line.find(" = ")
    return eq <= 0 or line.count('"') == 2


def build(lang_id):
    table = load_table(lang_id)
    texts = table.TEXTS
    sections = read_english() + [(TEMPLATE_SECTION, read_templates())]
    problems = []
    known = set()
    for _, entries in sections:
        for key, english in entries:
            known.add(key)
            if key not in texts:
                problems.append(f"{key}: no text")
                continue
            text = texts[key]
            if '"' in text or "\r" in text or "\n" in text:
                problems.append(f"{key}: holds a double quote or a line end")
            if len(text) < 2:
                problems.append(f"{key}: shorter than two characters")
            want, got = markers(english), markers(text)
            for what in want:
                if want[what] != got[what] and key not in getattr(table, "MARKER_EXCEPTIONS", {}).get(what, ()):
                    problems.append(f"{key}: {what} {got[what]!r}, English has {want[what]!r}")
    for key in texts:
        if key not in known:
            problems.append(f"{key}: not a key of the English source")
    if problems:
        raise SystemExit(f"{lang_id}: " + "\n  ".join(["problems:"] + problems))

    lines = ["; Language File Version: %d" % VERSION, '; Language ID: "%s"' % lang_id]
    lines += ["; " + c for c in table.HEADER]
    for i, (name, entries) in enumerate(sections):
        if i:
            lines.append("")
        lines.append(f"[{name}]")
        lines += [f'{key} = "{texts[key]}"' for key, _ in entries]
    lines += ["; " + c for c in table.FOOTER]
    text = "\ufeff" + "\r\n".join([""] + lines) + "\r\n"

    # The look-up takes the first place where key = " stands, in any line: each key must be found
    # on its own line first.
    for _, entries in sections:
        for key, _ in entries:
            at = text.find(f'{key} = "')
            if at <= 0 or text[at - 1] != "\n":
                raise SystemExit(f"{lang_id}: {key} is first found inside another line")
    bad = [l for l in text.split("\r\n") if not line_accepted(l)]
    if bad:
        raise SystemExit(f"{lang_id}: lines the loader refuses: {bad}")
    return text.encode("utf-8")


def same_as_english(lang_id):
    """Keys whose text is the English one, letter case aside: the words the language shares."""
    texts = load_table(lang_id).TEXTS
    out = []
    for _, entries in read_english() + [(TEMPLATE_SECTION, read_templates())]:
        for key, english in entries:
            if texts[key].lower() == english.lower() and re.sub(r"@@|@[A-Za-z0-9]+@|[\W\d_]", "", english):
                if key not in [k for k, _ in out]:
                    out.append((key, texts[key]))
    return out


def main(argv):
    check = "--check" in argv
    ids = [a for a in argv if not a.startswith("--")]
    failed = False
    for lang_id in ids:
        if "--same" in argv:
            for key, text in same_as_english(lang_id):
                print(f"{lang_id} {key} = {text}")
            continue
        data = build(lang_id)
        target = ROOT / "data/language" / (lang_id + ".lang")
        if check:
            if not target.exists() or target.read_bytes() != data:
                print(f"{target} is not what tools/lang/{lang_id}.py gives")
                failed = True
        else:
            target.write_bytes(data)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
