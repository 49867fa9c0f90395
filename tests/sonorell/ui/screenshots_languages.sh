#!/usr/bin/env bash
# Screenshots of Sonorell's main window and Checkwyn in English and in
# Chinese, at 96 and at 144 dpi, for docs/screenshots:
#   screenshots_languages.sh OUT_DIR SONORELL_EXE CHECKWYN_EXE PREFIX_ROOT
# English comes from a German display language (de_DE), Chinese from zh_CN;
# the scale is the prefix's LogPixels (wine-run.sh --dpi). Each program runs
# from a folder of its own, so no earlier state file is read. Runs its own
# Xvfb unless DISPLAY is set. ONLY="name ..." takes only those pictures.
set -euo pipefail
out=$1 sonorell=$2 checkwyn=$3 prefixes=$4
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../../scripts/wine-run.sh
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 130 160); do [ -e /tmp/.X11-unix/X$n ] || break; done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
fi

shoot() {  # NAME LANG DPI EXE
  local name=$1 lang=$2 dpi=$3 exe=$4 dir="$work/$1" pid
  if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $name "* ]]; then return 0; fi
  mkdir -p "$dir"
  cp "$exe" "$dir/"
  "$run" --prefix-root "$prefixes" --lang "$lang" --dpi "$dpi" --timeout 60 -- "$dir/$(basename "$exe")" &
  pid=$!
  sleep "${SHOT_WAIT:-12}"
  xwd -root -display "$DISPLAY" | convert xwd:- -trim +repage "$out/$name.png"
  echo "screenshot: $out/$name.png"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
}

for dpi in 96 144; do
  shoot "sonorell-en-$dpi" de_DE.UTF-8 $dpi "$sonorell"
  shoot "sonorell-zh-$dpi" zh_CN.UTF-8 $dpi "$sonorell"
  shoot "checkwyn-en-$dpi" de_DE.UTF-8 $dpi "$checkwyn"
  shoot "checkwyn-zh-$dpi" zh_CN.UTF-8 $dpi "$checkwyn"
done
