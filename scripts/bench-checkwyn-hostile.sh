#!/usr/bin/env bash
# Prints figures (not a test) for files that are no plain FLAC, each
# checked by the optimised checkwyn-cli with --jobs 1 and --jobs 2: the
# elapsed time, the peak memory (goal: at most 64 MB for a file per
# worker) and the verdict:
#  - a 1 GB file of zeros named .flac (a download that never finished);
#  - a 16 MB FLAC file followed by 700 MB of random bytes (goal: --jobs 2
#    no slower than --jobs 1), and how long after Ctrl+C (SIGINT, sent
#    2 s into a run with a ledger, which catches it) checkwyn-cli ends
#    (goal: within 1 s);
#  - a 100 MB FLAC file cut to half its length 0.3 s into its check.
# Times are the best of ROUNDS: the machine may be shared.
#   scripts/bench-checkwyn-hostile.sh [JUNK_MB ROUNDS]   default 700 MB, 2 rounds
set -euo pipefail
cd "$(dirname "$0")/.."
junk_mb=${1:-700}
rounds=${2:-2}
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j2 --target checkwyn-cli checkwyn-bench >/dev/null
cli=build/native-release/checkwyn/cli/checkwyn-cli
make=build/native-release/bench/checkwyn-bench
dir=build/bench-checkwyn/hostile
mkdir -p "$dir"

zeros=$dir/zeros-1g.flac
[ -e "$zeros" ] || truncate -s 1G "$zeros"   # sparse: no room on the disk
junk=$dir/junk-tail-$junk_mb.flac
if [ ! -e "$junk" ]; then
  echo "making $junk ..."
  "$make" long "$junk.part" 120 16 44100   # about 16 MB
  head -c "${junk_mb}M" /dev/urandom >>"$junk.part"
  mv "$junk.part" "$junk"
fi
whole=$dir/whole-100mb.flac
[ -e "$whole" ] || "$make" long "$whole" 600 16 44100
echo "$(nproc) processors; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$junk" "$whole" >/dev/null   # warm the page cache

# "SECONDS PEAK_MB VERDICT" of checkwyn-cli on one file.
run() {
  local jobs=$1 file=$2 out; out=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$out.time" "$cli" --jobs "$jobs" "$file" >"$out" 2>&1 || true
  local verdict; verdict=$(grep -oE '(OK|ERROR_[A-Z_]+)[^"]*' "$out" | head -1 || true)
  awk -v v="$verdict" '{ printf "%6.2f s %6.1f MB  %s\n", $1, $2 / 1024, v }' "$out.time" | tail -1
  rm -f "$out" "$out.time"
}

for file in "$zeros" "$junk"; do
  echo "== $(basename "$file") ($(du -m --apparent-size "$file" | cut -f1) MB)"
  for jobs in 1 2; do
    for r in $(seq "$rounds"); do run "$jobs" "$file"; done | sort -g | head -1 | sed "s/^/  --jobs $jobs: /"
  done
done

for jobs in 1 2; do
  rm -f "$dir/ledger"*
  "$cli" --jobs "$jobs" --ledger "$dir/ledger" "$junk" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  sent=$(date +%s.%N)
  kill -INT "$pid"
  wait "$pid" || true
  printf '== Ctrl+C 2 s into %s with a ledger, --jobs %s: ended %.2f s after the signal\n' \
    "$(basename "$junk")" "$jobs" "$(echo "$(date +%s.%N) - $sent" | bc -l)"
done

echo "== $(basename "$whole") cut to half 0.3 s into its check"
for jobs in 1 2; do
  copy=$dir/shrinking.flac
  cp "$whole" "$copy"
  (sleep 0.3; truncate -s $(($(stat -c %s "$whole") / 2)) "$copy") &
  echo "  --jobs $jobs: $(run "$jobs" "$copy")"
  wait
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
