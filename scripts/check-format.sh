#!/usr/bin/env bash
# Checks that every C and C++ file the repository tracks is as clang-format
# leaves it, with the .clang-format nearest to the file. Formatting differs
# between clang-format releases, so the check uses the one release that
# scripts/setup.sh installs (CLANG_FORMAT names another binary).
# Names each file that formatting would change and fails; `clang-format-14 -i
# FILE` formats it.
set -uo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi
unformatted=()
while IFS= read -r -d '' file; do
  "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: not formatted as $formatter would (run '$formatter -i FILE'):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: every file formatted ($("$formatter" --version | head -n1))"
