#!/usr/bin/env bash
# Prints figures (not a test) for Sonorell's encode job working on several
# files at once, under Wine with the bundle's flac.exe: FILES WAV files of
# SECONDS each, encoded per file with verify through the script the job
# writes (sonorell-encode, as the encode button writes and starts it), with
# 1 and 2 files at once, and in the same round two flac.exe processes on
# the two halves of the files, started together: what two processes can
# do on this machine. Goal: the job at 2 within 1.1x of the pair. It also
# prints what starting a program costs under Wine (24 starts of flac.exe one
# after another, and 2 x 12 at once): a per-file job starts flac.exe once
# per file, the pair twice in all.
#   scripts/bench-sonorell-jobs.sh [FILES SECONDS ROUNDS]   default: 24 files of 30 s, 3 rounds
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-24}
seconds=${2:-30}
rounds=${3:-3}
scripts/setup.sh >/dev/null
. scripts/deps-dir.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target sonorell-encode runparts win2dos >/dev/null

bench=$PWD/build/bench-sonorell
rm -rf "$bench" && mkdir -p "$bench/Sonorell" "$bench/wav"
cp build/win64/sonorell/jobs/sonorell-encode.exe build/win64/runparts/runparts.exe build/win64/win2dos/win2dos.exe \
   "$FLAC_DEPS_DIR/x86_64/bin/flac.exe" "$bench/Sonorell/"
# Music-like input: tones that move, with a little noise, one file each.
python3 - "$bench/wav" "$files" "$seconds" <<'PY'
import math, random, struct, sys, wave
folder, files, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rate = 44100
period = [int(7000 * math.sin(2 * math.pi * k / 441)) for k in range(441)]
for i in range(files):
    rnd = random.Random(i)
    second = b"".join(struct.pack("<hh", period[(n * (i + 3)) % 441] + rnd.randint(-300, 300),
                                  period[(n * (i + 5)) % 441] + rnd.randint(-300, 300)) for n in range(rate))
    with wave.open(f"{folder}/track {i + 1:02d}.wav", "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
        for s in range(seconds):
            w.writeframes(second[s * 4:] + second[:s * 4])
PY
echo "input: $files WAV files of $seconds s, $(du -sm "$bench/wav" | cut -f1) MB; $(nproc) processors"

export WINEPREFIX=$bench/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -n "${DISPLAY:-}" ] || { Xvfb :97 -screen 0 1024x768x24 >/dev/null 2>&1 & xvfb=$!; export DISPLAY=:97; }
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p || true   # one server for every round
"$wine" wineboot -i >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true' EXIT

win() { printf 'Z:%s' "$1" | tr / '\\'; }
mapfile -t all < <(cd "$bench/wav" && ls *.wav)
half=$(( ${#all[@]} / 2 ))
now() { date +%s.%N; }
job() {  # JOBS OUT
  local args=() f start
  for f in "${all[@]}"; do args+=("$(win "$bench/wav/$f")"); done
  start=$(now)
  "$wine" "$bench/Sonorell/sonorell-encode.exe" --verify --jobs "$1" --output "$(win "$2")" "${args[@]}" \
    </dev/null >"$2.log" 2>&1 || { echo "job at $1 failed; see $2.log" >&2; exit 1; }
  echo "$(now) - $start" | bc -l
}
pair() {  # OUT
  local a=() b=() f start
  for f in "${all[@]:0:$half}"; do a+=("$(win "$bench/wav/$f")"); done
  for f in "${all[@]:$half}"; do b+=("$(win "$bench/wav/$f")"); done
  mkdir -p "$1"
  start=$(now)
  "$wine" "$bench/Sonorell/flac.exe" -V -5 -s --output-prefix="$(win "$1")\\" "${a[@]}" >/dev/null 2>&1 & local p=$!
  "$wine" "$bench/Sonorell/flac.exe" -V -5 -s --output-prefix="$(win "$1")\\" "${b[@]}" >/dev/null 2>&1 & local q=$!
  wait "$p"; wait "$q"
  echo "$(now) - $start" | bc -l
}
count() { ls "$1"/*.flac 2>/dev/null | wc -l; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
t1=(); t2=(); tp=()
cat "$bench"/wav/*.wav >/dev/null  # warm the page cache
for round in $(seq "$rounds"); do
  out=$bench/out-$round
  rm -rf "$out" && mkdir -p "$out"
  t1+=("$(job 1 "$out/jobs1")")
  t2+=("$(job 2 "$out/jobs2")")
  tp+=("$(pair "$out/pair")")
  for d in jobs1 jobs2 pair; do
    [ "$(count "$out/$d")" = "$files" ] || { echo "round $round: $d made $(count "$out/$d") of $files files" >&2; exit 1; }
  done
  cmp -s <(cd "$out/jobs1" && cat *.flac) <(cd "$out/jobs2" && cat *.flac) || { echo "round $round: outputs at 1 and 2 differ" >&2; exit 1; }
  printf 'round %d: jobs 1 %6.2f s, jobs 2 %6.2f s, two flac.exe %6.2f s\n' "$round" "${t1[-1]}" "${t2[-1]}" "${tp[-1]}"
done
# What 24 starts of flac.exe cost, one after another and two at once.
printf '@echo off\r\nfor /l %%%%i in (1,1,%%1) do "%%~dp0Sonorell\\flac.exe" --version >nul\r\n' > "$bench/starts.bat"
starts() {  # COUNT
  "$wine" cmd /c "$(win "$bench/starts.bat")" "$1" >/dev/null 2>&1
}
s=$(now); starts 24; s1=$(echo "$(now) - $s" | bc -l)
s=$(now); starts 12 & a=$!; starts 12; wait "$a"; s2=$(echo "$(now) - $s" | bc -l)
b1=$(best "${t1[@]}"); b2=$(best "${t2[@]}"); bp=$(best "${tp[@]}")
printf 'best of %d: jobs 1 %.2f s, jobs 2 %.2f s, two flac.exe on halves %.2f s\n' "$rounds" "$b1" "$b2" "$bp"
printf 'jobs 2 / two flac.exe: %.3f (goal <= 1.1); speed-up of jobs 2 over jobs 1: %.2fx\n' \
  "$(echo "$b2 / $bp" | bc -l)" "$(echo "$b1 / $b2" | bc -l)"
printf 'starting flac.exe under Wine: 24 one after another %.2f s, 2 x 12 at once %.2f s\n' "$s1" "$s2"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
