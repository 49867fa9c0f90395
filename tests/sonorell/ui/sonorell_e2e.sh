#!/usr/bin/env bash
# The whole program end to end: the driver starts the real sonorell.exe
# under Wine in a folder with the cross-built flac.exe and metaflac.exe and
# works it from outside; then the native flac tools check what its scripts
# made, from the manifest the driver leaves behind.
#   sonorell_e2e.sh WORK_DIR DRIVER_EXE SONORELL_EXE FLAC_EXE METAFLAC_EXE PREFIX_ROOT
set -euo pipefail
work=$1 driver=$2 sonorell=$3 flac_exe=$4 metaflac_exe=$5 prefixes=$6
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
E2E_DIR="$work" SONORELL_EXE="$sonorell" SONORELL_FLAC_EXE="$flac_exe" SONORELL_METAFLAC_EXE="$metaflac_exe" \
  "$here/../../../scripts/wine-run.sh" --prefix-root "$prefixes" --timeout 200 -- "$driver"

unix() { local p=${1#Z:}; printf '%s' "${p//\\//}"; }
audio() { tail -c +45 "$1"; }
checked=0
while IFS=$'\t' read -r a b c; do
  if [ "$a" = same ]; then
    x=$(unix "$b") y=$(unix "$c")
    cmp -s <(audio "$x") <(audio "$y") || { echo "FAIL: decoded $x differs from $y"; exit 1; }
  else
    flac=$(unix "$a") wav=$(unix "$b")
    flac -t -s "$flac" || { echo "FAIL: flac -t rejects $flac"; exit 1; }
    cmp -s <(audio "$wav") <(flac -d -s -c --force-raw-format --endian=little --sign=signed "$flac") ||
      { echo "FAIL: audio of $flac differs from $wav"; exit 1; }
  fi
  checked=$((checked + 1))
done < "$work/e2e.manifest"
[ $checked -ge 5 ] || { echo "FAIL: only $checked results checked"; exit 1; }
echo "native flac tools checked $checked results"
