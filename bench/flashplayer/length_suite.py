#!/usr/bin/env python3
"""length_suite.py BUILD FOLDER [--jobs J] [--longest SECONDS] [--name NAME]

Measures how long every movie named NAME (test.swf: the movies of Ruffle's test suite, not what
they load) under FOLDER plays, as the import does, with
BUILD/bench/vela-bench-length --once in batches of separate processes, and sums up: how many
movies play longer than their main timeline, how many reach the longest a movie is converted
or the measure's own time bound, the slowest measures, the measure's speed against the movies'
own time, and every crash, hang or failure by name. A batch that crashes or hangs is measured
again one movie at a time, so that the movie it was is named.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys

BATCH = 20
# A measure stops itself after a minute of its own time; a process later than that for each of
# its movies hangs.
HANG_SECONDS = 65


def run(tool, files, longest):
    command = [tool, "--once", "--longest", str(longest)] + files
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=HANG_SECONDS * len(files) + 30)
    except subprocess.TimeoutExpired as expired:
        out = expired.stdout.decode() if isinstance(expired.stdout, bytes) else (expired.stdout or "")
        return out, "hang"
    return done.stdout, None if done.returncode == 0 else "crash (status %d)" % done.returncode


def parse(lines):
    rows = {}
    for line in lines.splitlines():
        parts = line.split(" ", 5)
        if len(parts) == 6:
            rows[parts[5]] = (int(parts[0]), int(parts[1]), float(parts[2]), parts[3], float(parts[4]))
    return rows


def measure_batch(tool, files, longest):
    out, failure = run(tool, files, longest)
    rows = parse(out)
    troubles = {}
    if failure:
        for path in files:
            if path in rows:
                continue
            single_out, single_failure = run(tool, [path], longest)
            rows.update(parse(single_out))
            if single_failure:
                troubles[path] = single_failure
    return rows, troubles


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("folder")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--longest", type=float, default=600)
    parser.add_argument("--name", default="test.swf")
    args = parser.parse_args()
    tool = os.path.join(args.build, "bench", "vela-bench-length")
    movies = sorted(
        os.path.join(root, name) for root, _, names in os.walk(args.folder) for name in names if name == args.name
    )
    batches = [movies[i : i + BATCH] for i in range(0, len(movies), BATCH)]
    rows, troubles = {}, {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for batch_rows, batch_troubles in pool.map(lambda b: measure_batch(tool, b, args.longest), batches):
            rows.update(batch_rows)
            troubles.update(batch_troubles)

    measured = {path: row for path, row in rows.items() if row[3] != "error"}
    longer = [path for path, row in measured.items() if row[1] > max(row[0], 1)]
    shorter = [path for path, row in measured.items() if row[1] < max(row[0], 1)]
    at_longest = [path for path, row in measured.items() if row[3] == "longest"]
    out_of_time = [path for path, row in measured.items() if row[3] == "measure-time"]
    movie_seconds = sum(row[1] / row[2] for row in measured.values() if row[2] > 0)
    measure_seconds = sum(row[4] for row in measured.values())
    print("movies: %d, measured: %d, refused as unreadable: %d" % (len(movies), len(measured), len(rows) - len(measured)))
    print("longer than their main timeline: %d, shorter (stopped by script): %d" % (len(longer), len(shorter)))
    print("at the longest (%g s): %d, out of measure time: %d" % (args.longest, len(at_longest), len(out_of_time)))
    for path in sorted(at_longest + out_of_time):
        print("  %s %s" % (measured[path][3], path))
    print(
        "movie time %.0f s measured in %.1f s: %.0fx real time over the suite"
        % (movie_seconds, measure_seconds, movie_seconds / measure_seconds if measure_seconds else 0)
    )
    print("slowest measures:")
    for path, row in sorted(measured.items(), key=lambda item: -item[1][4])[:5]:
        print("  %.2f s  %d ticks (main timeline %d)  %s  %s" % (row[4], row[1], row[0], row[3], path))
    print("crashes or hangs: %d" % len(troubles))
    for path, trouble in sorted(troubles.items()):
        print("  %s: %s" % (path, trouble))
    missing = [path for path in movies if path not in rows and path not in troubles]
    for path in missing:
        print("  %s: no answer" % path)
    return 1 if troubles or missing else 0


if __name__ == "__main__":
    sys.exit(main())
