#!/usr/bin/env bash
# Tollivar in Audacity 3.2, as Debian ships it (LV2 is its only way in): Audacity starts under
# Xvfb with a settings folder of its own and scripting (mod-script-pipe) enabled, scans the
# freshly built LV2 (the first start), and audacity_apply.py drives it through the scripting
# pipe (a second start): noise burst, Tollivar, export, and the tail's decay measured against
# the setting.
#
#   bash tests/daw/audacity-apply.sh BUILD_DIR
#
# Settings, the plug-in registry and the exports live in BUILD_DIR/daw-audacity; the user's
# own Audacity set-up is never read or written. Audacity's scripting pipe has a fixed name
# per user, so no other Audacity of this user may run meanwhile.
set -uo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
release=$build/plugin/Tollivar_artefacts/Release
sessionSeconds=300

for tool in audacity xvfb-run; do
  command -v $tool >/dev/null || { echo "audacity-apply: $tool is not installed" >&2; exit 2; }
done
for file in "$release/LV2/Tollivar.lv2" "$build/tests/host/praxle_wav_decay" "$build/tools/render/tollivar-render"; do
  [ -e "$file" ] || { echo "audacity-apply: FAIL: $file is missing (build it first)" >&2; exit 1; }
done
module=$(dpkg -L audacity 2>/dev/null | grep '/mod-script-pipe\.so$' | head -n 1)
[ -n "$module" ] || { echo "audacity-apply: FAIL: Audacity's mod-script-pipe module is missing" >&2; exit 1; }

work=$build/daw-audacity
rm -rf "$work"
config=$work/home/.config/audacity
mkdir -p "$config" "$work/tmp"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share
# Audacity adds its default folders (Debian's LV2 bundles) after this one.
export LV2_PATH=$release/LV2

# The settings of a user who has run this Audacity before (no welcome dialog) and enabled
# the scripting module; Audacity trusts a module's setting only while the module file's path
# and modification time are the ones recorded with it.
cat >"$config/audacity.cfg" <<CFG
PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/tmp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
CFG

pipes=(/tmp/audacity_script_pipe.to.$UID /tmp/audacity_script_pipe.from.$UID)
if pgrep -u "$UID" -x audacity >/dev/null; then
  echo "audacity-apply: FAIL: another Audacity of this user is running; its scripting pipe has the same name" >&2
  exit 1
fi
rm -f "${pipes[@]}"

# One start of Audacity with the driver beside it on one Xvfb; Audacity, its Xvfb and xvfb-run
# are a process group of their own, ended as one when the driver is done.
group=
stopAudacity() {
  [ -n "$group" ] || return 0
  kill -TERM -- -$group 2>/dev/null
  for _ in $(seq 20); do kill -0 -- -$group 2>/dev/null || break; sleep 0.5; done
  kill -KILL -- -$group 2>/dev/null
  group=
  rm -f "${pipes[@]}"
}
trap stopAudacity EXIT
session() { # MODE [DRIVER ARGUMENTS ...]
  local mode=$1 status
  shift
  setsid timeout -k 10 $sessionSeconds xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    audacity >"$1" 2>&1 &
    exec python3 "$2" "$3" $! "${@:4}"' audacity-session "$work/audacity-$mode.log" "$here/audacity_apply.py" \
    "$mode" "$work" "$config" "$@" &
  group=$!
  wait $group
  status=$?
  [ $status -eq 124 ] && echo "audacity-apply: FAIL: the Audacity $mode session did not end within $sessionSeconds s"
  if [ $status -ne 0 ]; then
    echo "audacity-apply: Audacity's output in the $mode session (last lines, without GTK's warnings):"
    grep -v -e 'Gdk-CRITICAL' -e '^$' "$work/audacity-$mode.log" | tail -n 15 | sed 's/^/    /'
  fi
  stopAudacity
  return $status
}

session scan && python3 "$here/audacity_apply.py" preset - "$work" "$config" && session apply "$build/tests/host/praxle_wav_decay" "$build/tools/render/tollivar-render"
status=$?
echo "audacity-apply: logs, settings and exports in $work"
exit $status
