#!/usr/bin/env bash
# The main job, end to end: Sonorell's encode job turns a few generated WAV
# files into FLAC files with the cross-built flac.exe, under Wine. Prints
# the go.bat it wrote and the FLAC files it made (checked with flac -t).
# Then Checkwyn opens on that folder (plus a damaged copy) and verifies it;
# without a display it runs under Xvfb and its final log text is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target sonorell-encode checkwyn checkwyn_demo >/dev/null

demo=$PWD/build/demo
rm -rf "$demo" && mkdir -p "$demo/Sonorell" "$demo/music/My Album"
cp build/win64/sonorell/jobs/sonorell-encode.exe "$demo/Sonorell/"
cp ~/.cache/flac-win/x86_64/bin/flac.exe ~/.cache/flac-win/x86_64/bin/metaflac.exe "$demo/Sonorell/"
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
  "$demo/Sonorell/sonorell-encode.exe" --verify --level 8 --output "$out_folder" "$demo"/music/My\ Album/*.wav \
  | sed 's/\r$//'
echo "FLAC files made:"
ls -l "$demo/music/FLAC"
flac -t -s "$demo/music/FLAC"/*.flac && echo "flac -t: all passed"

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
  build/win64/tests/checkwyn/checkwyn_demo.exe $keep "$flac_folder" | sed 's/\r$//'
