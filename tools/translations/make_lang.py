#!/usr/bin/env python3
"""Writes the built-in translations data/language/<id>.lang from tools/translations/<id>.txt.

A source holds one text a line, "Key=text" (lines starting with "#" and empty lines are skipped),
in any order. The keys, their sections and their order come from data/language/english.lang and
data/link/commands.tsv; every key must have its text. The output is a language file: byte-order
mark, CR LF line ends, header comments, the 25 sections.

Usage: tools/translations/make_lang.py es bz de fr
"""
import re
import sys
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
VERSION = re.search(r"set\(VOCENTRA_VERSION_NUMBER (\d+)\)", (ROOT / "cmake" / "Version.cmake").read_text()).group(1)
NOTES = [
    "",
    "Notes.",
    "Please Edit text between quotes.",
    "Do not use quotes in the translation text.",
    "if you find a '^' symbol, This is for formating the text, and is where a new line is inserted into the text.",
    "if you find two @ symbols in the text, this is a placeholder for a virtual dj value.",
    "for example 'Left BPM @@', will become 'Left BPM 120'",
    "",
]
CLOSING = ["", "Congratulations!. It Looks Like You're done.", "Thank you, for your hard work and help.", ""]


def english_sections():
    sections, english = [], {}
    for line in (ROOT / "data/language/english.lang").read_text(encoding="utf-8").splitlines():
        if line.startswith("[") and line.endswith("]"):
            sections.append((line[1:-1], []))
        elif " = \"" in line and not line.startswith(";"):
            key, value = line.split(" = \"", 1)
            sections[-1][1].append(key)
            english[key] = value[:-1]
    keys = []
    for raw in (ROOT / "data/link/commands.tsv").read_text(encoding="utf-8").splitlines():
        if raw.startswith("#") or not raw.strip():
            continue
        fields = raw.split("\t")
        if len(fields) > 3 and len(fields[3]) > 2:
            keys.append(fields[0])
            english[fields[0]] = fields[3]
    sections.append(("LangVDJData", keys))
    return sections, english


def markers(text):
    return sorted(re.findall(r"@[^@ ]*@|\^", text))


def ends(text):
    # The blanks at either end, where the code joins the text to a value.
    return text[: len(text) - len(text.lstrip())], text[len(text.rstrip()):]


def numbers(text):
    return re.findall(r"\d+", text)


def build(lang_id):
    sections, english = english_sections()
    texts = {}
    for n, line in enumerate((Path(__file__).parent / f"{lang_id}.txt").read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, text = line.partition("=")
        if not sep or key in texts:
            sys.exit(f"{lang_id}.txt:{n}: not a new Key=text line")
        texts[key] = text
    problems = []
    for key, text in texts.items():
        if key not in english:
            problems.append(f"unknown key {key}")
        elif '"' in text:
            problems.append(f"double quote in {key}")
        elif markers(text) != markers(english[key]):
            problems.append(f"markers differ in {key}: {text}")
        elif len(text) < 2:
            problems.append(f"{key} is shorter than two characters, so English would be spoken")
        elif ends(text) != ends(english[key]):
            problems.append(f"the blanks at either end differ in {key}: '{text}'")
        elif Counter(numbers(text)) - Counter(numbers(english[key])):
            problems.append(f"{key} has a number its English text lacks: {text}")
    problems += [f"missing {key}" for key in english if key not in texts]
    if problems:
        sys.exit("\n".join(f"{lang_id}: {p}" for p in problems))

    lines = [f"; Language File Version: {VERSION}", f'; Language ID: "{lang_id}"']
    lines += [f"; {note}" for note in NOTES]
    for i, (name, keys) in enumerate(sections):
        if i:
            lines.append("")
        lines.append(f"[{name}]")
        lines += [f'{key} = "{texts[key]}"' for key in keys]
    lines += [f"; {note}" for note in CLOSING]
    data = "\ufeff\r\n" + "".join(line + "\r\n" for line in lines)
    # The look-up takes the first place where 'key = "' stands, in any line.
    for key in english:
        at = data.find(f'{key} = "')
        if data[at - 1] != "\n":
            sys.exit(f"{lang_id}: {key} is first found inside another line")
    (ROOT / f"data/language/{lang_id}.lang").write_bytes(data.encode("utf-8"))


if __name__ == "__main__":
    for lang_id in sys.argv[1:]:
        build(lang_id)
