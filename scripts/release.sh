#!/usr/bin/env bash
# Builds the programs for both Windows architectures and packs each with
# flac.exe, metaflac.exe, the licence texts, a note of the sources and the
# user guide (CPack, cmake/Bundle.cmake: the `bundle` target packs the zip
# and checks it):
#   dist/flac-desktop-tools-<version>-win32.zip   the i686 programs we ship
#   dist/flac-desktop-tools-<version>-win64.zip   its x86_64 twin (what the tests run)
# Fails when any file it should pack is missing or a program is built for
# the other architecture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p dist
for preset in win32 win64; do
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset --target bundle >/dev/null
  zip=$(cat build/$preset/bundle/zip-path.txt)
  cp "$zip" dist/
  echo "release: dist/$(basename "$zip")"
  unzip -l "dist/$(basename "$zip")"
done
