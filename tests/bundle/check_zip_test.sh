#!/usr/bin/env bash
# The zip's check fails when it should: on copies of the real zip with a
# licence text taken out, with a file too many, and with every program
# asked for in the other architecture; and it passes the real zip.
#   check_zip_test.sh ZIP OBJDUMP_FORMAT CONTENTS_LIST WORK_DIR
set -euo pipefail
zip=$1 format=$2 list=$3 work=$4
check=$(cd "$(dirname "$0")" && pwd)/check_zip.sh
rm -rf "$work" && mkdir -p "$work"
failures=0

expect() {  # WANT(pass|fail) WHAT ZIP FORMAT [TEXT]
  local want=$1 what=$2 z=$3 f=$4 text=${5:-} out status=0
  out=$(bash "$check" "$z" "$f" "$list" 2>&1) || status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $what: the check refused it: $out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL: $what: the check passed it"; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $what: the check did not say '$text': $out"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

licence=$(grep -m1 '/licenses/' "$list")
program=$(grep -m1 -i '\.exe$' "$list")
other=$([ "$format" = pei-x86-64 ] && echo pei-i386 || echo pei-x86-64)

cp "$zip" "$work/no-licence.zip"
zip -q -d "$work/no-licence.zip" "$licence"
cp "$zip" "$work/extra.zip"
mkdir -p "$work/extra/$(dirname "$program")"
echo stray > "$work/extra/$(dirname "$program")/stray.txt"
(cd "$work/extra" && zip -q "$work/extra.zip" "$(dirname "$program")/stray.txt")

expect pass "the zip as packed" "$zip" "$format"
expect fail "a licence text missing" "$work/no-licence.zip" "$format" "missing: $licence"
expect fail "a file the list does not name" "$work/extra.zip" "$format" "not expected: $(dirname "$program")/stray.txt"
expect fail "programs of the other architecture" "$zip" "$other" "$program is not a $other program"
exit $((failures > 0))
