#!/usr/bin/env python3
"""Writes the two metronome cue sounds into data/sounds/.

Both are RIFF WAVE files: PCM, mono, 44100 Hz, 16 bits, a data chunk and a LIST/INFO metadata
chunk of 78 bytes. AlertSoundA is the bar click (bright, accented), AlertSoundB the beat click
(lower, softer), so the two are told apart at once. Run again after changing the sound design.
"""
import math
import os
import struct

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "sounds")


def click(samples, partials, decay_ms, peak):
    """A struck sound: partials (frequency, weight) under a 1 ms attack and exponential decay."""
    out = []
    for n in range(samples):
        t = n / RATE
        attack = min(1.0, t / 0.001)
        env = attack * math.exp(-t * 1000.0 / decay_ms)
        # Fade the last 5 ms to zero so the click ends without a snap.
        tail = min(1.0, (samples - 1 - n) / (0.005 * RATE))
        v = sum(w * math.sin(2 * math.pi * f * t) for f, w in partials)
        out.append(int(round(max(-1.0, min(1.0, v * env * tail * peak)) * 32767)))
    return out


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def info(name):
    """A LIST/INFO chunk holding 78 bytes: the name, the software and a comment filling the rest."""
    inam = chunk(b"INAM", name.encode() + b"\0")
    isft = chunk(b"ISFT", b"Vocentra\0")
    fixed = 4 + len(inam) + len(isft) + 8  # "INFO", two entries, ICMT header
    room = 78 - fixed
    assert room > 1 and room % 2 == 0, room
    icmt = chunk(b"ICMT", b"metronome click".ljust(room - 1, b" ")[: room - 1] + b"\0")
    body = b"INFO" + inam + isft + icmt
    assert len(body) == 78
    return chunk(b"LIST", body)


def wav(samples, name):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    data = struct.pack("<%dh" % len(samples), *samples)
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", data) + info(name)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    bar = click(2786, [(1760.0, 0.6), (3520.0, 0.3), (5280.0, 0.1)], 9.0, 0.9)
    beat = click(2799, [(880.0, 0.7), (1320.0, 0.3)], 12.0, 0.6)
    for file, samples, name, size in (("AlertSoundA.wav", bar, "bar click", 5702),
                                      ("AlertSoundB.wav", beat, "beat click", 5728)):
        data = wav(samples, name)
        assert len(data) == size, (file, len(data))
        with open(os.path.join(OUT, file), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
