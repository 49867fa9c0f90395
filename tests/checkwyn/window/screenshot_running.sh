#!/usr/bin/env bash
# A screenshot of Checkwyn in the middle of a run with two files at once:
# finished lines, the two files being checked below them, the bar of the
# whole run.
#   screenshot_running.sh OUT_PNG CHECKWYN_EXE PREFIX_ROOT [SECONDS]
# Makes twelve FLAC files (one, copied) with the native flac, opens
# checkwyn.exe --jobs 2 on their folder under Wine and takes the picture
# SECONDS (default 2.5) after the window shows. Runs its own Xvfb unless
# DISPLAY is set.
set -euo pipefail
out=$1 checkwyn=$2 prefixes=$3 wait_s=${4:-2.5}
here=$(cd "$(dirname "$0")" && pwd)
work=/tmp/checkwyn-shot-$$
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 130 160); do [ -e /tmp/.X11-unix/X$n ] || break; done
  Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
fi

# Three minutes of a quiet two-tone signal with some noise: it decodes at
# about the pace of real music.
python3 - "$work/track.wav" <<'PY'
import math, random, struct, sys, wave
rate, seconds = 44100, 180
random.seed(7)
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
    frames = bytearray()
    for i in range(rate * seconds):
        t = i / rate
        l = int(6000 * math.sin(2 * math.pi * 220 * t) + random.randint(-900, 900))
        r = int(6000 * math.sin(2 * math.pi * 330 * t) + random.randint(-900, 900))
        frames += struct.pack("<hh", l, r)
    w.writeframes(bytes(frames))
PY
music=$work/Music/Album
mkdir -p "$music"
flac -s -5 -o "$music/01 第一首.flac" "$work/track.wav"
rm "$work/track.wav"
for i in $(seq -w 2 12); do cp "$music/01 第一首.flac" "$music/$i track.flac"; done

folder=$(printf 'Z:%s' "$music" | tr / '\\')
"$here/../../../scripts/wine-run.sh" --prefix-root "$prefixes" --timeout 20 -- "$checkwyn" --jobs 2 "$folder" \
  >/dev/null 2>&1 &
run=$!
for _ in $(seq 100); do
  xwininfo -root -tree -display "$DISPLAY" 2>/dev/null | grep -q '"Checkwyn"' && break
  sleep 0.2
done
sleep "$wait_s"
xwd -root -display "$DISPLAY" | convert xwd:- -trim +repage "$out"
echo "screenshot: $out"
wait $run || true
