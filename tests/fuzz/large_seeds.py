#!/usr/bin/env python3
"""Writes large hostile seeds for the fuzz targets, made from the committed ones.

A reader that looks from each character to the end of its text, or along a whole line or span for
each element, takes quadratic time; the small committed seeds never show it, and libFuzzer seldom
grows an input far. Each seed made here is the target's largest committed seed with one long run
of a piece readers look for (lone '&', '& x ', '<a>' nested, elements on one line after blanks,
line ends, the seed's own middle line repeated ...): the references inside the first element text
and the first attribute value (where a reader decodes them), the rest before the last '<'. They go to a folder outside the
repository (they are megabytes); scripts/fuzz hands it to each target as a second corpus.

Usage: tests/fuzz/large_seeds.py <out folder> [bytes per seed, default 2097152] [target ...]
"""
import re
import sys
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def runs(size, seed):
    """(name, text) of about size bytes for each hostile piece, and where it goes."""
    def rep(piece, n=size):
        return piece * max(1, n // len(piece))

    # Deep nesting and long lines show a quadratic reader at a quarter of the size references need
    # (and cost a linear one more per byte).
    half = size // 4
    lines_size = size // 8
    nest = max(1, half // 7)
    lines = seed.splitlines(keepends=True)
    middle = lines[len(lines) // 2] if lines else seed
    # In a value that is decoded (an element's text, an attribute's value): references.
    values = [("lone-amp", rep("&")), ("amp-x", rep("& x ")), ("amp-hash", rep("&#")),
              ("letter", rep("L"))]
    # Where elements and lines go.
    structure = [
        ("nested", "<a>" * nest + "</a>" * nest),
        ("one-line", " " * (half // 2) + rep("<b/>", half // 2)),
        # A line costs a linear reader far more than a byte: a quarter of a million are enough.
        ("lf", rep("\n", lines_size)),
        ("cr", rep("\r", lines_size)),
        ("crlf-blanks", rep(" \t\r\n", lines_size)),
        ("equals", rep(' = "', lines_size)),
        ("percent", rep("%%", lines_size)),
        ("own-line", rep(middle or "x", lines_size)),
    ]
    return [(name, run, "content") for name, run in values] + \
           [(name, run, "attribute") for name, run in values] + \
           [(name, run, "end") for name, run in structure]


def insertion_point(seed, where):
    """content: before the end tag of the first element with text; attribute: before the closing
    quote of the first attribute value; end: before the last '<' (else a line end in the middle)."""
    found = None
    if where == "content":
        found = re.search(r">[^<\n]+</", seed)
        found = found and found.end() - 2
    elif where == "attribute":
        found = re.search(r'<[A-Za-z][^<>\n]*?="[^"\n]*"', seed)
        found = found and found.end() - 1
    if found:
        return found
    at = seed.rfind("<")
    if at > 0:
        return at
    nl = seed.find("\n", len(seed) // 2)
    return nl + 1 if nl >= 0 else len(seed) // 2


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 2 << 20
    targets = sys.argv[3:] or sorted(p.name for p in CORPUS.iterdir() if p.is_dir())
    for target in targets:
        # The largest text seed (a pack or other binary seed holds no text to put a run into).
        seeds = sorted((CORPUS / target).iterdir(), key=lambda p: (b"\0" not in p.read_bytes()
                                                                  and not p.read_bytes().startswith(b"PK"),
                                                                  p.stat().st_size))
        # Bytes as they are: Latin-1 maps each byte to one character and back.
        seed = seeds[-1].read_bytes().decode("latin-1") if seeds else ""
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, run, where in runs(size, seed):
            at = insertion_point(seed, where)
            (folder / f"large-{where}-{name}").write_bytes((seed[:at] + run + seed[at:]).encode("latin-1"))


if __name__ == "__main__":
    main()
