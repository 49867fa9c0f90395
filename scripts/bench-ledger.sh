#!/usr/bin/env bash
# Prints the cost of checkwyn-cli's ledger (not a test): a run over 10,000
# and over 100,000 small FLAC files that all pass from the ledger, the cost
# per skipped file of each and their ratio, the same with --report, and the
# first run that checks every file and fills the ledger.
#   scripts/bench-ledger.sh [FILES]   default: 100000 (in folders of 1000)
# Goals: the skipping run over 100,000 files under 10 s; the cost per
# skipped file at 100,000 at most 1.5 times that at 10,000.
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-100000}
per_folder=1000
folders=$(( (files + per_folder - 1) / per_folder ))
small_folders=$(( folders / 10 > 0 ? folders / 10 : 1 ))
small=$(( small_folders * per_folder < files ? small_folders * per_folder : files ))

cmake --preset native-release >/dev/null
cmake --build --preset native-release -j2 --target checkwyn-cli >/dev/null
cli=build/native-release/checkwyn/cli/checkwyn-cli
work=build/bench-ledger
corpus=$work/corpus-$files

if [ ! -e "$corpus/done" ]; then
  echo "making $files files in $corpus ..."
  rm -rf "$corpus" && mkdir -p "$corpus"
  # One small FLAC file (a quarter second of a tone), copied: real files,
  # each with its own size and time on disk.
  python3 - "$work/one.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(i * 0.3))) for i in range(2000)))
EOF
  flac -s -f -o "$work/one.flac" "$work/one.wav"
  for ((d = 0; d < folders; d++)); do
    dir=$(printf '%s/d%03d' "$corpus" "$d")
    mkdir -p "$dir"
    n=$(( files - d * per_folder < per_folder ? files - d * per_folder : per_folder ))
    for ((i = 0; i < n; i++)); do printf '%s/%04d.flac\n' "$dir" "$i"; done | xargs -n 500 -P 2 sh -c 'for f; do cp "$0" "$f"; done' "$work/one.flac"
  done
  touch "$corpus/done"
fi
small_args=()
for ((d = 0; d < small_folders; d++)); do small_args+=("$(printf '%s/d%03d' "$corpus" "$d")"); done

seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
best() { printf '%s\n' "$@" | sort -g | head -1; }

echo "$(nproc) processors; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for which in small large; do
  if [ $which = small ]; then n=$small; args=("${small_args[@]}"); else n=$files; args=("$corpus"); fi
  ledger=$work/ledger-$n.db
  if [ ! -s "$ledger" ]; then
    t=$(seconds_of "$cli" --jobs 0 --ledger "$ledger" "${args[@]}")
    printf 'first run, %6d files (checks all, fills the ledger): %7.2f s, %6.1f us per file\n' \
      "$n" "$t" "$(echo "$t * 1000000 / $n" | bc -l)"
  fi
  skipped=$("$cli" --jobs 0 --ledger "$ledger" "${args[@]}" | grep -c '\.\.\.OK (verified ' || true)
  [ "$skipped" = "$n" ] || { echo "expected $n files passed from the ledger, got $skipped"; exit 1; }
  t=(); r=()
  for round in 1 2 3; do
    t+=("$(seconds_of "$cli" --jobs 0 --ledger "$ledger" "${args[@]}")")
    r+=("$(seconds_of "$cli" --jobs 0 --ledger "$ledger" --report "$work/report-$n.json" "${args[@]}")")
  done
  b=$(best "${t[@]}"); br=$(best "${r[@]}")
  printf 'skipping run, %6d files: %6.2f s (best of 3: %s), %6.1f us per file\n' \
    "$n" "$b" "${t[*]}" "$(echo "$b * 1000000 / $n" | bc -l)"
  printf '  with --report        : %6.2f s, %6.1f us per file, report %s bytes\n' \
    "$br" "$(echo "$br * 1000000 / $n" | bc -l)" "$(stat -c %s "$work/report-$n.json")"
  eval "per_$which=\$(echo \"\$b / \$n\" | bc -l)"
  eval "total_$which=\$b"
done
printf 'per-file cost ratio %d vs %d files: %.2f (goal <= 1.5); %d files in %.2f s (goal < 10 s)\n' \
  "$files" "$small" "$(echo "$per_large / $per_small" | bc -l)" "$files" "$total_large"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
