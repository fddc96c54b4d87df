#!/usr/bin/env python3
"""compare_reference.py REFERENCE_FOLDER [BUILD_FOLDER] [--all] [--diffs OUT_FOLDER]

Measures the renderer against reference pictures of real movies. REFERENCE_FOLDER (kept outside
the repository) holds one folder per movie with test.swf, test.toml (num_frames or num_ticks, the
image comparisons with their tolerance, max_outliers and trigger frame, and the player quality)
and the expected pictures <name>.expected.png, as an open Flash player project lays out its
visual tests.

Only timeline-only movies are measured unless --all is given: movies without scripts (no
DoAction, DoInitAction, DoABC and no clip actions) and without recorded user input (input.json),
which need nothing but the timeline. Movies with video are counted apart.

For each picture it prints the share of pixels within the tolerance and the mean difference;
at the end, how many pictures pass the test's own rule (at most max_outliers pixels over the
tolerance) and how many have at least 99 %, 97 % and 95 % of their pixels within 16 levels.
"""
import lzma
import os
import struct
import subprocess
import sys
import tomllib
import zlib

SCRIPT_TAGS = {12, 59, 72, 82}
PLACE_OBJECT_2_OR_3 = {26, 70}
VIDEO_TAGS = {60, 61}


def movie_body(data):
    signature = data[:3]
    if signature == b"FWS":
        return data[8:]
    if signature == b"CWS":
        return zlib.decompressobj().decompress(data[8:])
    if signature == b"ZWS":
        properties = data[12:17]
        decoder = lzma.LZMADecompressor(
            lzma.FORMAT_RAW, filters=[lzma._decode_filter_properties(lzma.FILTER_LZMA1, properties)])
        return decoder.decompress(data[17:])
    return None


def tag_codes(body, position):
    codes = []
    while position + 2 <= len(body):
        word = struct.unpack_from("<H", body, position)[0]
        position += 2
        code, length = word >> 6, word & 63
        if length == 63:
            if position + 4 > len(body):
                break
            length = struct.unpack_from("<I", body, position)[0]
            position += 4
        tag = body[position:position + length]
        codes.append((code, tag))
        if code == 39 and len(tag) > 4:
            codes += tag_codes(tag, 4)
        position += length
    return codes


def movie_kind(path):
    """'script', 'video' or 'timeline'."""
    if os.path.exists(os.path.join(os.path.dirname(path), "input.json")):
        return "script"
    body = movie_body(open(path, "rb").read())
    if not body:
        return "script"
    rect_bits = body[0] >> 3
    tags = tag_codes(body, (5 + 4 * rect_bits + 7) // 8 + 4)
    codes = {code for code, _ in tags}
    if codes & SCRIPT_TAGS or any(code in PLACE_OBJECT_2_OR_3 and tag and tag[0] & 0x80 for code, tag in tags):
        return "script"
    return "video" if codes & VIDEO_TAGS else "timeline"


def comparisons(folder):
    options = tomllib.load(open(os.path.join(folder, "test.toml"), "rb"))
    frames = options.get("num_frames", options.get("num_ticks", 1))
    renderer = options.get("player_options", {}).get("with_renderer", {})
    quality = renderer.get("quality", "high") if isinstance(renderer, dict) else "high"
    for name, comparison in options.get("image_comparisons", {}).items():
        picture = os.path.join(folder, name + ".expected.png")
        if not os.path.exists(picture):
            continue
        trigger = comparison.get("trigger", "last_frame")
        at = trigger if isinstance(trigger, int) else frames
        yield (name, picture, at, comparison.get("tolerance", 0), comparison.get("max_outliers", 0), quality,
               comparison.get("known_failure", False) or options.get("known_failure", False))


def main():
    arguments = sys.argv[1:]
    everything = "--all" in arguments
    diffs = None
    if "--diffs" in arguments:
        diffs = arguments[arguments.index("--diffs") + 1]
        os.makedirs(diffs, exist_ok=True)
    positional = [a for i, a in enumerate(arguments) if not a.startswith("--") and
                  (i == 0 or arguments[i - 1] != "--diffs")]
    reference = positional[0]
    build = positional[1] if len(positional) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "build")
    compare = os.path.join(build, "vela-swfcompare")

    results = []
    for movie in sorted(os.listdir(reference)):
        folder = os.path.join(reference, movie)
        swf = os.path.join(folder, "test.swf")
        if not os.path.exists(swf) or not os.path.exists(os.path.join(folder, "test.toml")):
            continue
        kind = movie_kind(swf)
        if kind == "script" and not everything:
            continue
        for name, picture, frames, tolerance, outliers_allowed, quality, known_failure in comparisons(folder):
            command = [compare, swf, picture, str(frames), str(tolerance), quality]
            if diffs:
                command.append(os.path.join(diffs, movie + "." + name + ".diff.png"))
            run = subprocess.run(command, capture_output=True, text=True, timeout=120)
            if run.returncode != 0:
                print(f"{movie}/{name}: not rendered: {run.stderr.strip()}")
                results.append((movie, name, kind, None))
                continue
            pixels, outliers, large, mean = run.stdout.split()
            pixels, outliers, large, mean = int(pixels), int(outliers), int(large), float(mean)
            passed = outliers <= outliers_allowed
            within16 = 1 - large / pixels
            results.append((movie, name, kind, (passed, within16, mean, known_failure)))
            print(f"{movie}/{name} [{kind}{', known failure there' if known_failure else ''}]: "
                  f"{'PASS' if passed else 'fail'} within tolerance {1 - outliers / pixels:.4f}, "
                  f"within 16 {within16:.4f}, mean difference {mean:.2f}")

    for kind in ("timeline", "video", "script"):
        measured = [r for r in results if r[2] == kind]
        if not measured:
            continue
        done = [r[3] for r in measured if r[3] is not None]
        passed = sum(1 for r in done if r[0])
        near99 = sum(1 for r in done if r[1] >= 0.99)
        near97 = sum(1 for r in done if r[1] >= 0.97)
        near95 = sum(1 for r in done if r[1] >= 0.95)
        print(f"\n{kind}: {len(measured)} pictures; pass the test's tolerance: {passed}; "
              f">= 99% of pixels within 16: {near99}; >= 97%: {near97}; >= 95%: {near95}; not rendered: "
              f"{len(measured) - len(done)}")


if __name__ == "__main__":
    main()
