#!/usr/bin/env python3
"""Makes a set of damaged movies from the reference set, for bench/convert/mass_run.sh.

Usage: bench/convert/damaged_set.py OUT [COUNT] [REFERENCE_SET] [SEED]

Each of COUNT movies (every n-th of the sorted set, so the same ones each time) is damaged in
one of four ways, the same for the same SEED, and written as OUT/<way>/<its folder>/test.swf:
  cut        the file cut at a random point after its header (compressed ones in their
             compressed bytes, as a broken download is);
  bytes      a few random bytes of the body changed (in the expanded body, compressed again);
  length     a random tag's length set to a random value;
  header     the header's file length or frame count set to 0 or far too large.
mass_run.sh OUT then converts them all and sums up what converted and why the others did not.
"""

import pathlib
import random
import struct
import sys
import zlib


def expand(data):
    """The signature, version, stated length and expanded body of an FWS or CWS movie."""
    if data[:3] == b"CWS":
        return data[:3], data[3], data[4:8], zlib.decompressobj().decompress(data[8:])
    return data[:3], data[3], data[4:8], data[8:]


def pack(signature, version, length, body):
    if signature == b"CWS":
        return signature + bytes([version]) + length + zlib.compress(body)
    return signature + bytes([version]) + length + body


def tags_start(body):
    """Where the first tag starts: after the stage rectangle, frame rate and frame count."""
    bits = body[0] >> 3
    return (5 + 4 * bits + 7) // 8 + 4


def tag_offsets(body):
    offsets = []
    at = tags_start(body)
    while at + 2 <= len(body):
        code_length = struct.unpack_from("<H", body, at)[0]
        length = code_length & 0x3F
        header = 2
        if length == 0x3F:
            if at + 6 > len(body):
                break
            length = struct.unpack_from("<I", body, at + 2)[0]
            header = 6
        offsets.append((at, header))
        at += header + length
    return offsets


def damage(data, way, rng):
    signature, version, length, body = expand(data)
    if way == "cut":
        return data[: rng.randrange(9, max(10, len(data)))]
    if way == "bytes":
        body = bytearray(body)
        for _ in range(rng.randint(1, 8)):
            if len(body) > tags_start(body):
                body[rng.randrange(tags_start(body), len(body))] = rng.randrange(256)
        return pack(signature, version, length, bytes(body))
    if way == "length":
        body = bytearray(body)
        offsets = tag_offsets(bytes(body))
        if offsets:
            at, header = rng.choice(offsets)
            code = struct.unpack_from("<H", body, at)[0] >> 6
            if header == 6:
                struct.pack_into("<I", body, at + 2, rng.choice([0, 1, rng.randrange(1 << 32)]))
            else:
                struct.pack_into("<H", body, at, code << 6 | rng.randrange(0x3F))
        return pack(signature, version, length, bytes(body))
    # header
    if rng.random() < 0.5:
        length = struct.pack("<I", rng.choice([0, 8, 0xFFFFFFFF]))
    else:
        body = bytearray(body)
        count_at = tags_start(bytes(body)) - 2
        struct.pack_into("<H", body, count_at, rng.choice([0, 0xFFFF]))
        body = bytes(body)
    return pack(signature, version, length, body)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    root = pathlib.Path(sys.argv[3] if len(sys.argv) > 3 else "/work/ruffle/tests/tests/swfs")
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 40)
    movies = sorted(p for p in root.rglob("test.swf") if p.read_bytes()[:3] in (b"FWS", b"CWS"))
    step = max(1, len(movies) // count)
    ways = ["cut", "bytes", "length", "header"]
    made = 0
    for index, movie in enumerate(movies[::step][:count]):
        way = ways[index % len(ways)]
        try:
            damaged = damage(movie.read_bytes(), way, rng)
        except (zlib.error, IndexError, struct.error):
            continue  # a reference movie that is itself odd: left out
        target = out / way / movie.parent.relative_to(root) / "test.swf"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(damaged)
        made += 1
    print(f"{made} damaged movies in {out}")


if __name__ == "__main__":
    main()
