#!/usr/bin/env bash
# When the preview's sound is heard, against Play and against the picture: clips with a 100 ms
# beep at every whole second (MP4, AVI, and an MP3 without pictures) are played from their start
# in the desktop program's preview into a PulseAudio null sink whose monitor is recorded, PLAYS
# times each, the row selected again before each play as a user does. For each play the script
# prints when each beep was heard after Play, and how far each beep came after the picture (for
# the MP3: after "Current") of its second: 0 is in step, positive is sound late.
#   bench/preview/preview_sound.sh BUILD_DIR [PLAYS] [SECONDS_EACH]
# Needs pulseaudio and pulseaudio-utils (pactl, parec); a server is started for the
# measurement when none runs.
set -euo pipefail
build=$(cd "$1" && pwd)
plays=${2:-3}
each=${3:-3.6}
bench=$build/bench/preview_sound_bench
[ -x "$bench" ] || { echo "no $bench: build the target preview_sound_bench" >&2; exit 1; }
command -v parec > /dev/null || { echo "parec is missing: apt-get install pulseaudio pulseaudio-utils" >&2; exit 1; }

work=$(mktemp -d)
started=""
module=""
cleanup() {
  [ -z "$module" ] || pactl unload-module "$module" 2>/dev/null || true
  [ -z "$started" ] || pulseaudio --kill 2>/dev/null || true
  kill $(jobs -p) 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! pactl info > /dev/null 2>&1; then
  # As root too (pulseaudio warns, and runs).
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit 2> "$work/pulse.log"
  started=yes
  for _ in $(seq 50); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
fi
module=$(pactl load-module module-null-sink sink_name=vela_bench sink_properties=device.description=vela_bench)
pactl set-default-sink vela_bench
# An idle sink is suspended, and its monitor then records nothing: the time line would shrink.
pactl unload-module module-suspend-on-idle 2>/dev/null || true

# The program runs with a scratch home: it is told where the server is and how to enter.
PULSE_SERVER=$(pactl info | sed -n 's/^Server String: //p')
export PULSE_SERVER
[ ! -f "$HOME/.config/pulse/cookie" ] || export PULSE_COOKIE=$HOME/.config/pulse/cookie
# A null sink that no stream plays to renders seconds of silence ahead into its monitor, and the
# first sound played to it then reaches the recording that much later (paplay shows the same),
# where a sound card would be rewound and play it at once. A silent stream keeps the sink at a
# card's latency; AWAKE=no leaves it idle between the programs.
if [ "${AWAKE:-yes}" = yes ]; then
  pacat --device=vela_bench --raw --format=s16le --rate=48000 --channels=2 --latency-msec=20 < /dev/zero &
fi
mkdir -p "$work/app" "$work/home"
ln -s "$build/libVelaMMConvert.so" "$work/app/"
cp -r "$build/Preset" "$build/skin" "$work/app/"

# A beep of 1 kHz during the first 100 ms of every second, silence between.
beeps="aevalsrc='if(lt(mod(t,1),0.1),0.5*sin(2*PI*1000*t),0)':s=48000:d=6"
ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -f lavfi -i "$beeps" \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$work/beeps.mp4"
ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -f lavfi -i "$beeps" \
  -c:v mpeg4 -q:v 5 -c:a libmp3lame -shortest "$work/beeps.avi"
ffmpeg -v error -f lavfi -i "$beeps" -c:a libmp3lame "$work/beeps.mp3"

for clip in beeps.mp4 beeps.avi beeps.mp3; do
  # The recorder notes when each piece of the recording arrives: the earliest arrival against
  # the samples before it places the recording on the wall clock.
  python3 - "$work/rec.raw" "$work/rec.start" <<'PY' &
import os, signal, subprocess, sys, time
raw, start_file = sys.argv[1], sys.argv[2]
parec = subprocess.Popen(['parec', '--device=vela_bench.monitor', '--format=s16le', '--rate=48000',
                          '--channels=1', '--latency-msec=5'], stdout=subprocess.PIPE)
stop = []
signal.signal(signal.SIGINT, lambda *_: stop.append(1))
start, samples = float('inf'), 0
with open(raw, 'wb') as out:
    while not stop:
        piece = os.read(parec.stdout.fileno(), 960)
        if not piece:
            break
        now = time.time()
        out.write(piece)
        samples += len(piece) // 2
        start = min(start, now - samples / 48000)
parec.terminate()
open(start_file, 'w').write('%.6f' % start)
PY
  recorder=$!
  sleep 0.5
  HOME=$work/home TMPDIR=$work "$bench" "$work/app/" "$work/$clip" "$each" "$plays" > "$work/log" 2> "$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  # The output keeps what it was given when the program ends.
  sleep 1
  kill -INT "$recorder"
  wait "$recorder" 2>/dev/null || true
  python3 - "$work/rec.raw" "$(cat "$work/rec.start")" "$clip" "$work/log" <<'PY'
import struct, sys
raw, start, clip, log = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
plays = []
for line in open(log):
    words = line.split()
    if words[0] == 'play':
        plays.append({'at': float(words[1]), 'pictures': {}, 'paused': None})
    elif words[0] == 'picture':
        plays[-1]['pictures'][int(words[1])] = float(words[2])
    elif words[0] == 'paused':
        plays[-1]['paused'] = (int(words[1]), int(words[2]))
data = open(raw, 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
rate, window = 48000, 48  # 1 ms windows
onsets, loud, quiet = [], False, 0
for i in range(0, len(samples) - window, window):
    peak = max(abs(s) for s in samples[i:i + window])
    if peak > 3000:
        if not loud:
            onsets.append(start + i / rate)
        loud, quiet = True, 0
    else:
        quiet += 1
        if quiet > 20:
            loud = False
offsets_all = []
for n, play in enumerate(plays):
    end = plays[n + 1]['at'] if n + 1 < len(plays) else float('inf')
    heard = [t for t in onsets if play['at'] - 0.05 <= t < end]
    after_play = ', '.join('%.3f' % (t - play['at']) for t in heard) or 'none'
    offsets = []
    for second, shown in sorted(play['pictures'].items()):
        near = [t for t in heard if abs(t - shown) < 0.5]
        offsets.append('%d: %s' % (second, '%+.3f' % (near[0] - shown) if near else 'missing'))
        if near:
            offsets_all.append(near[0] - shown)
    paused = play['paused']
    print('%s play %d: beeps at %s s after Play; beep after its picture (s) %s; paused with Current %.3f, picture %.3f' %
          (clip, n + 1, after_play, ', '.join(offsets), paused[0] / 1e6, paused[1] / 1e6))
if offsets_all:
    print('%s: %d beeps, after their pictures by %+.3f s on average, %+.3f to %+.3f s' %
          (clip, len(offsets_all), sum(offsets_all) / len(offsets_all), min(offsets_all), max(offsets_all)))
PY
done
