#!/usr/bin/env bash
# Screenshots of Sonorell's windows under Wine: the main window at first
# start and with files and options, the tag options dialog, the about box.
#   screenshots.sh OUT_DIR DRIVER_EXE SONORELL_EXE FLAC_EXE METAFLAC_EXE PREFIX_ROOT
# Runs its own Xvfb unless DISPLAY is set; the driver stops at each window
# and this script takes the picture.
set -euo pipefail
out=$1 driver=$2 sonorell=$3 flac_exe=$4 metaflac_exe=$5 prefixes=$6
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
shots=$(mktemp -d)
trap 'rm -rf "$shots"; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 130 160); do [ -e /tmp/.X11-unix/X$n ] || break; done
  Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
fi
SHOT_DIR="$shots" SONORELL_EXE="$sonorell" SONORELL_FLAC_EXE="$flac_exe" SONORELL_METAFLAC_EXE="$metaflac_exe" \
  "$here/../../../scripts/wine-run.sh" --prefix-root "$prefixes" --timeout 150 -- "$driver" &
run=$!
while kill -0 $run 2>/dev/null; do
  for ready in "$shots"/*.ready; do
    [ -e "$ready" ] || continue
    name=$(basename "$ready" .ready)
    [ -e "$shots/$name.done" ] && continue
    xwd -root -display "$DISPLAY" | convert xwd:- -trim +repage "$out/sonorell-$name.png"
    echo "screenshot: $out/$name.png"
    touch "$shots/$name.done"
  done
  sleep 0.2
done
wait $run
