#!/usr/bin/python3
"""A Google Benchmark bench's short run: runs it with VC_BENCH_SHORT=1 (a few iterations where the
bench counts its own) and fails unless every benchmark in it ran without an error and reported
a time and each of the named counters (the bench's own figures), all finite.

Usage: check_gbench.py <bench program> [counter ...]"""
import json
import math
import os
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program, counters = sys.argv[1], sys.argv[2:]
    env = dict(os.environ, VC_BENCH_SHORT="1")
    run = subprocess.run([program, "--benchmark_format=json"], env=env, capture_output=True, text=True, timeout=600)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        print("FAIL %s ended with %d" % (program, run.returncode))
        return 1
    benchmarks = json.loads(run.stdout).get("benchmarks", [])
    problems = [] if benchmarks else ["no benchmark ran"]
    for b in benchmarks:
        name = b.get("name", "?")
        if b.get("error_occurred"):
            problems.append("%s: %s" % (name, b.get("error_message", "error")))
            continue
        for key in ["real_time"] + counters:
            v = b.get(key)
            if not isinstance(v, (int, float)) or not math.isfinite(v) or (key == "real_time" and v <= 0):
                problems.append("%s: no figure %s" % (name, key))
        print("%-60s %s" % (name, "  ".join("%s %.3g" % (k, b[k]) for k in ["real_time"] + counters if k in b)))
    for p in problems:
        print("FAIL " + p)
    print("short run: %s" % ("FAILED" if problems else "every benchmark ran, every figure computed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
