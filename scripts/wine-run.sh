#!/usr/bin/env bash
# Runs one Windows program under wine64 the way the tests want it:
#   wine-run.sh [--prefix-root DIR] [--version NAME] [--timeout SEC] [--lang LANG]
#               [--dpi N] [--keep] -- PROGRAM [ARGS...]
# - a Wine prefix of its own for this run (hard-linked from a template per
#   Windows version, so starting is cheap), removed afterwards unless --keep;
# - the Windows version that GetVersionExA reports set to NAME (win98, winme,
#   nt40, win2k, winxp, winxp64, win7, win10, ...);
# - LANG=zh_CN.UTF-8 (ANSI code page 936) unless --lang says otherwise;
# - the screen's scale (LogPixels) set to N dots per inch (default 96), kept
#   in a template of its own per version and scale;
# - an Xvfb display of its own when DISPLAY is not set;
# - bounded time, and no Wine process left behind when it ends.
# The program's exit status is passed on (124 on time-out).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root="$PWD/wine"
version=""
limit=600
lang=zh_CN.UTF-8
keep=0
dpi=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix-root) root=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --lang) lang=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: wine-run.sh [options] -- PROGRAM [ARGS...]" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --prefix-root "$root" ${version:+--version "$version"} \
    --timeout "$limit" --lang "$lang" ${dpi:+--dpi "$dpi"} $([ $keep = 1 ] && echo --keep) -- "$@"
fi

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=$lang LC_ALL=$lang
wine=/usr/lib/wine/wine64
mkdir -p "$root"
root=$(cd "$root" && pwd)

# Templates: one base prefix, and one per Windows version made from it.
make_template() {
  local name=$1 dir="$root/tpl-$1"
  [ -f "$dir/.ready" ] && return 0
  rm -rf "$dir"
  if [ "$name" = base ]; then
    WINEPREFIX="$dir" "$wine" wineboot -i >/dev/null 2>&1
    WINEPREFIX="$dir" /usr/lib/wine/wineserver -w
  elif [[ $name == *-dpi* ]]; then
    # A scale over a version's template (or the base's).
    local from=${name%-dpi*}
    make_template "$from"
    cp -al "$root/tpl-$from" "$dir"
    for f in "$dir"/*.reg; do cp --remove-destination "$root/tpl-$from/$(basename "$f")" "$f"; done
    rm -f "$dir/.ready"
    WINEPREFIX="$dir" "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${name##*-dpi}" /f \
      >/dev/null 2>&1
    WINEPREFIX="$dir" /usr/lib/wine/wineserver -w
  else
    make_template base
    cp -al "$root/tpl-base" "$dir"
    for f in "$dir"/*.reg; do cp --remove-destination "$root/tpl-base/$(basename "$f")" "$f"; done
    rm -f "$dir/.ready"
    WINEPREFIX="$dir" "$wine" reg add 'HKCU\Software\Wine' /v Version /d "$name" /f >/dev/null 2>&1
    WINEPREFIX="$dir" /usr/lib/wine/wineserver -w
  fi
  touch "$dir/.ready"
}
tpl=${version:-base}
[ -n "$dpi" ] && [ "$dpi" != 96 ] && tpl="$tpl-dpi$dpi"
(
  flock 9
  make_template "$tpl"
) 9>"$root/.lock"

run=""
new_prefix() {
  run=$(mktemp -d "$root/run-XXXXXX")
  rmdir "$run"
  cp -al "$root/tpl-$tpl" "$run"
  for f in "$run"/*.reg; do cp --remove-destination "$root/tpl-$tpl/$(basename "$f")" "$f"; done
  export WINEPREFIX="$run"
}

cleanup() {
  [ -n "$run" ] || return 0
  WINEPREFIX="$run" /usr/lib/wine/wineserver -k >/dev/null 2>&1
  WINEPREFIX="$run" timeout 10 /usr/lib/wine/wineserver -w >/dev/null 2>&1
  [ $keep = 1 ] || rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Wine itself, under Xvfb on a loaded machine, now and then fails under a
# program: its X11 driver ends it with an X protocol error of its own ("X
# Error of failed request") that no Windows call of the program asked for,
# or the wineserver crashes and leaves the program hanging. Only then is
# the program run once more, in a fresh prefix (a hanging one is stopped
# first), and the second run's status is the answer; any other failure
# stands as it is.
wine_failed="^X Error of failed request|^wineserver crashed"
xerrors=$(mktemp)
new_prefix
# In the background, with this script's own standard input (a background
# command would otherwise read /dev/null).
exec 3<&0
timeout -k 5 "$limit" "$wine" "$@" <&3 2> >(tee "$xerrors" >&2) &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  if grep -q "^wineserver crashed" "$xerrors"; then
    kill "$pid" 2>/dev/null
    break
  fi
  sleep 0.5
done
wait "$pid"
status=$?
xerror=0
if [ $status -ne 0 ] && [ $status -ne 124 ]; then
  # tee may still be writing what the program's last moments printed.
  for _ in 1 2 3 4 5; do
    grep -Eq "$wine_failed" "$xerrors" && { xerror=1; break; }
    sleep 0.2
  done
fi
if [ $xerror = 1 ]; then
  echo "wine-run: Wine failed under the program (an X protocol error of its X11 driver, or a wineserver crash); running it once more" >&2
  cleanup
  new_prefix
  timeout -k 5 "$limit" "$wine" "$@"
  status=$?
fi
rm -f "$xerrors"
exit $status
