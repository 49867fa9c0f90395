#!/usr/bin/env bash
# Prints the cost of checkwyn-cli's ledger (not a test), for each library
# size given (default: 100,000 and 1,000,000 small FLAC files, in folders of
# 1000): the first run that checks every file and fills the ledger, then
# runs in which nothing is due (every file passes from the ledger), with
# their time, peak memory and cost per skipped file, the same with
# --report, and a run that finds 1% of the files missing and 1% moved.
#   scripts/bench-ledger.sh [FILES...]
# Goals: with nothing due, 1,000,000 files in at most 30 s and under 300 MB
# at its peak; a skipped file at most 50 us; the cost per file does not
# grow with the library.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
per_folder=1000

cmake --preset native-release >/dev/null
cmake --build --preset native-release -j2 --target checkwyn-cli >/dev/null
cli=build/native-release/checkwyn/cli/checkwyn-cli
work=build/bench-ledger
mkdir -p "$work"

if [ ! -s "$work/one.flac" ]; then
  # One small FLAC file (a quarter second of a tone), copied: real files,
  # each with its own size and time on disk.
  python3 - "$work/one.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(i * 0.3))) for i in range(2000)))
PY
  flac -s -f -o "$work/one.flac" "$work/one.wav"
fi

make_corpus() { # FILES FOLDER
  local files=$1 corpus=$2
  [ -e "$corpus/done" ] && return
  echo "making $files files in $corpus ..."
  rm -rf "$corpus" && mkdir -p "$corpus"
  # Written by one process (a copy each: real files, each with its own time
  # on disk), not a cp per file, so that a million take a minute or two.
  python3 - "$work/one.flac" "$corpus" "$files" "$per_folder" <<'PY'
import os, sys
source, corpus, files, per_folder = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = open(source, "rb").read()
for i in range(files):
    d, n = divmod(i, per_folder)
    folder = os.path.join(corpus, "d%04d" % d)
    if n == 0:
        os.mkdir(folder)
    with open(os.path.join(folder, "%04d.flac" % n), "wb") as f:
        f.write(data)
PY
  touch "$corpus/done"
}

# Runs the program; prints "SECONDS PEAK_KB STATUS".
measure() {
  local out status
  out=$(mktemp)
  set +e
  /usr/bin/time -f '%e %M' -o "$out" "$@" >/dev/null 2>&1
  status=$?
  set -e
  # (time puts "Command exited with non-zero status" before its figures)
  echo "$(tail -n 1 "$out") $status"
  rm -f "$out"
}

echo "$(nproc) processors; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${sizes[@]}"; do
  corpus=$work/corpus-$n
  make_corpus "$n" "$corpus"
  ledger=$work/ledger-$n.db
  if [ ! -s "$ledger" ]; then
    read -r t kb status < <(measure "$cli" --jobs 0 --ledger "$ledger" "$corpus")
    printf '%8d files, first run (checks all, fills the ledger): %7.2f s, peak %5d MB, %6.1f us per file\n' \
      "$n" "$t" $((kb / 1024)) "$(echo "$t * 1000000 / $n" | bc -l)"
  fi
  skipped=$("$cli" --jobs 0 --ledger "$ledger" "$corpus" | grep -c '\.\.\.OK (verified ' || true)
  [ "$skipped" = "$n" ] || { echo "expected $n files passed from the ledger, got $skipped"; exit 1; }
  best_t=; best_kb=; best_r=; best_rkb=
  for round in 1 2 3; do
    read -r t kb status < <(measure "$cli" --jobs 0 --ledger "$ledger" "$corpus")
    if [ -z "$best_t" ] || (( $(echo "$t < $best_t" | bc -l) )); then best_t=$t; best_kb=$kb; fi
    read -r t kb status < <(measure "$cli" --jobs 0 --ledger "$ledger" --report "$work/report-$n.json" "$corpus")
    if [ -z "$best_r" ] || (( $(echo "$t < $best_r" | bc -l) )); then best_r=$t; best_rkb=$kb; fi
  done
  printf '%8d files, nothing due: %6.2f s (best of 3), peak %4d MB, %5.1f us per skipped file\n' \
    "$n" "$best_t" $((best_kb / 1024)) "$(echo "$best_t * 1000000 / $n" | bc -l)"
  printf '          with --report: %6.2f s, peak %4d MB, report %s bytes\n' \
    "$best_r" $((best_rkb / 1024)) "$(stat -c %s "$work/report-$n.json")"
  # 1% of the files moved to another folder, 1% deleted: the run finds and
  # matches them (the moved ones are checked, being new where they are).
  k=$(( n / 100 ))
  scratch=$work/changed-$n
  rm -rf "$scratch" && cp -al "$corpus" "$scratch" 2>/dev/null || cp -a "$corpus" "$scratch"
  cp "$ledger" "$work/ledger-changed-$n.db"
  mkdir -p "$scratch/moved"
  # (awk reads to the end: no broken pipe under pipefail)
  find "$scratch" -name '*.flac' | awk -v m=$((2 * k)) 'NR <= m' > "$work/chosen-$n.txt"
  head -n "$k" "$work/chosen-$n.txt" | while read -r f; do mv "$f" "$scratch/moved/$(basename "$(dirname "$f")")-$(basename "$f")"; done
  tail -n "$k" "$work/chosen-$n.txt" | xargs rm -f
  # The ledger knows the files under the copy's paths: rename its rows' folder.
  python3 - "$work/ledger-changed-$n.db" "$(realpath "$corpus")" "$(realpath "$scratch")" <<'PY'
import sqlite3, sys
db, old, new = sys.argv[1:]
c = sqlite3.connect(db)
c.execute("UPDATE checks SET path = ?2 || substr(path, length(?1) + 1), identity = ?2 || substr(identity, length(?1) + 1)", (old, new))
c.commit()
PY
  read -r t kb status < <(measure "$cli" --jobs 0 --ledger "$work/ledger-changed-$n.db" --report "$work/report-changed-$n.json" "$scratch")
  printf '          1%% moved and 1%% missing: %6.2f s, peak %4d MB, exit status %s; report: %s\n' "$t" $((kb / 1024)) "$status" \
    "$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(len(r["missing"]), "missing,", len(r["moved"]), "moved,", len(r["new"]), "new")' "$work/report-changed-$n.json")"
  rm -rf "$scratch" "$work/ledger-changed-$n.db"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
