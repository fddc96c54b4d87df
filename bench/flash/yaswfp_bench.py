"""Parse throughput of Debian's python3-yaswfp over a list of movies.

usage: yaswfp_bench.py LIST ROUNDS [ACCEPTED_OUT]
Prints MB of movie file per second; with ACCEPTED_OUT, writes the movies it parsed without an
error (one path a line) so that both readers are measured on the same set.
"""
import io
import sys
import time

from yaswfp import swfparser

swfparser.SWFParser.unknown_alert = False


def main():
    paths = [line.strip() for line in open(sys.argv[1]) if line.strip()]
    rounds = int(sys.argv[2])
    accepted_out = sys.argv[3] if len(sys.argv) > 3 else None
    movies = []
    for path in paths:
        with open(path, "rb") as f:
            movies.append((path, f.read()))
    accepted = []
    total = 0.0
    size = 0
    for round_index in range(rounds):
        for path, data in movies:
            start = time.perf_counter()
            try:
                swfparser.SWFParser(io.BytesIO(data))
                ok = True
            except Exception:  # a reader that cannot parse a movie just skips it
                ok = False
            total += time.perf_counter() - start
            if round_index == 0 and ok:
                accepted.append(path)
            if round_index == 0:
                size += len(data)
    if accepted_out:
        with open(accepted_out, "w") as f:
            f.write("\n".join(accepted) + "\n")
    mb = size * rounds / 1e6
    print("yaswfp: %d movies (%.2f MB), %d parsed; %d rounds in %.3f s: %.2f MB/s"
          % (len(movies), size / 1e6, len(accepted), rounds, total, mb / total))


if __name__ == "__main__":
    main()
