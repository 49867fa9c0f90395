#!/usr/bin/env bash
# Prints figures (not a test) for Checkwyn checking several files at once,
# on the corpus of bench-checkwyn.sh:
#  - checkwyn-cli --jobs 2 against two `flac -t` processes, each testing
#    half of the files, started together (goal: within 1.05x);
#  - under Wine, the window with --jobs 2 against checkwyn-cli.exe --jobs 2
#    in the same run, start-up included (goal: within 1.15x on a library of
#    about 450 MB, the default corpus).
#   scripts/bench-checkwyn-parallel.sh [FILES SECONDS]   default: 48 files of 75 s (about 460 MB)
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-48}
seconds=${2:-75}
. scripts/bench-corpus.sh
echo "corpus: $files files, $(du -sm "$corpus" | cut -f1) MB of FLAC; $(nproc) processors"
cat "$corpus"/*.flac >/dev/null   # warm the page cache

mapfile -t all < <(ls "$corpus"/*.flac)
half=$(( ${#all[@]} / 2 ))
first=("${all[@]:0:$half}"); second=("${all[@]:$half}")

now() { date +%s.%N; }
two_flac() {
  local start; start=$(now)
  flac -t -s "${first[@]}" >/dev/null 2>&1 & local a=$!
  flac -t -s "${second[@]}" >/dev/null 2>&1 & local b=$!
  wait "$a" || true; wait "$b" || true
  echo "$(now) - $start" | bc -l
}
cli_two() {
  local start; start=$(now)
  "$bin/checkwyn-cli" --jobs 2 "$corpus" >/dev/null 2>&1 || true
  echo "$(now) - $start" | bc -l
}
best() { printf '%s\n' "$@" | sort -g | head -1; }
t_flac=(); t_cli=()
for round in 1 2 3; do
  t_flac+=("$(two_flac)")
  t_cli+=("$(cli_two)")
done
f=$(best "${t_flac[@]}"); c=$(best "${t_cli[@]}")
printf 'two flac -t, half each : %6.2f s (best of 3: %s)\n' "$f" "${t_flac[*]}"
printf 'checkwyn-cli --jobs 2  : %6.2f s (best of 3: %s)  ratio %.3f (goal <= 1.05)\n' \
  "$c" "${t_cli[*]}" "$(echo "$c / $f" | bc -l)"

# The window under Wine, against the console program in the same Wine run.
cmake --preset win64 >/dev/null
cmake --build build/win64 --target checkwyn checkwyn-cli checkwyn_demo >/dev/null
demo=build/win64/tests/checkwyn/window/checkwyn_demo.exe
cli_exe=$(pwd)/build/win64/checkwyn/cli/checkwyn-cli.exe
figures=build/bench-checkwyn/window-figures.txt
: > "$figures"
for round in 1 2 3; do
  scripts/wine-run.sh --prefix-root "$PWD/build/bench-checkwyn/wine" --timeout 600 -- \
    "$demo" --jobs 2 --time "$cli_exe" "$corpus" 2>>"$figures" >/dev/null || true
done
grep '^console' "$figures" | awk '
  { c = $2; w = $5; if (n == 0 || c < bc) bc = c; if (n == 0 || w < bw) bw = w; n++;
    printf "round %d: checkwyn-cli.exe --jobs 2 %.2f s, window --jobs 2 %.2f s\n", n, c, w }
  END { if (n) printf "window / console (best of %d): %.2f / %.2f s, ratio %.3f (goal <= 1.15)\n", n, bw, bc, bw / bc }'
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
