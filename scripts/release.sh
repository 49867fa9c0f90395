#!/usr/bin/env bash
# Builds the programs for both Windows architectures and packs each with
# flac.exe, metaflac.exe, the licence texts, a note of the sources and the
# user guide:
#   dist/flac-desktop-tools-<version>-win32.zip   the i686 programs we ship
#   dist/flac-desktop-tools-<version>-win64.zip   its x86_64 twin (what the tests run)
# Fails when any program it should pack is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
programs=(sonorell sonorell-encode checkwyn checkwyn-cli tag_tool win2dos)
for preset in win32 win64; do
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset --target "${programs[@]}" >/dev/null
done
scripts/pack-bundle.sh build/win32 i686 dist
scripts/pack-bundle.sh build/win64 x86_64 dist
for zip in dist/flac-desktop-tools-*-win32.zip dist/flac-desktop-tools-*-win64.zip; do
  echo "release: $zip"
  unzip -l "$zip"
done
