#!/usr/bin/env bash
# win2dos.exe under Wine, run by a script on itself as Sonorell's scripts do:
# with LANG=de_DE.UTF-8 (ANSI 1252, OEM 850) the script is converted while
# cmd reads it, keeps its length, and the next line finds "Café Müller.txt";
# its own line has become a remark, so the script run again finds it again
# and stays byte for byte; a file that is not text is refused, untouched;
# with LANG=zh_CN.UTF-8 (936 for both) the script stays byte for byte; bad
# calls give a message and a non-zero status.
#   win2dos_wine.sh WORK_DIR WIN2DOS_EXE WINE_RUN PREFIX_ROOT
set -euo pipefail
work=$1 exe=$2 wine_run=$(cd "$(dirname "$3")" && pwd)/$(basename "$3") prefixes=$(mkdir -p "$4" && cd "$4" && pwd)
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

run_case() {  # LANG, folder
  local lang=$1 dir=$2
  (cd "$dir" && "$wine_run" --prefix-root "$prefixes" --lang "$lang" --timeout 100 -- cmd /c go.bat >/dev/null 2>&1) || true
}

# The Western case.
de="$work/de & 100% x"
mkdir -p "$de"
cp "$exe" "$de/win2dos.exe"
: > "$de/Café Müller.txt"
cp "$exe" "$de/binary.dat"
printf '@echo off\r\nwin2dos go.bat\r\nif exist "Café Müller.txt" (echo found>>result.txt) else (echo missing>>result.txt)\r\nrem 5 € in a comment\r\nwin2dos\r\n>nothing.txt echo %%errorlevel%%\r\nwin2dos "no such file.bat"\r\n>missing.txt echo %%errorlevel%%\r\nwin2dos a b\r\n>two.txt echo %%errorlevel%%\r\nwin2dos binary.dat\r\n>binary.txt echo %%errorlevel%%\r\n' \
  | iconv -f utf-8 -t cp1252 > "$de/go.bat"
size=$(stat -c %s "$de/go.bat")
run_case de_DE.UTF-8 "$de"
[ "$(tr -d '\r\n' < "$de/result.txt" 2>/dev/null)" = found ] || fail "cmd did not find Café Müller.txt after win2dos (result: $(cat "$de/result.txt" 2>/dev/null))"
[ "$(stat -c %s "$de/go.bat")" = "$size" ] || fail "the script changed its length"
cp "$de/go.bat" "$work/de-after-first.bat"
# Run again, as a user who starts go.bat by hand: its names are in code
# page 850 now, and a second conversion would turn the "é" into a "?".
run_case de_DE.UTF-8 "$de"
[ "$(tr -d '\r' < "$de/result.txt" | tr '\n' ' ')" = "found found " ] || fail "the script run again did not find Café Müller.txt (results: $(cat "$de/result.txt"))"
cmp -s "$de/go.bat" "$work/de-after-first.bat" || fail "the script run again was converted again"
cmp -s "$de/binary.dat" "$exe" || fail "win2dos changed a file that is not text"
printf '@echo off\r\nrem     go.bat\r\nif exist "Café Müller.txt"' | iconv -f utf-8 -t cp850 > "$work/head-850"
head -c "$(stat -c %s "$work/head-850")" "$de/go.bat" | cmp -s - "$work/head-850" || fail "the script is not in code page 850"
grep -a -q 'rem 5 ? in a comment' "$de/go.bat" || fail "the euro sign (not in 850) did not become one '?'"
for f in nothing:2 missing:1 two:2 binary:1; do
  got=$(tr -d '\r\n ' < "$de/${f%%:*}.txt" 2>/dev/null || true)
  [ "$got" = "${f##*:}" ] || fail "win2dos status for the ${f%%:*} case: '$got', expected ${f##*:}"
done

# The Chinese case: both code pages are 936, nothing to do.
zh="$work/zh 音乐 & 100%"
mkdir -p "$zh"
cp "$exe" "$zh/win2dos.exe"
: > "$zh/晨曲.txt"
printf '@echo off\r\nwin2dos go.bat\r\nif exist "晨曲.txt" (echo found>result.txt) else (echo missing>result.txt)\r\n' \
  | iconv -f utf-8 -t gbk > "$zh/go.bat"
cp "$zh/go.bat" "$work/zh-before.bat"
touch -d '2001-01-01 00:00' "$zh/go.bat"
run_case zh_CN.UTF-8 "$zh"
[ "$(tr -d '\r\n' < "$zh/result.txt" 2>/dev/null)" = found ] || fail "cmd did not find 晨曲.txt"
cmp -s "$zh/go.bat" "$work/zh-before.bat" || fail "the script changed although both code pages are 936"
[ "$(stat -c %Y "$zh/go.bat")" = "$(date -d '2001-01-01 00:00' +%s)" ] || fail "the script was written although nothing changed"
echo "win2dos: converted in place once under 1252/850, untouched under 936/936, bad calls and binary files refused"
