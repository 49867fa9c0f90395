#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the formatting
# (scripts/check-format.sh), builds the native, x86_64 and
# i686 configurations, runs the native unit tests, the ThreadSanitizer run,
# the Windows-side and end-to-end tests under Wine (a failed one once more),
# and a short run of each fuzz target (scripts/fuzz.sh; run that script alone for a long run).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage's time, said at the end of the stage and again, all together,
# at the end of the log.
times=()
stage_name="" stage_start=0
stage() {
  stage_end
  stage_name=$1 stage_start=$SECONDS
  echo "=== $1"
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  local t=$((SECONDS - stage_start))
  times+=("$(printf '%4dm %02ds  %s' $((t / 60)) $((t % 60)) "$stage_name")")
  echo "--- $stage_name: $((t / 60))m $((t % 60))s"
  stage_name=""
}
say_times() {
  stage_end
  echo "=== time of each stage"
  [ ${#times[@]} -eq 0 ] || printf '%s\n' "${times[@]}"
  printf '%4dm %02ds  in all\n' $((SECONDS / 60)) $((SECONDS % 60))
}
# Also when a build fails and ends the run.
trap 'say_times; [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true' EXIT

stage "set-up"
scripts/setup.sh

# One X server for all Wine tests.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do [ -e /tmp/.X11-unix/X$n ] || break; done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
fi

status=0
stage "formatting"
scripts/check-format.sh || status=1
for preset in native native-tsan win64 win32; do
  stage "$preset: build"
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset
done
stage "native: tests"
ctest --preset native || status=1
stage "native-tsan: tests labelled tsan"
ctest --preset native-tsan -L tsan --no-tests=ignore || status=1
stage "win64: tests under Wine"
if ! ctest --preset win64; then
  # Wine under Xvfb on a loaded machine now and then fails on its own (a
  # process it cannot start, a command its cmd does not find once). The
  # failures stay in the log above; a test that fails again fails the run.
  stage "win64: the tests that failed above, once more"
  ctest --preset win64 --rerun-failed || status=1
fi
stage "win32: the zip we ship (every program a 32-bit one, the licence texts)"
cmake --build --preset win32 --target bundle || status=1
stage "fuzz: 20 s per target"
scripts/fuzz.sh 20 || status=1
exit $status
