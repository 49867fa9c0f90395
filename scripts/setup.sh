#!/usr/bin/env bash
# Installs everything the build and the tests need, on a fresh machine or on
# one where it already ran (then it only checks and returns quickly):
# Debian packages, the zh_CN.UTF-8 and de_DE.UTF-8 locales, and libogg,
# libFLAC, flac.exe and metaflac.exe cross-built for both Windows
# architectures, and SQLite for both (into FLAC_DEPS_DIR, see
# scripts/deps-dir.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  libgtest-dev libgmock-dev googletest libflac-dev libogg-dev flac libsqlite3-dev nlohmann-json3-dev tcl python3
  wine64 xvfb xauth x11-apps x11-utils imagemagick locales fonts-wqy-microhei
  dpkg-dev patch clang libclang-rt-14-dev clang-format-14 git zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine needs the Linux locales themselves, or it garbles the arguments:
# zh_CN (ANSI and OEM code page 936) and de_DE (1252 and 850).
for loc in zh_CN de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8$"; then
    echo "setup: generating $loc.UTF-8"
    sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" >> /etc/locale.gen
    locale-gen >/dev/null
  fi
done

"$here/build-libflac.sh"
"$here/build-sqlite.sh"
