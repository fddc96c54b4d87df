#!/usr/bin/env python3
"""Compares vela-swftrace with trace logs recorded from the Flash Player.

usage: conformance.py VELA_SWFTRACE FOLDER [--show N]

FOLDER holds test folders, each with test.swf, test.toml (num_frames or num_ticks) and
output.txt. Folders with input.json or marked known_failure are skipped. Prints the number of
movies whose output matches line for line, and for the others the first differing line.
"""
import collections
import os
import re
import subprocess
import sys


def frames_of(toml):
    for key in ("num_frames", "num_ticks"):
        m = re.search(r"^\s*%s\s*=\s*(\d+)" % key, toml, re.M)
        if m:
            return int(m.group(1))
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, folder = sys.argv[1], sys.argv[2]
    show = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--show" else 0
    matched, failed, skipped = [], [], 0
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        toml_path = os.path.join(path, "test.toml")
        swf = os.path.join(path, "test.swf")
        expected_path = os.path.join(path, "output.txt")
        if not (os.path.isfile(toml_path) and os.path.isfile(swf) and os.path.isfile(expected_path)):
            skipped += 1
            continue
        toml = open(toml_path, encoding="utf-8", errors="replace").read()
        if os.path.exists(os.path.join(path, "input.json")) or re.search(r"^\s*known_failure\s*=\s*true", toml, re.M):
            skipped += 1
            continue
        frames = frames_of(toml) or 1
        try:
            run = subprocess.run([program, swf, "--frames", str(frames)], capture_output=True, timeout=60)
            actual = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n").rstrip("\n").split("\n")
            why = "exit %d" % run.returncode if run.returncode else ""
        except subprocess.TimeoutExpired:
            actual, why = [], "timeout"
        expected = open(expected_path, encoding="utf-8", errors="replace").read().replace("\r\n", "\n")
        expected = expected.rstrip("\n").split("\n")
        if actual == expected and not why:
            matched.append(name)
            continue
        first = next((i for i in range(max(len(actual), len(expected)))
                      if i >= len(actual) or i >= len(expected) or actual[i] != expected[i]), 0)
        got = actual[first] if first < len(actual) else "<end>"
        want = expected[first] if first < len(expected) else "<end>"
        failed.append((name, why or "line %d" % (first + 1), want, got))
    total = len(matched) + len(failed)
    print("matched %d of %d (%d skipped)" % (len(matched), total, skipped))
    for name, why, want, got in failed[:show]:
        print("%s: %s\n  want: %s\n  got:  %s" % (name, why, want[:160], got[:160]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
