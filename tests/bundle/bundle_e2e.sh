#!/usr/bin/env bash
# The bundle end to end: unpacks the win64 zip into a folder whose name has
# a space, "&" and "%", drives the real sonorell.exe in it (the driver adds
# the files through the open dialog, sets the options and presses the job
# buttons; Wine's cmd runs the scripts with the zip's own tools), then
# checks the results with the native flac and metaflac.
#   bundle_e2e.sh zh|de WORK_DIR ZIP DRIVER_EXE WINE_RUN PREFIX_ROOT CHECK_OGG_TAGS(0|1) TOOL_PATH(0|1)
# zh: LANG=zh_CN.UTF-8 (ANSI and OEM code page 936), Chinese names;
# de: LANG=de_DE.UTF-8 (ANSI 1252, OEM 850), names such as "Café Müller",
#     which cmd only finds because win2dos converts the script first.
set -euo pipefail
locale=$1 work=$2 zip=$3 driver=$4 prefixes=$6 check_ogg_tags=$7 tool_path=$8
wine_run=$(cd "$(dirname "$5")" && pwd)/$(basename "$5")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
case $locale in
  zh)
    lang=zh_CN.UTF-8
    top="$work/Bundle & 100% 测试"
    names="王菲_01_红豆=ARTIST=王菲;TRACKNUMBER=01;TITLE=红豆|陈奕迅_02_十年=ARTIST=陈奕迅;TRACKNUMBER=02;TITLE=十年"
    names+="|01 - 周杰伦 - 晴天=ARTIST=周杰伦;TRACKNUMBER=01;TITLE=晴天;ALBUM=Live & 100%"
    names+="|02 - 邓丽君 - 月亮代表我的心=ARTIST=邓丽君;TRACKNUMBER=02;TITLE=月亮代表我的心;ALBUM=Live & 100%"
    names+="|03 晨曲 100%=TRACKNUMBER=03;TITLE=晨曲 100%;ALBUM=Live & 100%"
    music_name="音乐 & 100%" output_name="输出 & 100%" list_name="指纹 列表"
    ;;
  de)
    lang=de_DE.UTF-8
    # The program folder's name has an "é" too: the lines that run before
    # win2dos has converted the script (read by cmd in the OEM code page)
    # name it by its short name.
    top="$work/Bundle & 100% Café test"
    names="Müller_01_Straße=ARTIST=Müller;TRACKNUMBER=01;TITLE=Straße|Ärzte_02_Größe=ARTIST=Ärzte;TRACKNUMBER=02;TITLE=Größe"
    names+="|Café Müller=ALBUM=Live & 100%"
    names+="|01 - Café Müller - Frühling=ARTIST=Café Müller;TRACKNUMBER=01;TITLE=Frühling;ALBUM=Live & 100%"
    names+="|02 - Señor Öz - Año=ARTIST=Señor Öz;TRACKNUMBER=02;TITLE=Año;ALBUM=Live & 100%"
    music_name="Musik & 100% Café" output_name="Ausgabe & 100% Müller" list_name="Prüfsummen"
    ;;
  *) echo "bundle_e2e.sh: zh or de" >&2; exit 2 ;;
esac
mkdir -p "$top/$music_name" "$top/$output_name"
unzip -q "$zip" -d "$top"
program=$(ls -d "$top"/flac-desktop-tools-*/)
program=${program%/}

BUNDLE_PROGRAM="$program" BUNDLE_MUSIC="$top/$music_name" BUNDLE_OUTPUT="$top/$output_name" \
BUNDLE_NAMES="$names" BUNDLE_LIST="$list_name" BUNDLE_MANIFEST="$work/bundle.manifest" BUNDLE_TOOL_PATH="$tool_path" \
  "$wine_run" --prefix-root "$prefixes" --lang "$lang" --timeout 400 -- "$driver"

python3 "$here/bundle_check.py" "$work/bundle.manifest" "$check_ogg_tags"
