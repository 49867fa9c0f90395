#!/usr/bin/env bash
# The main job, end to end: Sonorell's encode job turns a few generated WAV
# files into FLAC files, two at once, with the cross-built flac.exe under Wine. Prints
# the go.bat it wrote and the FLAC files it made (checked with flac -t).
# Then Checkwyn opens on that folder (plus a damaged copy) and verifies it;
# without a display it runs under Xvfb and its final log text is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
. scripts/deps-dir.sh
tools=$FLAC_DEPS_DIR/x86_64/bin
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target sonorell-encode runparts win2dos checkwyn checkwyn_demo >/dev/null

demo=$PWD/build/demo
rm -rf "$demo" && mkdir -p "$demo/Sonorell" "$demo/music/My Album"
cp build/win64/sonorell/jobs/sonorell-encode.exe build/win64/runparts/runparts.exe build/win64/win2dos/win2dos.exe \
   "$demo/Sonorell/"
cp "$tools/flac.exe" "$tools/metaflac.exe" "$demo/Sonorell/"
python3 - "$demo/music/My Album" <<'PY'
import math, struct, sys, wave
for i, name in enumerate(["01 Morning.wav", "02 R&B 100%.wav", "03 歌.wav"]):
    with wave.open(f"{sys.argv[1]}/{name}", "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<hh", int(8000*math.sin(2*math.pi*(220+110*i)*n/44100)),
                                                   int(6000*math.sin(2*math.pi*(330+55*i)*n/44100)))
                               for n in range(44100 * 2)))
PY
echo "WAV files:"; ls -l "$demo/music/My Album"
out_folder=$(printf 'Z:%s' "$demo/music/FLAC" | tr / '\\')
scripts/wine-run.sh --prefix-root build/win64/wine --timeout 300 -- \
  "$demo/Sonorell/sonorell-encode.exe" --show-script --verify --level 8 --jobs 2 --output "$out_folder" "$demo"/music/My\ Album/*.wav \
  </dev/null | sed 's/\r$//'
echo "FLAC files made:"
ls -l "$demo/music/FLAC"
flac -t -s "$demo/music/FLAC"/*.flac && echo "flac -t: all passed"

# ==== Sonorell, the Windows program (begin) ====
# Opens sonorell.exe under Wine in a folder that also holds the cross-built
# flac.exe and metaflac.exe and our Tag.exe, win2dos.exe and runparts.exe,
# which its job buttons use. With a display it
# stays open until you close it; without one it runs for a few seconds
# under Xvfb, a screenshot is taken, and it is closed.
cmake --build --preset win64 --target sonorell tag_tool win2dos runparts >/dev/null
app=$demo/Sonorell-app
rm -rf "$app" && mkdir -p "$app"
cp build/win64/sonorell/ui/sonorell.exe build/win64/tag/Tag.exe build/win64/win2dos/win2dos.exe build/win64/runparts/runparts.exe \
   "$tools/flac.exe" "$tools/metaflac.exe" "$app/"
# Wine draws the windows' frames itself (there may be no window manager).
printf '@echo off\r\nreg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >nul\r\n"%%~dp0sonorell.exe"\r\n' \
  > "$app/start.bat"
start_bat=$(printf 'Z:%s' "$app/start.bat" | tr / '\\')
if [ -n "${DISPLAY:-}" ]; then
  echo "Sonorell is open (in $app); close its window to finish."
  scripts/wine-run.sh --prefix-root build/win64/wine --timeout 86400 -- cmd /c "$start_bat" || true
else
  shot=$demo/sonorell.png
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    scripts/wine-run.sh --prefix-root build/win64/wine --timeout 25 -- cmd /c "$1" >/dev/null 2>&1 & run=$!
    for _ in $(seq 60); do
      xwininfo -root -tree -display "$DISPLAY" 2>/dev/null | grep -q "\"Sonorell\"" && break
      sleep 0.5
    done
    sleep 2
    xwd -root -display "$DISPLAY" | convert xwd:- -trim +repage "$2"
    wait $run || true' _ "$start_bat" "$shot"
  echo "Sonorell ran under Xvfb for a few seconds (in $app); screenshot: $shot"
fi
# ==== Sonorell, the Windows program (end) ====

echo "Checkwyn on $demo/music/FLAC (with a damaged copy of one file):"
python3 - "$demo/music/FLAC" <<'PY'
import glob, sys
src = sorted(glob.glob(f"{sys.argv[1]}/*.flac"))[0]
data = bytearray(open(src, "rb").read())
data[len(data) // 2] ^= 0xFF
open(f"{sys.argv[1]}/damaged copy.flac", "wb").write(data)
PY
flac_folder=$(printf 'Z:%s' "$demo/music/FLAC" | tr / '\\')
keep=""
[ -n "${DISPLAY:-}" ] && keep=--keep  # with a display the window stays until it is closed
scripts/wine-run.sh --prefix-root build/win64/wine --timeout 600 -- \
  build/win64/tests/checkwyn/window/checkwyn_demo.exe $keep "$flac_folder" | sed 's/\r$//'
