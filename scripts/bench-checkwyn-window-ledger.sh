#!/usr/bin/env bash
# Prints figures (not a test): under Wine, the window over 20,000 small files
# with a ledger that passes them all, against checkwyn-cli.exe with the same
# options in the same Wine run, start-up included; the same over one file,
# which is the start-up; the cost per skipped file (goal: at most 50 us),
# with and without start-up; and whether the two logs are the same line for
# line; then what appending as many lines to the window's log costs on its
# own, and to the edit box it was before. (The window's goal against the
# console on a whole library, 1.15x, is measured by bench-checkwyn-parallel.sh.)
#   scripts/bench-checkwyn-window-ledger.sh [FILES]   default: 20000
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-20000}
work=build/bench-checkwyn
corpus=$work/ledger-corpus-$files
if [ ! -e "$corpus/done" ]; then
  echo "making $files files in $corpus ..."
  rm -rf "$corpus" && mkdir -p "$corpus"
  python3 - "$work/one.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(i * 0.3))) for i in range(2000)))
PY
  flac -s -f -o "$work/one.flac" "$work/one.wav"
  # One process writes the copies (real files, each with its own time).
  python3 - "$work/one.flac" "$corpus" "$files" <<'PY'
import os, sys
data = open(sys.argv[1], "rb").read()
for i in range(int(sys.argv[3])):
    d, n = divmod(i, 1000)
    folder = os.path.join(sys.argv[2], "d%03d" % d)
    if n == 0:
        os.mkdir(folder)
    with open(os.path.join(folder, "%04d.flac" % n), "wb") as f:
        f.write(data)
PY
  touch "$corpus/done"
fi

cmake --preset win64 >/dev/null
cmake --build build/win64 -j2 --target checkwyn checkwyn-cli checkwyn_demo >/dev/null
demo=build/win64/tests/checkwyn/window/checkwyn_demo.exe
cli_exe=$(pwd)/build/win64/checkwyn/cli/checkwyn-cli.exe
one=$work/ledger-one
mkdir -p "$one" && cp "$corpus/d000/0000.flac" "$one/"
# Round 1 fills a ledger (the console checks every file); rounds 2 and 3
# pass every file from it in both programs. Prints "CONSOLE WINDOW" seconds,
# best of rounds 2 and 3 each.
rounds() {
  local folder=$1 ledger=$2 figures=$3
  rm -f "$ledger"
  : > "$figures"
  for round in 1 2 3; do
    scripts/wine-run.sh --prefix-root "$PWD/$work/wine" --timeout 900 -- \
      "$demo" --time "$cli_exe" --ledger "$ledger" "$folder" 2>>"$figures" >/dev/null || true
  done
}
rounds "$corpus" "$work/window-ledger-$files.db" "$work/window-ledger-figures.txt"
rounds "$one" "$work/window-ledger-one.db" "$work/window-ledger-one.txt"
best() { grep '^console' "$1" | tail -n +2 | awk 'NR == 1 || $2 < c { c = $2 } NR == 1 || $5 < w { w = $5 } END { print c, w }'; }
grep -E '^(console|logs)' "$work/window-ledger-figures.txt" | awk '
  /^console/ { n++; printf "round %d: checkwyn-cli.exe %.2f s, window %.2f s%s\n", n, $2, $5, n == 1 ? " (fills the ledger)" : "" }
  /^logs/ { print "  " $0 }'
read -r bc bw < <(best "$work/window-ledger-figures.txt")
read -r oc ow < <(best "$work/window-ledger-one.txt")
awk -v files="$files" -v bc="$bc" -v bw="$bw" -v oc="$oc" -v ow="$ow" 'BEGIN {
  printf "all passed from the ledger, best of 2: window %.2f s, console %.2f s, ratio %.3f\n", bw, bc, bw / bc;
  printf "one file passed from the ledger (start-up), best of 2: window %.2f s, console %.2f s\n", ow, oc;
  printf "per skipped file under Wine, start-up included: console %.1f us, window %.1f us\n", bc * 1e6 / files, bw * 1e6 / files;
  printf "per skipped file under Wine, start-up taken off: console %.1f us, window %.1f us (goal <= 50)\n",
         (bc - oc) * 1e6 / (files - 1), (bw - ow) * 1e6 / (files - 1) }'
# The log apart from any run: one line per file, appended as the window
# appends them.
scripts/wine-run.sh --prefix-root "$PWD/$work/wine" --timeout 900 -- \
  "$demo" --log-cost "$files" "Z:$(realpath "$corpus" | tr / '\\')" 2>&1 >/dev/null | grep '^log' || true
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
