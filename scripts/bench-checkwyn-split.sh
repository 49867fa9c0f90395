#!/usr/bin/env bash
# Prints figures (not a test) for one file checked on every core: workers
# without a file of their own decode byte ranges of a file still going.
#  - one 30-minute 16-bit/44.1 kHz stereo file: checkwyn-cli --jobs 2
#    against `flac -t` on the same file (goal <= 0.62x), and --jobs 1
#    against `flac -t` (goal <= 1.05x);
#  - the same for a 24-bit/96 kHz file;
#  - a library of the 16-bit file and 20 three-minute tracks: --jobs 2
#    against two `flac -t` processes sharing the library by size, started
#    together (goal <= 1.1x);
#  - the peak memory of every checkwyn-cli run beside flac's.
# Each figure is the best of ROUNDS; every round times both sides one after
# the other, so that load from elsewhere meets both. The load average is
# printed before and after: the machine may be shared.
#   scripts/bench-checkwyn-split.sh [MINUTES ROUNDS]   default: 30 minutes, 3 rounds
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
rounds=${2:-3}
files=20
seconds=180
. scripts/bench-corpus.sh   # the 20 tracks, and the optimised programs
dir=build/bench-checkwyn/split
mkdir -p "$dir"
long16=$dir/long-$minutes-16-44100.flac
long24=$dir/long-$minutes-24-96000.flac
for recipe in "$long16 16 44100" "$long24 24 96000"; do
  set -- $recipe
  if [ ! -e "$1" ]; then
    echo "making $1 ..."
    build/native-release/bench/checkwyn-bench long "$1.part" $((minutes * 60)) "$2" "$3"
    mv "$1.part" "$1"
  fi
done
library=$dir/library-$minutes
if [ ! -e "$library/done" ]; then
  rm -rf "$library" && mkdir -p "$library"
  ln "$long16" "$library/00-long.flac" 2>/dev/null || cp "$long16" "$library/00-long.flac"
  for f in "$corpus"/*.flac; do ln "$f" "$library/" 2>/dev/null || cp "$f" "$library/"; done
  touch "$library/done"
fi
echo "files: $(du -m "$long16" | cut -f1) MB (16/44.1), $(du -m "$long24" | cut -f1) MB (24/96);" \
     "library: $(ls "$library"/*.flac | wc -l) files, $(du -smL "$library" | cut -f1) MB; $(nproc) processors"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$long16" "$long24" "$library"/*.flac >/dev/null   # warm the page cache

# Elapsed seconds, peak memory (kB) and processor seconds (user and
# system) of a command: "SECONDS KB CPU".
timed() {
  local out; out=$(mktemp)
  /usr/bin/time -f '%e %M %U %S' -o "$out" "$@" >/dev/null 2>&1 || true
  tail -1 "$out" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'; rm -f "$out"
}
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { echo "$1 / $2" | bc -l; }

# Two flac -t sharing the library by size: the larger files first, each to
# the lighter half.
mapfile -t bysize < <(ls -S "$library"/*.flac)
first=(); second=(); a=0; b=0
for f in "${bysize[@]}"; do
  s=$(stat -Lc %s "$f")
  if [ "$a" -le "$b" ]; then first+=("$f"); a=$((a + s)); else second+=("$f"); b=$((b + s)); fi
done
two_flac() {
  local start; start=$(date +%s.%N)
  flac -t -s "${first[@]}" >/dev/null 2>&1 & local p=$!
  flac -t -s "${second[@]}" >/dev/null 2>&1 & local q=$!
  wait "$p" || true; wait "$q" || true
  echo "$(date +%s.%N) - $start" | bc -l
}

# Two flac -t on the same file at once, against one: how much of a second
# processor the machine had free (1.0: all of it, 2.0: none).
twice() {
  local start; start=$(date +%s.%N)
  flac -t -s "$1" >/dev/null 2>&1 & local p=$!
  flac -t -s "$1" >/dev/null 2>&1 & local q=$!
  wait "$p" || true; wait "$q" || true
  echo "$(date +%s.%N) - $start" | bc -l
}

one_file() {
  local file=$1 label=$2
  local tf=() t1=() t2=() m1=() m2=() mf=() tt=() uf=() u1=() u2=()
  for round in $(seq "$rounds"); do
    tt+=("$(twice "$file")")
    read -r s m u < <(timed flac -t -s "$file"); tf+=("$s"); mf+=("$m"); uf+=("$u")
    read -r s m u < <(timed "$bin/checkwyn-cli" --jobs 2 "$file"); t2+=("$s"); m2+=("$m"); u2+=("$u")
    read -r s m u < <(timed "$bin/checkwyn-cli" --jobs 1 "$file"); t1+=("$s"); m1+=("$m"); u1+=("$u")
  done
  local f c2 c1; f=$(best "${tf[@]}"); c2=$(best "${t2[@]}"); c1=$(best "${t1[@]}")
  printf '%s: flac -t %.2f s (%s); peak %d MB\n' "$label" "$f" "${tf[*]}" "$(( $(best "${mf[@]}") / 1024 ))"
  printf '  two flac -t at once on it %.2f s (%s): %.2fx one (1.0: a second processor was free)\n' \
    "$(best "${tt[@]}")" "${tt[*]}" "$(ratio "$(best "${tt[@]}")" "$f")"
  printf '  checkwyn-cli --jobs 2 %6.2f s (%s)  ratio %.3f (goal <= 0.62); peak %d MB\n' \
    "$c2" "${t2[*]}" "$(ratio "$c2" "$f")" "$(( $(printf '%s\n' "${m2[@]}" | sort -g | tail -1) / 1024 ))"
  printf '  checkwyn-cli --jobs 1 %6.2f s (%s)  ratio %.3f (goal <= 1.05); peak %d MB\n' \
    "$c1" "${t1[*]}" "$(ratio "$c1" "$f")" "$(( $(printf '%s\n' "${m1[@]}" | sort -g | tail -1) / 1024 ))"
  # The work done, whatever else ran: processor seconds (least of the rounds).
  printf '  processor seconds: flac -t %s, --jobs 2 %s, --jobs 1 %s\n' "$(best "${uf[@]}")" "$(best "${u2[@]}")" \
    "$(best "${u1[@]}")"
}

one_file "$long16" "$minutes min 16-bit/44.1 kHz"
one_file "$long24" "$minutes min 24-bit/96 kHz"

tf=(); tc=(); mc=()
for round in $(seq "$rounds"); do
  tf+=("$(two_flac)")
  read -r s m u < <(timed "$bin/checkwyn-cli" --jobs 2 "$library"); tc+=("$s"); mc+=("$m")
done
f=$(best "${tf[@]}"); c=$(best "${tc[@]}")
printf 'library: two flac -t by size %.2f s (%s)\n' "$f" "${tf[*]}"
printf '  checkwyn-cli --jobs 2 %6.2f s (%s)  ratio %.3f (goal <= 1.1); peak %d MB\n' \
  "$c" "${tc[*]}" "$(ratio "$c" "$f")" "$(( $(printf '%s\n' "${mc[@]}" | sort -g | tail -1) / 1024 ))"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
