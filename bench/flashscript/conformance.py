#!/usr/bin/env python3
"""Compares vela-swftrace with trace logs recorded from the Flash Player.

usage: conformance.py VELA_SWFTRACE FOLDER [--show N] [--causes N] [--jobs N]

FOLDER holds test folders at any depth, each with test.swf, test.toml (num_frames or
num_ticks) and output.txt. Folders with input.json or marked known_failure are skipped. Lines
are compared as they stand, except where test.toml asks for [approximations] (bare numbers, or
number patterns, within epsilon or max_relative). Prints the number of movies whose output
matches line for line; with --show, the first differing line of that many others; with
--causes, the most common reasons of the rest (uncaught errors of the machine, missing
definitions and properties, timeouts).
"""
import collections
import concurrent.futures
import math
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


def approximations_of(toml):
    """The [approximations] table: epsilon, max_relative, bare_numbers, number_patterns."""
    m = re.search(r"^\[approximations\]\s*$(.*?)(?=^\[|\Z)", toml, re.M | re.S)
    if not m:
        return None
    body = m.group(1)
    found = {"epsilon": None, "max_relative": None, "bare_numbers": False, "patterns": []}
    for key in ("epsilon", "max_relative"):
        v = re.search(r"^\s*%s\s*=\s*([-+0-9.eE]+)" % key, body, re.M)
        if v:
            found[key] = float(v.group(1))
    found["bare_numbers"] = bool(re.search(r"^\s*bare_numbers\s*=\s*true", body, re.M))
    p = re.search(r"number_patterns\s*=\s*\[(.*?)\]", body, re.S)
    if p:
        for literal in re.findall(r"'''(.*?)'''|\"((?:[^\"\\]|\\.)*)\"|'([^']*)'", p.group(1), re.S):
            text = next(x for x in literal if x)
            try:
                found["patterns"].append(re.compile(text))
            except re.error:
                pass
    return found


def close(a, b, approx):
    if a == b or (math.isnan(a) and math.isnan(b)):
        return True
    if approx["epsilon"] is not None and abs(a - b) <= approx["epsilon"]:
        return True
    if approx["max_relative"] is not None and abs(a - b) <= approx["max_relative"] * max(abs(a), abs(b)):
        return True
    return False


def to_number(text):
    try:
        return float(text)
    except ValueError:
        return None


def lines_match(got, want, approx):
    if got == want:
        return True
    if approx is None:
        return False
    if approx["bare_numbers"]:
        a, b = to_number(got), to_number(want)
        if a is not None and b is not None:
            return close(a, b, approx)
    for pattern in approx["patterns"]:
        mg, mw = pattern.fullmatch(got), pattern.fullmatch(want)
        if mg and mw and len(mg.groups()) == len(mw.groups()):
            ok = True
            for x, y in zip(mg.groups(), mw.groups()):
                a, b = to_number(x or ""), to_number(y or "")
                if a is None or b is None:
                    ok = ok and x == y
                else:
                    ok = ok and close(a, b, approx)
            if ok:
                return True
    return False


def test_folders(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        if "test.swf" in files and "test.toml" in files and "output.txt" in files:
            yield root


def cause_of(actual, stderr, why):
    """A short reason for a failure, to count the most common ones."""
    if why:
        return why
    for line in actual:
        m = re.match(r"(\w*Error): Error #(\d+): (.*)", line)
        if m:
            number, text = m.group(2), m.group(3)
            if number == "1065":
                return "undefined name " + re.sub(r"Variable (.*) is not defined.*", r"\1", text)
            if number == "1069":
                return "missing property " + re.sub(r"Property (\S+) not found on (\S+) .*", r"\2.\1", text)
            if number == "1006":
                return "not a function: " + text.split(" is not")[0]
            if number == "1014":
                return "missing class " + text
            return "%s #%s" % (m.group(1), number)
    notes = [line for line in stderr.splitlines() if "stopped" in line]
    if notes:
        return "stopped by a limit"
    return "output differs"


def run_one(program, path):
    toml = open(os.path.join(path, "test.toml"), encoding="utf-8", errors="replace").read()
    if os.path.exists(os.path.join(path, "input.json")) or re.search(r"^\s*known_failure\s*=\s*true", toml, re.M):
        return None
    frames = frames_of(toml) or 1
    stderr = ""
    try:
        run = subprocess.run([program, os.path.join(path, "test.swf"), "--frames", str(frames)],
                             capture_output=True, timeout=60)
        actual = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n").rstrip("\n").split("\n")
        stderr = run.stderr.decode("utf-8", "replace")
        why = "exit %d" % run.returncode if run.returncode else ""
    except subprocess.TimeoutExpired:
        actual, why = [], "timeout"
    expected = open(os.path.join(path, "output.txt"), encoding="utf-8", errors="replace").read()
    expected = expected.replace("\r\n", "\n").rstrip("\n").split("\n")
    approx = approximations_of(toml)
    if not why and len(actual) == len(expected) and all(lines_match(a, e, approx) for a, e in zip(actual, expected)):
        return (path, True, "", "", "", "")
    first = next((i for i in range(max(len(actual), len(expected)))
                  if i >= len(actual) or i >= len(expected) or not lines_match(actual[i], expected[i], approx)), 0)
    got = actual[first] if first < len(actual) else "<end>"
    want = expected[first] if first < len(expected) else "<end>"
    return (path, False, why or "line %d" % (first + 1), want, got, cause_of(actual, stderr, why))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, folder = sys.argv[1], sys.argv[2]
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    show = int(options.get("--show", 0))
    causes = int(options.get("--causes", 0))
    jobs = int(options.get("--jobs", os.cpu_count() or 1))
    folders = list(test_folders(folder))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda path: run_one(program, path), folders))
    skipped = sum(1 for r in results if r is None)
    ran = [r for r in results if r is not None]
    matched = [r for r in ran if r[1]]
    failed = [r for r in ran if not r[1]]
    print("matched %d of %d (%d skipped)" % (len(matched), len(ran), skipped))
    for path, _, why, want, got, _ in failed[:show]:
        print("%s: %s\n  want: %s\n  got:  %s" % (os.path.relpath(path, folder), why, want[:160], got[:160]))
    if causes:
        counts = collections.Counter(r[5] for r in failed)
        print("most common causes of the rest:")
        for cause, count in counts.most_common(causes):
            print("  %5d  %s" % (count, cause))
    return 0


if __name__ == "__main__":
    sys.exit(main())
