#!/usr/bin/env bash
# Cross-builds SQLite for i686 and x86_64 Windows from Debian's sqlite3
# source package, as a static library: $deps/<arch>/lib/libsqlite3.a and
# $deps/<arch>/include/sqlite3.h, beside the cross-built libFLAC
# (FLAC_DEPS_DIR, see scripts/deps-dir.sh).
#
# The source package holds SQLite's separate sources, not the one-file
# amalgamation, so the amalgamation is generated once natively (configure,
# then `make sqlite3.c`, which needs tclsh and the native compiler) with
# Debian's patches applied; each MinGW compiler then compiles that one file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/deps-dir.sh"
. "$here/debian-source.sh"
deps=$FLAC_DEPS_DIR
mkdir -p "$deps"

need=0
for arch in i686 x86_64; do
  [ -f "$deps/$arch/lib/libsqlite3.a" ] && [ -f "$deps/$arch/include/sqlite3.h" ] || need=1
done
[ $need = 1 ] || exit 0

src=$(ls -d "$deps"/src/sqlite3-3.*/ 2>/dev/null | head -n1 || true)
if [ -z "$src" ]; then
  ensure_deb_src
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq --download-only sqlite3 >/dev/null 2>&1 &&
    dpkg-source -x sqlite3_*.dsc >sqlite3-unpack.log 2>&1) || { cat "$deps/src/sqlite3-unpack.log"; exit 1; }
  src=$(ls -d "$deps"/src/sqlite3-3.*/ | head -n1)
fi
src=${src%/}

amalgamation="$deps/sqlite-amalgamation"
if [ ! -f "$amalgamation/sqlite3.c" ] || [ ! -f "$amalgamation/sqlite3.h" ]; then
  echo "setup: generating the SQLite amalgamation"
  gen="$deps/build-sqlite-gen"
  rm -rf "$gen" "$amalgamation"
  mkdir -p "$gen"
  (cd "$gen" && "$src/configure" --disable-tcl >"$gen.log" 2>&1 &&
    make sqlite3.c sqlite3.h >>"$gen.log" 2>&1) || { tail -50 "$gen.log"; exit 1; }
  mkdir -p "$amalgamation"
  cp "$gen/sqlite3.c" "$gen/sqlite3.h" "$amalgamation/"
  rm -rf "$gen"
fi

# Thread-safe (the default), no loadable extensions (nothing to load, and no
# dlopen on the static Windows build).
flags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION)
for arch in i686 x86_64; do
  [ -f "$deps/$arch/lib/libsqlite3.a" ] && [ -f "$deps/$arch/include/sqlite3.h" ] && continue
  echo "setup: cross-building SQLite for $arch"
  b="$deps/build-sqlite-$arch"
  rm -rf "$b"
  mkdir -p "$b" "$deps/$arch/lib" "$deps/$arch/include"
  "$arch-w64-mingw32-gcc-posix" "${flags[@]}" -c "$amalgamation/sqlite3.c" -o "$b/sqlite3.o" >"$b.log" 2>&1 ||
    { cat "$b.log"; exit 1; }
  rm -f "$b/libsqlite3.a"
  "$arch-w64-mingw32-ar" rcs "$b/libsqlite3.a" "$b/sqlite3.o"
  cp "$amalgamation/sqlite3.h" "$deps/$arch/include/sqlite3.h"
  # The library last, so that a half-done run is redone next time.
  cp "$b/libsqlite3.a" "$deps/$arch/lib/libsqlite3.a"
  rm -rf "$b"
done
