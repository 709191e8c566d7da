#!/usr/bin/env bash
# The install rules, per user and system-wide, into a scratch home and a scratch root: every
# file lands where hosts and desktops look, and the uninstall step takes exactly those files
# away again, leaving what was there before.
#
#   bash tests/package/install-check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The install writes its manifest into the build folder; a user's own one is put back after.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp "$manifest" "$work/saved-manifest"
restore() { if [ -f "$work/saved-manifest" ]; then cp "$work/saved-manifest" "$manifest"; else rm -f "$manifest"; fi; }
trap 'restore; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expectFiles() { # ROOT PATH... : each PATH exists under ROOT as a file
  local root=$1
  shift
  for path in "$@"; do [ -f "$root$path" ] || fail "not installed: $path"; done
}

# The web view's helper program, which the plug-ins run to show their page.
helper=juce_linux_subprocess_helper

uninstall() { cmake "-DMANIFEST=$manifest" -P "$here/../../cmake/Uninstall.cmake" >/dev/null; }
filesUnder() { (cd "$1" && find . -type f -o -type l | sort); }

echo "== per user"
home=$work/home
mkdir -p "$home/.vst3/Other.vst3" "$home/.clap" "$home/.local/bin"
echo other >"$home/.vst3/Other.vst3/plugin.so"
echo other >"$home/.clap/Other.clap"
echo mine >"$home/.local/bin/my-script"
before=$(filesUnder "$home")
HOME=$home cmake --install "$build" --prefix "$home/.local" >/dev/null
expectFiles "$home" /.vst3/Tollivar.vst3/Contents/x86_64-linux/Tollivar.so /.lv2/Tollivar.lv2/manifest.ttl /.clap/Tollivar.clap \
  /.local/bin/tollivar /.local/bin/tollivar-render /.local/share/applications/tollivar.desktop \
  /.local/share/icons/hicolor/48x48/apps/tollivar.png /.local/share/doc/tollivar/copyright \
  /.local/lib/tollivar/$helper /.vst3/Tollivar.vst3/Contents/x86_64-linux/$helper /.lv2/Tollivar.lv2/$helper
"$home/.local/bin/tollivar-render" --help >/dev/null || fail "the installed tollivar-render does not run"
uninstall
[ "$(filesUnder "$home")" = "$before" ] || fail "after the uninstall the home holds: $(filesUnder "$home")"
for folder in .vst3/Tollivar.vst3 .lv2/Tollivar.lv2 .local/share/doc/tollivar .local/lib/tollivar; do
  [ ! -e "$home/$folder" ] || fail "the uninstall left the folder ~/$folder"
done

echo "== system-wide"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
expectFiles "$root" /usr/lib/vst3/Tollivar.vst3/Contents/x86_64-linux/Tollivar.so /usr/lib/lv2/Tollivar.lv2/manifest.ttl \
  /usr/lib/clap/Tollivar.clap \
  /usr/bin/tollivar /usr/bin/tollivar-render /usr/share/applications/tollivar.desktop \
  /usr/share/icons/hicolor/256x256/apps/tollivar.png /usr/share/doc/tollivar/copyright /usr/lib/tollivar/$helper
[ ! -e "$root$HOME" ] || fail "a system-wide install wrote into the home folder"
DESTDIR=$root uninstall
[ -z "$(filesUnder "$root")" ] || fail "after the uninstall the root holds: $(filesUnder "$root")"

[ "$failures" -eq 0 ] && echo "install-check: both layouts install and uninstall cleanly"
exit "$failures"
