#!/usr/bin/env bash
# Builds the i686 programs (the ones we ship) and packs them with the user
# guide into dist/flac-desktop-tools-<version>-win32.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
version=$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build/release/flac-desktop-tools-$version
rm -rf build/release && mkdir -p "$stage" dist
found=0
for exe in sonorell/ui/sonorell.exe sonorell/jobs/sonorell-encode.exe checkwyn/window/checkwyn.exe checkwyn/cli/checkwyn-cli.exe; do
  if [ -f "build/win32/$exe" ]; then
    cp "build/win32/$exe" "$stage/"
    found=$((found + 1))
  fi
done
[ $found -gt 0 ] || { echo "release: no program was built" >&2; exit 1; }
cp docs/user-guide.md "$stage/README.md"
zip_path=dist/flac-desktop-tools-$version-win32.zip
rm -f "$zip_path"
(cd build/release && zip -qr "../../$zip_path" "flac-desktop-tools-$version")
echo "release: $zip_path"
unzip -l "$zip_path"
