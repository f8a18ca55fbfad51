#!/usr/bin/python3
"""The benches' own VirtualDJ folders, generated (never committed): a user's settings.xml of a
plausible shape, and the same file padded to about 1 MB with plausible extra elements.

Usage: make_settings.py <folder> [--size BYTES]   (default 1048576)

Writes <folder>/user/settings.xml (the program's default settings with a user's changes: a keyboard
map, modified values, a hidden pad page, a broadcast server, two audio setups) and
<folder>/large/settings.xml (that file with a skin's options, per-deck and per-controller groups,
recent folders and a browser's column layout repeated inside <settings>, half before the groups
the editors read and half after, until the file holds at least BYTES bytes). Both CR LF, as
VirtualDJ writes them. The same arguments give the same files byte for byte."""
import argparse
import os
import random

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A user's changes, applied to the default text: (old, new), each old found once.
USER_CHANGES = [
    ("<padsPagesHidden />", '<padsPagesHidden modified="yes">Dub Loop.xml</padsPagesHidden>'),
    ("<masterTempo>yes</masterTempo>", '<masterTempo modified="yes">no</masterTempo>'),
    ("<autoGain>auto</autoGain>", '<autoGain modified="yes">no</autoGain>'),
    ("<broadcastServer>default</broadcastServer>", '<broadcastServer modified="yes">Club night</broadcastServer>'),
    ("<broadcastServers />",
     '<broadcastServers modified="yes">\r\n\t\t\t<server name="Club night" type="shoutcast" '
     'host="radio.example.org" port="8000" password="" format="mp3" bitrate="192" '
     'genre="House &amp; Techno" description="Friday sets" />\r\n\t\t</broadcastServers>'),
]


def user_settings():
    with open(os.path.join(SOURCE, "data", "vdj", "settings-default.xml"), "rb") as f:
        text = f.read().decode("utf-8")
    for old, new in USER_CHANGES:
        if text.count(old) != 1:
            raise SystemExit("make_settings: %r is not once in the default settings" % old)
        text = text.replace(old, new)
    return text


def padding_block(rng, n):
    """One group of elements that VirtualDJ keeps for skins, decks, controllers and the browser."""
    words = ["House", "Techno", "Latin", "Wedding", "Warm up", "Peak time", "Classics", "Remixes", "Acapellas",
             "Tools", "Disco", "Garage"]
    lines = ['\t<skinOptions%d>' % n]
    for k in range(12):
        lines.append('\t\t<skinOption%d_%d>%s</skinOption%d_%d>' % (n, k, rng.choice(["yes", "no", "auto", "0.50"]),
                                                                   n, k))
    lines.append('\t\t<skinVariable%d modified="yes">%s</skinVariable%d>' % (n, rng.choice(words), n))
    lines.append('\t</skinOptions%d>' % n)
    lines.append('\t<deckSettings%d>' % n)
    for deck in range(1, 5):
        lines.append('\t\t<deck%dPitchRange%d>%d</deck%dPitchRange%d>' % (deck, n, rng.choice([6, 8, 10, 16]), deck, n))
        lines.append('\t\t<deck%dKeyLock%d modified="yes">%s</deck%dKeyLock%d>' % (deck, n, rng.choice(["yes", "no"]),
                                                                                deck, n))
        lines.append('\t\t<deck%dColor%d />' % (deck, n))
    lines.append('\t</deckSettings%d>' % n)
    lines.append('\t<recentFolders%d>' % n)
    for k in range(6):
        lines.append('\t\t<folder index="%d" path="/home/dj/Music/%s/%s %d" lastUsed="2024-0%d-1%d" />' %
                     (k, rng.choice(words), rng.choice(words), rng.randint(1, 99), rng.randint(1, 9),
                      rng.randint(0, 9)))
    lines.append('\t</recentFolders%d>' % n)
    lines.append('\t<browserColumns%d>Title,Artist,Bpm,Key,Length,Comment,Year &amp; Genre</browserColumns%d>' % (n, n))
    return "\r\n".join(lines) + "\r\n"


def large_settings(base, size):
    rng = random.Random(33)
    before, after = [], []
    total = len(base.encode("utf-8"))
    n = 0
    while total < size:
        block = padding_block(rng, n)
        (before if n % 2 == 0 else after).append(block)
        total += len(block.encode("utf-8"))
        n += 1
    # Half after <settings>, half before </settings>: the groups the editors read sit in between.
    head = "<settings>\r\n"
    at = base.index(head) + len(head)
    end = base.rindex("</settings>")
    return base[:at] + "".join(before) + base[at:end] + "".join(after) + base[end:]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("folder")
    p.add_argument("--size", type=int, default=1 << 20)
    a = p.parse_args()
    base = user_settings()
    write(os.path.join(a.folder, "user", "settings.xml"), base)
    write(os.path.join(a.folder, "large", "settings.xml"), large_settings(base, a.size))


if __name__ == "__main__":
    main()
