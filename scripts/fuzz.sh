#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each for a bounded
# time on a corpus that starts from the test fixtures and keeps what it
# learns between runs (build/fuzz/corpus). Findings land in
# build/fuzz/findings and make the script fail.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# scripts/test.sh runs it briefly; run it with e.g. 1800 for a long run.
# Reproduce a finding: build/fuzz/tests/fuzz/<target> <finding file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(checker state_file dialog_answer)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 >/dev/null
bin=build/fuzz/tests/fuzz
seeds=build/fuzz/seeds
rm -rf "$seeds" && "$bin/fuzz_seeds" "$seeds"
mkdir -p build/fuzz/findings

declare -A max_len=([checker]=16384 [state_file]=16384 [dialog_answer]=4096)
status=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build/fuzz/$t.log
  # Inputs that found something once are replayed first.
  shopt -s nullglob
  again=(tests/fuzz/regressions/$t-*)
  shopt -u nullglob
  if [ ${#again[@]} -gt 0 ] && ! "$bin/fuzz_$t" "${again[@]}" >"build/fuzz/$t.regressions.log" 2>&1; then
    echo "FINDING again in fuzz_$t (see build/fuzz/$t.regressions.log)"
    status=1
  fi
  echo "=== fuzz_$t: ${seconds}s"
  # -timeout: one input that takes this long is a hang; a leak is a finding.
  # The log keeps its last 20 MB, whatever the target prints.
  set +e
  "$bin/fuzz_$t" "$corpus" "$seeds/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="${max_len[$t]}" -detect_leaks=1 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t-" 2>&1 | tail -c 20000000 >"$log"
  rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" != 0 ]; then
    echo "FINDING in fuzz_$t (see $log and build/fuzz/findings/)"
    grep -E '^(==|SUMMARY|finding:)' "$log" | head -20 || true
    status=1
  fi
  # Undefined behaviour inside libFLAC and libogg is reported, not counted
  # (see cmake/Fuzzing.cmake).
  grep -E 'runtime error' "$log" | grep -F '/libFLAC/' | sed 's/^/libFLAC (not ours): /' | sort -u | head -5 || true
  grep -E 'runtime error' "$log" | grep -F '/libogg-' | sed 's/^/libogg (not ours): /' | sort -u | head -5 || true
  # The last status line and the final figures.
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | tr '\n' ' ' || true
  echo
done
exit $status
