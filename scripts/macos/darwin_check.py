#!/usr/bin/env python3
"""Checks a build folder configured for macOS with darwin.cmake: the macOS sources are chosen and
no Linux one, no Linux library is linked, the bundle's Info.plist holds the program's keys, and
CPack makes a disk image; everything is compiled for the deployment target.
Usage: darwin_check.py <build folder> <source folder> [espeak]"""
import json
import os
import plistlib
import re
import sys


def main():
    build, source = sys.argv[1], os.path.realpath(sys.argv[2])
    espeak = sys.argv[3:] == ["espeak"]
    errors = []
    commands = json.load(open(os.path.join(build, "compile_commands.json")))
    files = {os.path.relpath(os.path.realpath(e["file"]), source) for e in commands}
    # The deployment target that Info.plist states is the one everything is compiled for.
    for e in commands:
        if "-mmacosx-version-min=13.3" not in e.get("command", " ".join(e.get("arguments", []))):
            errors.append(f"{e['file']} is not compiled for macOS 13.3")
            break
    want = ["src/platform/fs_posix.cpp", "src/platform/paths_posix.cpp", "src/platform/paths_mac.cpp",
            "src/platform/process_posix.cpp", "src/platform/process_mac.mm", "src/platform/midi_rtmidi.cpp",
            "src/platform/sound_rtaudio.cpp", "src/ui/wx/accessible_mac.mm",
            "src/platform/synth_espeak.cpp" if espeak else "src/platform/synth_mac.mm",
            "tests/speech/synth_espeak_test.cpp" if espeak else "tests/speech/synth_system_test.cpp"]
    for f in want:
        if f not in files:
            errors.append(f"{f} is not built")
    for f in sorted(files):
        if (re.search(r"_(linux|gtk)\.cpp$", f) or f == "tests/platform/process_test.cpp" or
                (not espeak and "synth_espeak" in f) or (espeak and "synth_mac" in f)):
            errors.append(f"{f} is built for macOS")
    ninja = open(os.path.join(build, "build.ninja")).read()
    for lib in ("asound", "gtk", "-ljack", "atk-1.0"):
        if lib in ninja:
            errors.append(f"a Linux library is linked: {lib}")
    if "VC_RTAUDIO6=1" not in ninja:
        errors.append("RtAudio 6 (Homebrew's) is not built as such")
    version = open(os.path.join(source, "cmake/Version.cmake")).read()
    text = re.search(r'VOCENTRA_VERSION_TEXT "([^"]+)"', version).group(1)
    number = re.search(r"VOCENTRA_VERSION_NUMBER (\d+)", version).group(1)
    plist_path = os.path.join(build, "src/app/Vocentra.app/Contents/Info.plist")
    if not os.path.exists(plist_path):
        errors.append("no Vocentra.app/Contents/Info.plist")
    else:
        plist = plistlib.load(open(plist_path, "rb"))
        expected = {"CFBundleName": "Vocentra", "CFBundleExecutable": "Vocentra", "CFBundlePackageType": "APPL",
                    "CFBundleShortVersionString": text, "CFBundleVersion": number,
                    "LSMinimumSystemVersion": "13.3", "NSHighResolutionCapable": True}
        for key, value in expected.items():
            if plist.get(key) != value:
                errors.append(f"Info.plist: {key} is {plist.get(key)!r}, not {value!r}")
        if not re.fullmatch(r"[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+", str(plist.get("CFBundleIdentifier", ""))):
            errors.append(f"Info.plist: CFBundleIdentifier {plist.get('CFBundleIdentifier')!r}")
    cpack = open(os.path.join(build, "CPackConfig.cmake")).read()
    if 'set(CPACK_GENERATOR "DragNDrop")' not in cpack:
        errors.append("CPack makes no DragNDrop disk image")
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
