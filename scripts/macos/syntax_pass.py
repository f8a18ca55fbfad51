#!/usr/bin/env python3
"""Checks every C++ source of a configured build folder with clang's -fsyntax-only, as its
compile_commands.json gives them, plus the tracked sources the configuration left out (the
stand-ins of other platforms and libraries), with the flags of a file in the same folder.
Usage: syntax_pass.py <build folder> <source folder> <jobs> [extra flag...]"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def main():
    build, source, jobs, extra = sys.argv[1], os.path.realpath(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    commands = {}
    for e in entries:
        path = os.path.realpath(e["file"])
        # C++ sources only: the Objective-C++ ones have their own pass, a C file is no C++.
        if not path.startswith(source + "/") or not path.endswith(".cpp"):
            continue
        args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        kept, skip = [], False
        for a in args[1:]:
            if skip:
                skip = False
            elif a in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
            elif a in ("-c", "-MD", "-MMD") or os.path.realpath(os.path.join(e["directory"], a)) == path:
                pass
            else:
                kept.append(a)
        commands[path] = (e["directory"], kept)
    tracked = subprocess.check_output(["git", "ls-files", "*.cpp"], cwd=source, text=True).split()
    by_folder = {os.path.dirname(p): v for p, v in commands.items()}
    for rel in tracked:
        path = os.path.join(source, rel)
        # wxWidgets' own backend is built with the toolkit's headers, which this check has not.
        if path in commands or "/ui/wx/" in path or os.path.basename(path).startswith("wx_"):
            continue
        if path.endswith("_mac.cpp") or os.path.dirname(path) not in by_folder:
            continue  # the macOS files are checked with the macOS headers' stand-ins
        commands[path] = by_folder[os.path.dirname(path)]

    def check(item):
        path, (directory, flags) = item
        r = subprocess.run(["clang++", *flags, *extra, "-fsyntax-only", path], cwd=directory,
                           capture_output=True, text=True)
        return path, r.returncode, r.stdout + r.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, rc, out in pool.map(check, sorted(commands.items())):
            if rc != 0:
                failed += 1
                print(f"FAIL {os.path.relpath(path, source)}\n{out}")
    print(f"{len(commands)} files, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
