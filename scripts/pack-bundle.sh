#!/usr/bin/env bash
# Packs the programs of one Windows build with the cross-built FLAC tools,
# the licence texts, a note of the sources and the user guide into
#   DIST_DIR/flac-desktop-tools-<version>-<win32|win64>.zip
# and checks the zip: every program there, built for ARCH, every licence
# text there. Fails when anything is missing.
#   pack-bundle.sh BUILD_DIR ARCH(i686|x86_64) DIST_DIR
set -euo pipefail
build=$1 arch=$2 dist=$3
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/deps-dir.sh"
case $arch in
  i686) suffix=win32 format=pei-i386 ;;
  x86_64) suffix=win64 format=pei-x86-64 ;;
  *) echo "pack-bundle: ARCH is i686 or x86_64" >&2; exit 2 ;;
esac
version=$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=flac-desktop-tools-$version
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
stage=$(mktemp -d "$dist/.stage-XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/licenses"
out=$stage/$name

missing=()
# Our programs, found by name in the build tree (not among the tests).
for exe in sonorell.exe sonorell-encode.exe checkwyn.exe checkwyn-cli.exe Tag.exe win2dos.exe; do
  found=$(find "$build" -name "$exe" -type f -not -path "$build/tests/*" -not -path "*/CMakeFiles/*" | head -n1)
  if [ -n "$found" ]; then cp "$found" "$out/$exe"; else missing+=("$exe (not built in $build)"); fi
done
for exe in flac.exe metaflac.exe; do
  if [ -f "$FLAC_DEPS_DIR/$arch/bin/$exe" ]; then cp "$FLAC_DEPS_DIR/$arch/bin/$exe" "$out/"; else missing+=("$exe (not in $FLAC_DEPS_DIR/$arch/bin)"); fi
done

src=$FLAC_DEPS_DIR/src
flac_src=$(ls -d "$src"/flac-1.*/ 2>/dev/null | head -n1 || true)
ogg_src=$(ls -d "$src"/libogg-1.*/ 2>/dev/null | head -n1 || true)
sqlite_src=$(ls -d "$src"/sqlite3-3.*/ 2>/dev/null | head -n1 || true)
copy_licence() {  # FROM TO
  if [ -f "$1" ]; then cp "$1" "$out/licenses/$2"; else missing+=("licence $2 (from $1)"); fi
}
copy_licence "$root/LICENSE" "Sonorell-Checkwyn-Tag-win2dos.txt"
copy_licence "${flac_src}COPYING.GPL" "FLAC-tools-GPL.txt"
copy_licence "${flac_src}COPYING.Xiph" "libFLAC-Xiph-BSD.txt"
copy_licence "${flac_src}debian/copyright" "flac-debian-copyright.txt"
copy_licence "${ogg_src}COPYING" "libogg-BSD.txt"
copy_licence "${ogg_src}debian/copyright" "libogg-debian-copyright.txt"
copy_licence "${sqlite_src}debian/copyright" "sqlite-debian-copyright.txt"
copy_licence /usr/share/doc/mingw-w64-common/copyright "mingw-w64-runtime-copyright.txt"
copy_licence /usr/share/doc/gcc-mingw-w64-base/copyright "gcc-runtime-copyright.txt"

packages=$FLAC_DEPS_DIR/source-packages.txt
if [ -f "$packages" ]; then
  flac_version=$(sed -n 's/^flac //p' "$packages")
  ogg_version=$(sed -n 's/^libogg //p' "$packages")
else
  missing+=("$packages (run scripts/setup.sh)")
fi
sqlite_version=$(cd "$src" && ls sqlite3_*.dsc 2>/dev/null | sed 's/^sqlite3_\(.*\)\.dsc$/\1/' | head -n1)
gcc_version=$(dpkg-query -W -f='${Version}' "gcc-mingw-w64-$( [ $arch = i686 ] && echo i686 || echo x86-64)-posix" 2>/dev/null || echo unknown)
mingw_version=$(dpkg-query -W -f='${Version}' mingw-w64-common 2>/dev/null || echo unknown)
cat > "$out/SOURCES.txt" <<NOTE
Where the programs in this folder come from
===========================================

Sonorell, sonorell-encode, Checkwyn, checkwyn-cli, Tag.exe, win2dos.exe
    flac-desktop-tools $version, built from its own sources for $arch Windows.
    licenses/Sonorell-Checkwyn-Tag-win2dos.txt

flac.exe, metaflac.exe (and the libFLAC inside Checkwyn, checkwyn-cli, Tag.exe)
    Debian source package "flac", version ${flac_version:-unknown}
    (FLAC 1.4.2, built with Ogg support).
    The programs: licenses/FLAC-tools-GPL.txt (GNU GPL 2 or later);
    libFLAC: licenses/libFLAC-Xiph-BSD.txt; all files: licenses/flac-debian-copyright.txt.
    Its source comes with that Debian package ("apt-get source flac").

libogg (inside flac.exe, metaflac.exe, Checkwyn, checkwyn-cli, Tag.exe)
    Debian source package "libogg", version ${ogg_version:-unknown}.
    licenses/libogg-BSD.txt, licenses/libogg-debian-copyright.txt.

SQLite (inside checkwyn-cli, for its ledger)
    Debian source package "sqlite3", version ${sqlite_version:-unknown}.
    In the public domain: licenses/sqlite-debian-copyright.txt.

The C and C++ run time, linked into every program
    Debian's MinGW-w64 cross compilers: gcc-mingw-w64 $gcc_version,
    mingw-w64 $mingw_version. licenses/gcc-runtime-copyright.txt,
    licenses/mingw-w64-runtime-copyright.txt.
NOTE
if [ -f "$root/docs/user-guide.md" ]; then cp "$root/docs/user-guide.md" "$out/README.md"; else missing+=("docs/user-guide.md"); fi
# The guide for the Chinese interface, beside the English one.
if [ -f "$root/docs/user-guide.zh.md" ]; then cp "$root/docs/user-guide.zh.md" "$out/README.zh.md"; else missing+=("docs/user-guide.zh.md"); fi

# Every program is a Windows program of this architecture.
for exe in "$out"/*.exe; do
  x86_64-w64-mingw32-objdump -f "$exe" 2>/dev/null | grep -q "file format $format" ||
    missing+=("$(basename "$exe") is not a $format program")
done
if [ ${#missing[@]} -gt 0 ]; then
  printf 'pack-bundle: missing or wrong:\n' >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

zip_path=$dist/$name-$suffix.zip
rm -f "$zip_path"
(cd "$stage" && zip -qr "$zip_path" "$name")
echo "pack-bundle: $zip_path"
