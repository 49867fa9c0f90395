#!/usr/bin/env bash
# The tests' main (tests/gtest_main.cpp): a skip that says why it may passes,
# one that does not fails the run and is named.
#   skip_guard_test.sh PROBE
set -uo pipefail
probe=$1
out=$("$probe" --gtest_filter=Probe.SkipsWithAReason 2>&1) || { echo "$out"; echo "FAIL: an explained skip failed"; exit 1; }
if out=$("$probe" --gtest_filter=Probe.SkipsWithoutAReason 2>&1); then
  echo "$out"; echo "FAIL: an unexplained skip passed"; exit 1
fi
grep -q "Probe.SkipsWithoutAReason skipped without saying why" <<<"$out" || { echo "$out"; echo "FAIL: not named"; exit 1; }
