#!/usr/bin/env bash
# Checks a zip that CPack made (cmake/Bundle.cmake): it holds exactly the
# files of the list, one path a line (our programs, flac.exe and
# metaflac.exe, every licence text, the note of the sources, the guides),
# and every program in it is a Windows program of the zip's architecture.
#   check_zip.sh ZIP OBJDUMP_FORMAT(pei-i386|pei-x86-64) CONTENTS_LIST
set -euo pipefail
zip=$1 format=$2 list=$3
[ -f "$zip" ] || { echo "check_zip: no $zip" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"

problems=()
expected=$(sort "$list")
found=$(cd "$work" && find . -type f | sed 's|^\./||' | sort)
while IFS= read -r f; do
  [ -n "$f" ] && problems+=("missing: $f")
done < <(comm -23 <(printf '%s\n' "$expected") <(printf '%s\n' "$found"))
while IFS= read -r f; do
  [ -n "$f" ] && problems+=("not expected: $f")
done < <(comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$found"))
while IFS= read -r f; do
  [ -s "$work/$f" ] || problems+=("empty: $f")
done < <(printf '%s\n' "$found" | grep -v '^$')

exes=0
while IFS= read -r exe; do
  exes=$((exes + 1))
  x86_64-w64-mingw32-objdump -f "$work/$exe" 2>/dev/null | grep -q "file format $format\$" ||
    problems+=("$exe is not a $format program")
done < <(printf '%s\n' "$found" | grep -i '\.exe$' || true)
[ $exes -gt 0 ] || problems+=("no program at all")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check_zip: %s is wrong:\n' "$zip" >&2
  printf '  %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_zip: $zip holds the $(printf '%s\n' "$found" | wc -l) files listed, $exes programs for $format"
