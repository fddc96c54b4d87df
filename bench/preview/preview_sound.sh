#!/usr/bin/env bash
# How long the preview stays silent after Play: a clip with a 100 ms beep at every whole second
# is played from its start in the preview window into a PulseAudio null sink, whose monitor is
# recorded, and played again from the start after a stop; the script prints when each beep was
# heard, counted from each play command (the beeps are at 0, 1, 2 and 3 s of the clip).
#   bench/preview/preview_sound.sh BUILD_DIR [RUNS]
# Needs pulseaudio and pulseaudio-utils (pactl, parec); a server is started for the
# measurement when none runs.
set -euo pipefail
build=$1
runs=${2:-3}
bench=$build/bench/preview_sound_bench
[ -x "$bench" ] || { echo "no $bench: build the target preview_sound_bench" >&2; exit 1; }
command -v parec > /dev/null || { echo "parec is missing: apt-get install pulseaudio pulseaudio-utils" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

started=""
if ! pactl info > /dev/null 2>&1; then
  # As root too (pulseaudio warns, and runs).
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit 2> "$work/pulse.log"
  started=yes
  for _ in $(seq 50); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
fi
module=$(pactl load-module module-null-sink sink_name=vela_bench sink_properties=device.description=vela_bench)
cleanup() {
  pactl unload-module "$module" 2>/dev/null || true
  [ -z "$started" ] || pulseaudio --kill 2>/dev/null || true
  kill $(jobs -p) 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
pactl set-default-sink vela_bench
# An idle sink is suspended, and its monitor then records nothing: the time line would shrink.
pactl unload-module module-suspend-on-idle 2>/dev/null || true

# A beep of 1 kHz during the first 100 ms of every second, silence between.
ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=5 \
  -f lavfi -i "aevalsrc='if(lt(mod(t,1),0.1),0.5*sin(2*PI*1000*t),0)':s=48000:d=5" \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$work/beeps.mp4"

for run in $(seq "$runs"); do
  start=$(date +%s.%N)
  parec --device=vela_bench.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=10 "$work/rec.raw" &
  recorder=$!
  sleep 0.5
  plays=$("$bench" "$work/beeps.mp4" 3.5 2> /dev/null | awk '/^play / {print $2}' | tr '\n' ' ')
  # The output keeps the last second or two it was given when the program ends.
  sleep 2.5
  kill -INT "$recorder"; wait "$recorder" 2>/dev/null || true
  python3 - "$work/rec.raw" "$start" "$run" $plays <<'PY'
import struct, sys
raw, start, run = sys.argv[1], float(sys.argv[2]), sys.argv[3]
plays = [float(p) for p in sys.argv[4:]]
data = open(raw, 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
rate, window = 48000, 480  # 10 ms windows
onsets, loud = [], False
for i in range(0, len(samples) - window, window):
    peak = max(abs(s) for s in samples[i:i + window])
    if peak > 3000 and not loud:
        onsets.append(start + i / rate)
    loud = peak > 3000
for n, play in enumerate(plays):
    end = plays[n + 1] if n + 1 < len(plays) else float('inf')
    heard = [t - play for t in onsets if play - 0.05 <= t < end]
    first = '%.2f s' % heard[0] if heard else 'never'
    print('run %s, play %d: beeps heard at %s s after Play; first sound after %s' %
          (run, n + 1, ', '.join('%.2f' % t for t in heard) or 'none', first))
PY
done
