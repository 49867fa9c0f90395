#!/usr/bin/env bash
# Runs Sonorell's jobs end to end under Wine (their scripts run in Wine's
# cmd with the cross-built tools), then checks the results with the native
# flac tools, from the manifests the Windows side leaves behind:
#   "<flac>\t<wav>"            the FLAC file passes `flac -t` and decodes to
#                              exactly the audio of the WAV file
#   "md5\t<flac>\t<list>\t<n>" the list file holds the line "<name>:<md5>"
#                              n times, md5 as the native metaflac reports it
#   "md5as\t<flac>\t<list>\t<name>\t<n>" the list holds "<name>:<md5>" n times,
#                              md5 that of <flac> (the same audio as <name>)
#   "tag\t<flac>\t<FIELD>\t<v>" the native metaflac reads FIELD=v from the file
#   "album\t<flac>\t<group>"   the file has an album gain, the same as every
#                              other file of its group
#   jobs_e2e.sh WORK_DIR WINE_VERSION TEST_EXE FLAC_EXE METAFLAC_EXE STANDIN_DIR PREFIX_ROOT GTEST_FILTER [LANG]
# LANG is the system's locale under Wine (zh_CN.UTF-8 when not given).
set -euo pipefail
work=$1 version=$2 exe=$3 flac_exe=$4 metaflac_exe=$5 standins=$6 prefixes=$7 filter=$8 lang=${9:-zh_CN.UTF-8}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
E2E_DIR="$work" SONORELL_FLAC_EXE="$flac_exe" SONORELL_METAFLAC_EXE="$metaflac_exe" SONORELL_STANDIN_DIR="$standins" \
  "$here/../../../scripts/wine-run.sh" --prefix-root "$prefixes" --version "$version" --lang "$lang" --timeout 240 -- \
  "$exe" --gtest_filter="$filter"

unix() { local p=${1#Z:}; printf '%s' "${p//\\//}"; }
checked=0
declare -A album_gain
shopt -s nullglob
for manifest in "$work"/*.manifest; do
  while IFS=$'\t' read -r a b c d e; do
    if [ "$a" = md5as ]; then
      flac=$(unix "$b") list=$(unix "$c")
      md5=$(metaflac --show-md5sum "$flac")
      n=$(tr -d '\r' < "$list" | grep -c -x -F -e "$d:$md5" || true)
      [ "$n" = "$e" ] || { echo "FAIL: $list has '$d:$md5' $n times, expected $e"; cat "$list"; exit 1; }
    elif [ "$a" = tag ]; then
      flac=$(unix "$b")
      got=$(metaflac --show-tag="$c" "$flac" | tr -d '\r')
      [ "$got" = "$c=$d" ] || { echo "FAIL: $flac has '$got', expected '$c=$d'"; exit 1; }
    elif [ "$a" = album ]; then
      flac=$(unix "$b")
      got=$(metaflac --show-tag=REPLAYGAIN_ALBUM_GAIN "$flac" | tr -d '\r')
      [ -n "$got" ] || { echo "FAIL: $flac has no album gain"; exit 1; }
      first=${album_gain[$c]:-$got}
      [ "$got" = "$first" ] || { echo "FAIL: $flac has '$got', its album '$first'"; exit 1; }
      album_gain[$c]=$got
    elif [ "$a" = md5 ]; then
      flac=$(unix "$b") list=$(unix "$c")
      md5=$(metaflac --show-md5sum "$flac")
      n=$(tr -d '\r' < "$list" | grep -c -x -F -e "$(basename -- "$flac"):$md5" || true)
      [ "$n" = "$d" ] || { echo "FAIL: $list has '$(basename "$flac"):$md5' $n times, expected $d"; cat "$list"; exit 1; }
    else
      flac=$(unix "$a") wav=$(unix "$b")
      flac -t -s "$flac" || { echo "FAIL: flac -t rejects $flac"; exit 1; }
      if ! cmp -s <(tail -c +45 "$wav") <(flac -d -s -c --force-raw-format --endian=little --sign=signed "$flac"); then
        echo "FAIL: audio of $flac differs from $wav"; exit 1
      fi
    fi
    checked=$((checked + 1))
  done < "$manifest"
done
[ $checked -gt 0 ] || { echo "FAIL: nothing was checked"; exit 1; }
echo "native flac tools checked $checked results"
