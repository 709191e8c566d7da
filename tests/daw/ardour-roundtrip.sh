#!/usr/bin/env bash
# Round trip of the built VST3 and LV2 through a real host, Ardour 7 without its GUI
# (ardour7-lua with the Dummy backend): a session with a stereo track, Tollivar on it with
# the factory program "Small Chapel", Mix at 100 % and Motion at 0, a bounce; saved,
# reopened in a fresh process and bounced again. check.py judges the two bounces, the values
# Ardour's controls show and the plug-in's own saved values.
#
#   bash tests/daw/ardour-roundtrip.sh BUILD_DIR [VST3|LV2 ...]
#
# Exits non-zero when a check fails for any format. Ardour's settings, caches and the
# sessions live in BUILD_DIR/daw-roundtrip, so the user's own Ardour set-up is never read
# or written.
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [VST3|LV2 ...]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
shift
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(VST3 LV2)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
release=$build/plugin/Tollivar_artefacts/Release
bounceSeconds=1.5
presets=$root/plugin/ui/presets.json
started=$SECONDS

command -v ardour7-lua >/dev/null || { echo "ardour-roundtrip: ardour7-lua is not installed" >&2; exit 2; }

work=$build/daw-roundtrip
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share
# Only the freshly built bundles; Ardour's own LV2 bundles and the LV2 specifications (for
# the plug-in class names) stay on the path.
export VST3_PATH=$release/VST3 LV2_PATH=$release/LV2:/usr/lib/lv2

# Runs one half of the round trip. A step counts as done when the script said so; Ardour
# crashing is told apart (a signal) so that the caller may retry once.
crashed=0
step() { # log mode format session
  local log=$1
  shift
  timeout -k 10 300 ardour7-lua "$here/roundtrip.lua" "$@" "$bounceSeconds" "$presets" >"$log" 2>&1
  local rc=$?
  crashed=0
  if grep -q "^DONE	$1" "$log"; then
    [ $rc -eq 0 ] || echo "  (ardour7-lua ended with status $rc after finishing the $1 step)"
    return 0
  fi
  case $rc in
    132 | 134 | 135 | 136 | 139) crashed=1 ;; # ILL, ABRT, BUS, FPE, SEGV
    124 | 137) echo "  ardour7-lua did not finish the $1 step within 300 s" ;;
  esac
  echo "  ardour7-lua $1 step failed (status $rc); last lines of $log:"
  grep -v '^VALUE' "$log" | tail -n 15 | sed 's/^/    /'
  return 1
}

roundtrip() { # format session -> 0 when both runs finished
  local format=$1 session=$2 logs=$work/$1
  rm -rf "$session"
  step "$logs-create.log" create "$format" "$session" && step "$logs-reopen.log" reopen "$format" "$session"
}

# Which calls Ardour makes into the plug-in, in which order and on which thread, while it
# reopens the saved session: the session is loaded once more under gdb. Reported only.
traceRestore() { # format session
  command -v gdb >/dev/null || { echo "$1: (no gdb, restore call order not observed)"; return; }
  local log=$work/$1-trace.log
  TRACE_LOG=$log timeout -k 10 300 gdb -batch -nx -x "$here/trace-calls.py" -ex run \
    --args sh "$(command -v ardour7-lua)" "$here/roundtrip.lua" load "$1" "$2" >"$work/$1-trace-gdb.log" 2>&1
  echo "$1: calls into the plug-in while Ardour reopens the session, in order [thread]:"
  sed 's/^/    /' "$log" 2>/dev/null
}

failed=()
for format in "${formats[@]}"; do
  formatStart=$SECONDS
  case $format in
    VST3) bundle=$release/VST3/Tollivar.vst3 ;;
    LV2) bundle=$release/LV2/Tollivar.lv2 ;;
    *) echo "ardour-roundtrip: unknown format $format" >&2; exit 2 ;;
  esac
  echo "== $format: $bundle"
  if [ ! -d "$bundle" ]; then
    echo "$format: FAIL: $bundle is missing"
    failed+=("$format")
    continue
  fi
  if [ "$format" = VST3 ]; then
    # Ardour only loads VST3 plug-ins its scanner has indexed into its cache.
    if ! LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$bundle" \
      >"$work/vst3-scan.log" 2>&1; then
      echo "$format: FAIL: Ardour's VST3 scanner rejects the bundle:"
      sed 's/^/    /' "$work/vst3-scan.log"
      failed+=("$format")
      continue
    fi
  fi
  session=$work/$format-session
  if ! roundtrip "$format" "$session"; then
    if [ $crashed -eq 1 ]; then
      echo "  Ardour crashed; one more try from a new session"
      roundtrip "$format" "$session" || { failed+=("$format"); continue; }
    else
      failed+=("$format")
      continue
    fi
  fi
  python3 "$here/check.py" "$format" "$session" "$work/$format-create.log" "$work/$format-reopen.log" \
    "$presets" || failed+=("$format")
  traceRestore "$format" "$session"
  echo "$format: took $((SECONDS - formatStart)) s"
done

echo "ardour-roundtrip: $((SECONDS - started)) s in all; logs and sessions in $work"
if [ ${#failed[@]} -gt 0 ]; then
  echo "ardour-roundtrip: FAILED for ${failed[*]}"
  exit 1
fi
echo "ardour-roundtrip: passed for ${formats[*]}"
