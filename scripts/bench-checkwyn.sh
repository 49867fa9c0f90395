#!/usr/bin/env bash
# Prints Checkwyn's speed figures (not a test): checkwyn-cli with one job and
# with two against `flac -t` on the same generated corpus, as ratios, the
# cost of computing the MD5 of files that store none (the same corpus
# without signatures), and the cost of the run log per file over 100,000
# one-frame files, and the cost of the format checks (findings): this
# checkwyn-cli against one built from a revision without them, on the same
# files (CHECKWYN_BENCH_BASE names it; default: where this branch left main).
#   scripts/bench-checkwyn.sh [FILES SECONDS]   default: 60 files of 20 s (~212 MB of audio)
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-60}
seconds=${2:-20}
. scripts/bench-corpus.sh
audio_mb=$(( files * seconds * 44100 * 4 / 1000000 ))
flac_mb=$(du -sm "$corpus" | cut -f1)
echo "corpus: $files files, $audio_mb MB of audio, $flac_mb MB of FLAC; $(nproc) processors"
cat "$corpus"/*.flac >/dev/null   # warm the page cache

seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
best() { printf '%s\n' "$@" | sort -g | head -1; }

t_flac=(); t_one=(); t_two=()
for round in 1 2 3; do
  t_flac+=("$(seconds_of flac -t -s "$corpus"/*.flac)")
  t_one+=("$(seconds_of "$bin/checkwyn-cli" --jobs 1 "$corpus")")
  t_two+=("$(seconds_of "$bin/checkwyn-cli" --jobs 2 "$corpus")")
done
f=$(best "${t_flac[@]}"); o=$(best "${t_one[@]}"); w=$(best "${t_two[@]}")
printf 'flac -t             : %6.2f s (best of 3: %s)\n' "$f" "${t_flac[*]}"
printf 'checkwyn-cli --jobs 1: %6.2f s  ratio %.3f (goal <= 1.05)\n' "$o" "$(echo "$o / $f" | bc -l)"
printf 'checkwyn-cli --jobs 2: %6.2f s  ratio %.3f (goal <= 0.55)\n' "$w" "$(echo "$w / $f" | bc -l)"

# Wall time suffers when other work shares the processors; the processor
# time of each tool shows its own cost.
cpu_of() { /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.2f", $1 + $2}'; }
if [ -x /usr/bin/time ]; then
  echo "processor time (user+sys): flac -t $(cpu_of flac -t -s "$corpus"/*.flac) s," \
       "--jobs 1 $(cpu_of "$bin/checkwyn-cli" --jobs 1 "$corpus") s, --jobs 2 $(cpu_of "$bin/checkwyn-cli" --jobs 2 "$corpus") s"
fi
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"

# Files without an MD5 signature: the checker computes the audio's MD5
# itself; against the same files with one.
unsigned=build/bench-checkwyn/unsigned-$files-$seconds
if [ ! -e "$unsigned/done" ]; then
  rm -rf "$unsigned"
  build/native-release/bench/checkwyn-bench unsigned "$corpus" "$unsigned"
  touch "$unsigned/done"
fi
cat "$unsigned"/*.flac >/dev/null
t_signed=(); t_unsigned=()
for round in 1 2 3; do
  t_signed+=("$(seconds_of "$bin/checkwyn-cli" --jobs 1 "$corpus")")
  t_unsigned+=("$(seconds_of "$bin/checkwyn-cli" --jobs 1 "$unsigned")")
done
s=$(best "${t_signed[@]}"); u=$(best "${t_unsigned[@]}")
printf 'with MD5 signature   : %6.2f s (best of 3: %s)\n' "$s" "${t_signed[*]}"
printf 'without, MD5 computed: %6.2f s (best of 3: %s)  ratio %.3f\n' "$u" "${t_unsigned[*]}" "$(echo "$u / $s" | bc -l)"

# The checks ride on the one decode: the same run with and without them.
base=${CHECKWYN_BENCH_BASE:-$(git merge-base HEAD main 2>/dev/null || true)}
if [ -n "$base" ] && git cat-file -e "$base^{commit}" 2>/dev/null; then
  before=build/bench-checkwyn/before-$(git rev-parse --short "$base")
  if [ ! -x "$before/checkwyn-cli" ]; then
    echo "building checkwyn-cli of $(git rev-parse --short "$base") in $before ..."
    rm -rf "$before" && mkdir -p "$before/src"
    git archive "$base" | tar -x -C "$before/src"
    cmake -S "$before/src" -B "$before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$before/build" -j2 --target checkwyn-cli >/dev/null
    cp "$before/build/checkwyn/cli/checkwyn-cli" "$before/checkwyn-cli"
  fi
  t_before=(); t_after=()
  for round in 1 2 3; do
    t_before+=("$(seconds_of "$before/checkwyn-cli" --jobs 1 "$corpus")")
    t_after+=("$(seconds_of "$bin/checkwyn-cli" --jobs 1 "$corpus")")
  done
  b=$(best "${t_before[@]}"); a=$(best "${t_after[@]}")
  printf 'without the format checks (%s): %6.2f s (best of 3: %s)\n' "$(git rev-parse --short "$base")" "$b" "${t_before[*]}"
  printf 'with them (this tree)          : %6.2f s (best of 3: %s)  ratio %.3f\n' "$a" "${t_after[*]}" "$(echo "$a / $b" | bc -l)"
  if [ -x /usr/bin/time ]; then
    echo "processor time (user+sys): without $(cpu_of "$before/checkwyn-cli" --jobs 1 "$corpus") s," \
         "with $(cpu_of "$bin/checkwyn-cli" --jobs 1 "$corpus") s"
  fi
else
  echo "cost of the format checks: no revision to compare with (set CHECKWYN_BENCH_BASE)"
fi

echo "run log cost:"
build/native-release/bench/checkwyn-bench log 100000 "build/bench-checkwyn/one-frame.flac"
