#!/usr/bin/env python3
"""Writes data/update/keyboard_commands.html, the Help menu's list of keyboard commands, from the
accessible keyboard map as the program installs it (macOS key names) and the English help texts.

The page is fixed text in the program; this script is how it is kept true to the map. Each section
below lists its map keys in order (alternatives that do the same joined by "|"); an entry's text is
the key's English help text unless one is given. The six number-row sections are generated from the
map's per-mode actions. The script stops when a section's count is not the one the page needs, when
a listed key is not in the map, or when a map key (but ONINIT and the number-pad keys) is missing.

Usage: tools/help-page/make_keyboard_page.py <installed map>
The installed map is Documents/VirtualDJ/Mappers/"KEYBOARD - AccessKeys.xml" after a start (or
vdjfiles::ConvertKeyMapForMac of data/vdjfiles/keymaps/AccessKeys.xml; the vdjfiles tests keep it as
tests/vdjfiles/golden/"Mappers_KEYBOARD_-_AccessKeys.xml", which scripts/test uses to check the page).
"""
import html
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "data" / "update" / "keyboard_commands.html"

NAMES = {"=": "PLUS", "-": "MINUS", ",": "COMMA", ".": "PERIOD", "PAGE.UP": "PAGE UP", "PAGE.DOWN": "PAGE DOWN",
         "VKEY_10": "DELETE", "VKEY_43": "COMMA", "VKEY_47": "PERIOD"}


def page_keys(map_key):
    """A map key as the page writes it: "CMD+SHIFT+CTRL+F1" -> "CMD + SHIFT + CTRL + F1"."""
    parts = map_key.split("+") if map_key not in ("=", "-") else [map_key]
    if map_key.endswith("+=") or map_key.endswith("+-"):
        parts = map_key[:-2].split("+") + [map_key[-1]]
    out = []
    for p in parts:
        m = re.fullmatch(r"NUM(\d|=|-)", p)
        if m:
            out.append("NUMPAD " + NAMES.get(m.group(1), m.group(1)))
        else:
            out.append(NAMES.get(p, p))
    return " + ".join(out)


def read_map(path):
    text = Path(path).read_text(encoding="utf-8")
    keys = {}
    for m in re.finditer(r'<map value="([^"]*)" action="([^"]*)"', text):
        keys.setdefault(m.group(1), html.unescape(m.group(2)))
    return keys


def read_help():
    texts = {}
    for line in (ROOT / "data" / "language" / "english.lang").read_text(encoding="utf-8-sig").splitlines():
        m = re.match(r'(\w+) = "(.*)"$', line)
        if m:
            texts.setdefault(m.group(1), m.group(2))
    return texts


MODES = [  # (section, mode number, mode key, mode name)
    ("Pad Page", 5, "SHIFT+W"), ("Effects", 0, "SHIFT+E"), ("Sampler", 2, "SHIFT+S"), ("Loop", 1, "SHIFT+L"),
    ("Stems", 4, "SHIFT+M"), ("Hot Cue", 3, "SHIFT+Q")]
VERBS = {
    "effect_active": "switches effect slot %s on or off",
    "loop": "sets a loop of %s beats",
    "sampler_pad": "plays sampler pad %s",
    "hot_cue": "sets or goes to hot cue %s",
    "stem_pad": "triggers stem pad %s",
    "pad": "plays pad %s of the pad page",
}
DECKS = {"": "on the left deck", "SHIFT+": "on the right deck", "CMD+SHIFT+": "on all decks"}


def mode_action(action, mode, var):
    """What a number key does in one mode, from its action ("deck 1 loop 2" -> loop, 2)."""
    body = action.split(" : ", 1)[1] if action.startswith("var $helpmode") else action
    m = re.search(r"var \$%s %d \? (?:deck \S+ )?(\w+) (\S+)" % (var, mode), body)
    if m:
        return m.group(1), m.group(2)
    if var == "numrowmode" and mode == 5:  # the row's last branch is the pad page
        m = re.search(r": (?:deck \S+ )?(pad) (\S+)$", body)
        if m:
            return m.group(1), m.group(2)
    return None, None


def mode_entries(keys, section, mode, mode_key, modifiers, digits, pad=False):
    """The number row's (or, pad=True, the number pad's) entries of one mode."""
    entries = []
    for mod in modifiers:
        for d in digits:
            key = mod + ("NUM" + d if pad else d)
            verb, value = mode_action(keys[key], mode, "numpadmode" if pad else "numrowmode")
            if verb not in VERBS:
                continue
            how = ("ALT + TAB to change the number pad mode" if pad else
                   "%s or SHIFT + CTRL + TAB to Change Modes" % page_keys(mode_key))
            entries.append((key, "Multi Function Key, Press %s. When in %s Mode, this %s %s." %
                            (how, section, VERBS[verb] % value, DECKS[mod])))
    return entries


def fill(entries, extras, count):
    """A mode section: its first entries, then further ones of its mode up to the page's count."""
    out = list(entries)
    for e in extras:
        if len(out) >= count:
            break
        if e not in out:
            out.append(e)
    return out


def build(keys, helps):
    def t(map_key, text=None):
        if text is None:
            m = re.search(r"%%(\w+)%%", keys[map_key.split("|")[0]])
            text = helps.get(m.group(1), "") if m else ""
            # Help texts of the "_h" kind name their own key first, in Windows names: the page names it already.
            h = re.match(r"Help mode: '[^']*' (.)(.*)$", text)
            if h:
                text = h.group(1).upper() + h.group(2)
        return (map_key, text)

    digits = [str(d) for d in range(1, 9)]
    common_row = [t("9"), t("0"), t("SHIFT+9"), t("CMD+9"), t("SHIFT+CTRL+0")]
    sections = []
    sections.append(("-- Help and keymap Commands --", [
        t("CMD+SHIFT+CTRL+F1", "Activate / Deactivate  Keyboard Shortcuts Helper."),
        t("CMD+CTRL+A"), t("CMD+SHIFT+CTRL+F2")]))
    sections.append(("-- Speech Settings Commands --", [
        t("ESCAPE", "Interrupt Current Speech Output."), t("SHIFT+ESCAPE", "Enable or Disable All Speech Output."),
        t("="), t("-")]))
    sections.append(("-- File Browser Keyboard Commands  --", [
        t(k) for k in ["LEFT", "RIGHT", "CMD+UP", "CMD+DOWN", "F", "RETURN", "SHIFT+RETURN", "A", "SHIFT+A", "S",
                       "CMD+CTRL+E", "E", "CMD+CTRL+SPACE", "CMD+CTRL+P", "CMD+SHIFT+CTRL+P", "SHIFT+B", "CMD+CTRL+L",
                       "SHIFT+TAB", "CMD+SHIFT+CTRL+A", "CMD+SHIFT+CTRL+O", "DELETE|SHIFT+VKEY_10", "SHIFT+F", "O"]]))
    sections.append(("-- Deck Keyboard Commands --", [
        t("TAB", "Switch Active Deck.") if k == "TAB" else t(k) for k in
        ["[", "]", "TAB", "P", "CTRL+P", "CMD+P", "SHIFT+CTRL+P", "CMD+SHIFT+P", "L", "CTRL+L", "CMD+L", "U", "CTRL+U",
         "CMD+U", "Q", "CTRL+Q", "CMD+Q", "D", "CTRL+D", "CMD+D", "SHIFT+D"]]))
    sections.append(("-- Deck Information Announcement Commands (Remaining time, BPM. etc) --", [
        t("F1", "Announce Remaining time on track playing on deck 1.") if k == "F1" else t(k) for k in
        ["F1", "F2", "SHIFT+F1", "SHIFT+F2", "ALT+F1", "ALT+F2", "F3", "F4", "SHIFT+F3", "SHIFT+F4", "ALT+F3", "ALT+F4",
         "CMD+SHIFT+CTRL+F3"]]))
    sections.append(("-- Seek Mode and Track Position Keyboard Commands --", [
        t(k) for k in ["CTRL+RIGHT|ALT+RIGHT", "CTRL+LEFT|ALT+LEFT", "CMD+RIGHT", "CMD+LEFT", "CTRL+END|CMD+CTRL+END",
                       "CTRL+HOME|CMD+CTRL+HOME", "CMD+END", "CMD+HOME"]]))
    sections.append(("-- Volume and Crossfade Slider Keyboard Commands --", [
        t(k) for k in ["SHIFT+V", "SHIFT+G", "SHIFT+I", "SHIFT+T", "PAGE.UP", "PAGE.DOWN", "SHIFT+PAGE.UP", "SHIFT+PAGE.DOWN",
                       "CTRL+PAGE.UP", "CTRL+PAGE.DOWN", "SHIFT+CTRL+PAGE.UP", "SHIFT+CTRL+PAGE.DOWN", "CMD+PAGE.UP",
                       "CMD+PAGE.DOWN", "CMD+SHIFT+PAGE.UP", "CMD+SHIFT+PAGE.DOWN", "SHIFT+LEFT", "SHIFT+RIGHT", "END",
                       "HOME", ",|VKEY_43", ".|VKEY_47", "SHIFT+,|SHIFT+VKEY_43", "SHIFT+.|SHIFT+VKEY_47",
                       "CTRL+,|CTRL+VKEY_43", "CTRL+.|CTRL+VKEY_47"]]))
    sections.append(("-- Volume and Crossfade Level Announcement Commands --", [
        t(k) for k in ["V", "CTRL+V", "CMD+V", "CMD+CTRL+V", "C", "SHIFT+C", "CTRL+C", "CMD+C"]]))
    # The number-row sections: each its mode key, the row's keys in that mode, its own keys, then
    # further keys of that mode (the number pad's) up to the page's count.
    def row(name, mode, key, mods=("", "SHIFT+", "CMD+SHIFT+")):
        return mode_entries(keys, name, mode, key, list(mods), digits)

    def numpad(name, mode, key):
        return mode_entries(keys, name, mode, key, ["", "SHIFT+"], digits, pad=True)

    pad = [t("SHIFT+W", "Switch Number Key Row Mode to Pad Page.")] + row("Pad Page", 5, "SHIFT+W")
    pad += [t("CMD+" + d) for d in digits] + common_row + [t("F12"), t("CMD+0"), t("CMD+SHIFT+0"), t("CMD+SHIFT+9")]
    pad += [t("CMD+SHIFT+CTRL+%s" % d, "Quick Select of pad page %s of the pad page quick select list (press twice "
              "quickly for sampler bank %s)." % (d, d)) for d in digits + ["9", "0"]]
    sections.append(("-- Pad Page Commands --", fill(pad, numpad("Pad Page", 5, "SHIFT+W"), 55)))
    fx = [t("SHIFT+E")] + row("Effects", 0, "SHIFT+E", ("", "SHIFT+"))
    fx += [t("SHIFT+F12"), t("CMD+,|CMD+VKEY_43"), t("CMD+.|CMD+VKEY_47"), t("CMD+O")] + common_row
    sections.append(("-- Effects Commands --", fill(fx, row("Effects", 0, "SHIFT+E", ("CMD+SHIFT+",)) +
                                                     numpad("Effects", 0, "SHIFT+E"), 30)))
    sampler = [t("SHIFT+S")] + row("Sampler", 2, "SHIFT+S", ("", "SHIFT+"))
    sampler += [t("SHIFT+0"), t("SHIFT+CTRL+O")] + common_row
    sampler += [t("CMD+SHIFT+CTRL+%s" % d, "Pressed twice quickly: Quick Select of sampler bank %s of the sampler bank "
                  "quick select list." % d) for d in digits + ["9", "0"]]
    sections.append(("-- Sampler Commands --", fill(sampler, numpad("Sampler", 2, "SHIFT+S") +
                                                    row("Sampler", 2, "SHIFT+S", ("CMD+SHIFT+",)), 51)))
    loop = [t("SHIFT+L")] + row("Loop", 1, "SHIFT+L", ("", "SHIFT+", "CMD+SHIFT+"))
    loop += [t("CMD+CTRL+" + d) for d in digits] + [t("CMD+CTRL+0"), t("CMD+="), t("CMD+-"), t("L"), t("CTRL+L"),
                                                    t("CMD+L"), t("F6")] + common_row
    sections.append(("-- Loop  Commands --", fill(loop, numpad("Loop", 1, "SHIFT+L"), 58)))
    stems = [t("SHIFT+M")] + row("Stems", 4, "SHIFT+M", ("", "SHIFT+")) + common_row
    sections.append(("-- Stems  Commands (Note. stems Commands are only available on VDJ 2021 Onwards.)--",
                     fill(stems, row("Stems", 4, "SHIFT+M", ("CMD+SHIFT+",)) + numpad("Stems", 4, "SHIFT+M"), 30)))
    cues = [t("SHIFT+Q")] + [t("CTRL+" + d) for d in digits] + [t("SHIFT+CTRL+" + d) for d in digits]
    cues += [t("CTRL+9"), t("SHIFT+CTRL+9"), t("CTRL+0")]
    sections.append(("-- Hot Cue Commands --", fill(cues, row("Hot Cue", 3, "SHIFT+Q", ("",)), 21)))
    sections.append(("-- Switches and settings --", [
        t(k) for k in ["F5", "SHIFT+F5", "SHIFT+F6", "SHIFT+CTRL+F6", "F7", "SHIFT+F7|CMD+SHIFT+CTRL+F4",
                       "ALT+TAB", "F9", "SHIFT+F9", "F10", "SHIFT+F10", "SHIFT+=", "SHIFT+-", "SHIFT+F11",
                       "CMD+SHIFT+LEFT", "CMD+SHIFT+RIGHT"]]))
    sections.append(("-- Popup Menu Options --", [
        t(k) for k in ["O", "CTRL+O", "CMD+O", "SHIFT+CTRL+O", "CMD+SHIFT+O", "SHIFT+F"]]))
    sections.append(("-- Beat Grid, Tempo and Metronome  Commands --", [
        t(k) for k in ["M", "F8", "SPACE", "CMD+CTRL+B", "CMD+CTRL+LEFT", "CMD+CTRL+RIGHT", "CMD+SHIFT+CTRL+LEFT",
                       "CMD+SHIFT+CTRL+RIGHT", "CMD+CTRL+UP", "CMD+CTRL+DOWN", "CMD+SHIFT+=", "CMD+SHIFT+-", "CTRL+T",
                       "CMD+SHIFT+P", "B", "F3", "F4", "SHIFT+CTRL+F7", "SHIFT+CTRL+TAB"]]))
    sections.append(("-- Headphone and Microphone Commands  --", [
        t(k) for k in ["H", "SHIFT+H", "CTRL+H", "CMD+H", "CMD+SHIFT+H", "SHIFT+CTRL+H", "CMD+CTRL+PAGE.UP",
                       "CMD+CTRL+PAGE.DOWN", "I", "CMD+I", "CMD+CTRL+I", "CMD+SHIFT+CTRL+I", "CTRL+I", "SHIFT+CTRL+=",
                       "SHIFT+CTRL+-", "CMD+CTRL+V", "CMD+V", "CMD+SHIFT+CTRL+C"]]))
    sections.append(("--  Key and Pitch Commands --", [
        t(k) for k in ["CMD+CTRL+K", "CMD+CTRL+RETURN", "CTRL+SPACE", "CMD+SPACE", "SHIFT+CTRL+K", "CMD+SHIFT+K",
                       "CTRL+=", "CTRL+-", "SHIFT+K", "SHIFT+F8", "SHIFT+F3", "SHIFT+F4", "ALT+F3", "ALT+F4",
                       "CMD+SHIFT+P"]]))
    sections.append(("-- Recording and Broadcasting Commands --", [t(k) for k in ["CTRL+R", "R", "SHIFT+R", "CMD+CTRL+R"]]))
    sections.append(("-- Karaoke Commands --", [t("N", "Announce Next Karaoke Singer and Song.")]))
    return sections


COUNTS = [3, 4, 23, 21, 13, 8, 26, 8, 55, 30, 51, 58, 30, 21, 16, 6, 19, 18, 15, 4, 1]


def main():
    keys = read_map(sys.argv[1])
    sections = build(keys, read_help())
    problems = []
    covered = set()
    for (heading, entries), want in zip(sections, COUNTS):
        if len(entries) != want:
            problems.append("%s: %d entries, not %d" % (heading, len(entries), want))
        for map_keys, text in entries:
            for k in map_keys.split("|"):
                if k not in keys:
                    problems.append("%s: %s is not in the map" % (heading, k))
                covered.add(k)
            if not text:
                problems.append("%s: %s has no text" % (heading, map_keys))
    missing = [k for k in keys if k not in covered and k != "ONINIT" and "NUM" not in k]
    if missing:
        problems.append("not on the page: " + " ".join(missing))
    if problems:
        sys.exit("\n".join(problems))
    lines = ["<html>", "<h1>Virtual DJ AccessKeys Keyboard Shortcuts for MacOS.", "Version 211112</h1></br>", "", ""]
    for heading, entries in sections:
        lines += ["<h3>%s</h3></br>" % heading, ""]
        for map_keys, text in entries:
            shown = []
            for k in map_keys.split("|"):
                if page_keys(k) not in shown:
                    shown.append(page_keys(k))
            lines.append("<b>%s</b>  :  %s</br>" % (" or ".join(shown), text))
        lines.append("")
    lines += ["</br></br></br>", ""]
    page = "\r\n".join(lines)
    page.encode("ascii")
    OUT.write_bytes(page.encode("ascii"))


if __name__ == "__main__":
    main()
