#!/usr/bin/env bash
# Cross-builds libogg (from Debian's libogg source package) and then libFLAC,
# flac.exe and metaflac.exe with Ogg support (from Debian's flac source
# package) for i686 and x86_64 Windows. Results are cached outside the work
# tree, in FLAC_DEPS_DIR (see scripts/deps-dir.sh), so a second run is quick.
#
# The cache carries a stamp naming the build recipe: a cache made by an
# older recipe (for instance one without Ogg) is rebuilt, keeping only the
# downloaded sources.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/deps-dir.sh"
deps=$FLAC_DEPS_DIR
mkdir -p "$deps"

recipe="recipe 5: libogg + libFLAC with Ogg, static, flac.exe and metaflac.exe, for Windows 7, redirected output in UTF-8, banner left out under FLAC_NO_BANNER"
stamp="$deps/recipe.stamp"

cache_complete() {
  [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] || return 1
  local arch
  for arch in i686 x86_64; do
    for f in lib/libogg.a lib/libFLAC.a bin/flac.exe bin/metaflac.exe; do
      [ -f "$deps/$arch/$f" ] || return 1
    done
  done
  # The fuzz build (cmake/Fuzzing.cmake) compiles libFLAC from this source too.
  ls -d "$deps"/src/flac-1.*/ >/dev/null 2>&1 || return 1
  ls -d "$deps"/src/libogg-1.*/ >/dev/null 2>&1 || return 1
}
cache_complete && exit 0

. "$here/debian-source.sh"

# Unpacks Debian's source package $1 into $deps/src (once); prints its folder.
source_of() {
  local package=$1 pattern=$2 dir
  dir=$(ls -d "$deps"/src/$pattern/ 2>/dev/null | head -n1 || true)
  if [ -z "$dir" ]; then
    ensure_deb_src
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq --download-only "$package" >/dev/null 2>&1 &&
      { dpkg-source -x --skip-patches "${package}"_*.dsc >/dev/null 2>&1 || dpkg-source -x "${package}"_*.dsc >/dev/null; }) ||
      { echo "setup: cannot fetch the $package source package" >&2; exit 1; }
    dir=$(ls -d "$deps"/src/$pattern/ | head -n1)
  fi
  printf '%s' "${dir%/}"
}

flac_src=$(source_of flac 'flac-1.*')
ogg_src=$(source_of libogg 'libogg-1.*')

# The tools are built from a patched copy (the unpacked source stays as
# Debian ships it: the fuzz build compiles libFLAC from it). The first patch
# makes flac.exe and metaflac.exe write redirected output in UTF-8, as FLAC
# 1.5 does: `metaflac --with-filename --show-md5sum ... >> list` wrote a
# name in the ANSI code page, and dropped one outside it. The second makes
# flac leave out its four-line banner while FLAC_NO_BANNER is set (not
# empty): a script that runs flac once per file shows it once, and flac
# has no switch that drops the banner but keeps the progress.
patched_flac_src() {
  local dir="$deps/flac-src-patched" p
  rm -rf "$dir"
  cp -a "$flac_src" "$dir"
  for p in flac-redirected-output-utf8 flac-no-banner; do
    patch -s -p1 -d "$dir" < "$here/patches/$p.patch" ||
      { echo "setup: cannot apply the FLAC patch $p" >&2; exit 1; }
  done
  printf '%s' "$dir"
}

# A different recipe: start the binaries over (sources stay).
if [ "$(cat "$stamp" 2>/dev/null)" != "$recipe" ]; then
  rm -rf "$deps"/i686 "$deps"/x86_64 "$deps"/build-* "$stamp"
fi
flac_build_src=""

# The same minimum Windows version as our own programs (CMakeLists.txt), so
# the tools in the zip cannot call anything newer either.
winver="-D_WIN32_WINNT=0x0601 -DWINVER=0x0601"

run_logged() {
  local log=$1; shift
  "$@" >>"$log" 2>&1 || { tail -60 "$log"; exit 1; }
}

for arch in i686 x86_64; do
  prefix="$deps/$arch"
  toolchain="$here/../cmake/mingw-$arch.cmake"
  if [ ! -f "$prefix/lib/libogg.a" ]; then
    echo "setup: cross-building libogg for $arch"
    b="$deps/build-ogg-$arch"
    rm -rf "$b" "$b.log"
    run_logged "$b.log" cmake -S "$ogg_src" -B "$b" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$winver" \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
    run_logged "$b.log" cmake --build "$b"
    run_logged "$b.log" cmake --install "$b"
  fi
  if [ ! -f "$prefix/bin/metaflac.exe" ] || [ ! -f "$prefix/lib/libFLAC.a" ]; then
    echo "setup: cross-building libFLAC with Ogg for $arch"
    [ -n "$flac_build_src" ] || flac_build_src=$(patched_flac_src)
    b="$deps/build-$arch"
    rm -rf "$b" "$b.log"
    # Point FLAC's Ogg search at the libogg just built (never the native one).
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" run_logged "$b.log" cmake -S "$flac_build_src" -B "$b" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$winver" \
      -DWITH_OGG=ON -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a" \
      -DBUILD_CXXLIBS=OFF -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF \
      -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_EXE_LINKER_FLAGS=-static
    grep -q 'OGG_FOUND' "$b/CMakeCache.txt" || { echo "setup: FLAC's build did not find libogg" >&2; exit 1; }
    run_logged "$b.log" cmake --build "$b"
    run_logged "$b.log" cmake --install "$b"
  fi
done

# What the bundle's note of sources says: the packages and their versions.
{
  echo "flac $(cd "$deps/src" && ls flac_*.dsc | sed 's/^flac_\(.*\)\.dsc$/\1/')"
  echo "libogg $(cd "$deps/src" && ls libogg_*.dsc | sed 's/^libogg_\(.*\)\.dsc$/\1/')"
} > "$deps/source-packages.txt"
echo "$recipe" > "$stamp"
cache_complete || { echo "setup: the cross-built tools are incomplete in $deps" >&2; exit 1; }
