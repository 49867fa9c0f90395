#!/usr/bin/env bash
# Runs the encode job end to end under Wine, then checks every FLAC file it
# made with the native flac: it passes `flac -t` and decodes to exactly the
# audio of its WAV input.
#   encode_e2e.sh WORK_DIR WINE_VERSION TEST_EXE FLAC_EXE STANDIN_DIR PREFIX_ROOT GTEST_FILTER
set -euo pipefail
work=$1 version=$2 exe=$3 flac_exe=$4 standins=$5 prefixes=$6 filter=$7
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
E2E_DIR="$work" SONORELL_FLAC_EXE="$flac_exe" SONORELL_STANDIN_DIR="$standins" \
  "$here/../../../scripts/wine-run.sh" --prefix-root "$prefixes" --version "$version" --timeout 240 -- \
  "$exe" --gtest_filter="$filter"

checked=0
shopt -s nullglob
for manifest in "$work"/*.manifest; do
  while IFS=$'\t' read -r flac wav; do
    # Windows paths on Wine's Z: drive back to Unix paths.
    flac=${flac#Z:}; flac=${flac//\\//}
    wav=${wav#Z:}; wav=${wav//\\//}
    flac -t -s "$flac" || { echo "FAIL: flac -t rejects $flac"; exit 1; }
    if ! cmp -s <(tail -c +45 "$wav") <(flac -d -s -c --force-raw-format --endian=little --sign=signed "$flac"); then
      echo "FAIL: audio of $flac differs from $wav"; exit 1
    fi
    checked=$((checked + 1))
  done < "$manifest"
done
[ $checked -gt 0 ] || { echo "FAIL: no FLAC file was checked"; exit 1; }
echo "native flac checked $checked files"
