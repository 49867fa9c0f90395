#!/usr/bin/env bash
# Cross-builds libFLAC, flac.exe and metaflac.exe from Debian's flac source
# package for i686 and x86_64 Windows. Results are cached outside the work
# tree (FLAC_DEPS_DIR, default ~/.cache/flac-win) so a second run is quick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps=${FLAC_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/flac-win}
mkdir -p "$deps"

need=0
for arch in i686 x86_64; do
  [ -f "$deps/$arch/lib/libFLAC.a" ] && [ -f "$deps/$arch/bin/flac.exe" ] && [ -f "$deps/$arch/bin/metaflac.exe" ] || need=1
done
# The fuzz build (cmake/Fuzzing.cmake) compiles libFLAC from this source too.
[ $need = 1 ] || ls -d "$deps"/src/flac-1.*/ >/dev/null 2>&1 || need=1
[ $need = 1 ] || exit 0

src=$(ls -d "$deps"/src/flac-1.*/ 2>/dev/null | head -n1 || true)
if [ -z "$src" ]; then
  # Source packages need a deb-src entry: derive it from the machine's own list.
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/debian-src.sources
    elif [ -f /etc/apt/sources.list ]; then
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/debian-src.list
    fi
    apt-get update -qq
  fi
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq --download-only flac >/dev/null && dpkg-source -x --skip-patches flac_*.dsc >/dev/null 2>&1 || dpkg-source -x flac_*.dsc >/dev/null)
  src=$(ls -d "$deps"/src/flac-1.*/ | head -n1)
fi

for arch in i686 x86_64; do
  [ -f "$deps/$arch/bin/metaflac.exe" ] && [ -f "$deps/$arch/lib/libFLAC.a" ] && continue
  echo "setup: cross-building libFLAC for $arch"
  b="$deps/build-$arch"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/$arch" \
    -DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_EXE_LINKER_FLAGS=-static >"$b.log" 2>&1 || { cat "$b.log"; exit 1; }
  cmake --build "$b" >>"$b.log" 2>&1 || { tail -50 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -50 "$b.log"; exit 1; }
done
