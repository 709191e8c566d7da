#!/usr/bin/env bash
# The Debian package as a user meets it: builds tollivar_<VERSION>_amd64.deb from the built
# tree, has lintian judge it, installs it with apt on this machine, checks that real tools
# find what it installed (lv2ls, Ardour's plug-in scan, our host harness and CLAP host
# loading the installed plug-ins), then removes it and checks that nothing of it is left.
#
#   bash tests/package/package-check.sh BUILD_DIR HOST_HARNESS CLAP_HOST
#
# It installs system-wide, so it needs root (or sudo without a password), and it refuses to
# touch a machine where a tollivar package is already installed (exit 77: skipped).
set -euo pipefail
build=$(cd "$1" && pwd)
harness=$2
clapHost=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

asRoot() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if dpkg-query -W -f '${Status}' tollivar 2>/dev/null | grep -q installed; then
  echo "package-check: a tollivar package is already installed here; leaving this machine alone"
  exit 77
fi
asRoot true 2>/dev/null || { echo "package-check: needs root or sudo to install"; exit 77; }

echo "== the package"
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
version=$(cat "$here/../../VERSION")
deb=$work/cpack/tollivar_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack did not write $(basename "$deb"): $(ls "$work/cpack")"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb" | awk '{print $1, $3, $6}'

echo "== lintian"
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" | tee "$work/lintian.log" || true
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"

echo "== install"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
export DEBIAN_FRONTEND=noninteractive
asRoot apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
removePackage() { asRoot apt-get purge -y -q tollivar >"$work/purge.log" 2>&1; }
trap 'removePackage || true; rm -rf "$work"' EXIT
for path in /usr/lib/vst3/Tollivar.vst3 /usr/lib/lv2/Tollivar.lv2 /usr/lib/clap/Tollivar.clap /usr/bin/tollivar /usr/bin/tollivar-render \
  /usr/share/applications/tollivar.desktop /usr/share/icons/hicolor/256x256/apps/tollivar.png \
  /usr/share/doc/tollivar/copyright; do
  [ -e "$path" ] || fail "the package did not install $path"
done

echo "== lv2ls"
# Only the system's folders: nothing of the build tree or the user's home is on the path.
(unset LV2_PATH; HOME=$work/home lv2ls) | grep -x "urn:praxle-audio:tollivar" || fail "lv2ls does not list Tollivar"

echo "== Ardour's plug-in scan"
# Ardour in a scratch home with no plug-in paths of ours: its discovery walks its standard
# VST3 folders and logs what it found; its scanner indexes the bundle, as its plug-in
# manager's scan does; then Ardour lists it as a plug-in it can insert.
mkdir -p "$work/home"
ardour() { env -u VST3_PATH -u LV2_PATH HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" "$@"; }
listTollivar() { rm -rf "$work/session"; ardour timeout -k 10 300 ardour7-lua "$here/ardour-lists.lua" "$work/session" Tollivar 2>&1 | grep -E '^(FOUND|FAIL|DONE)' || true; }
listTollivar >/dev/null
grep -q 'type="VST3" path="/usr/lib/vst3/Tollivar.vst3"' "$work/home/.config/ardour7/plugin_metadata/scan_log" ||
  fail "Ardour's discovery does not find /usr/lib/vst3/Tollivar.vst3"
ardour env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f /usr/lib/vst3/Tollivar.vst3 >"$work/vst3-scan.log" 2>&1 ||
  { cat "$work/vst3-scan.log"; fail "Ardour's VST3 scanner rejects /usr/lib/vst3/Tollivar.vst3"; }
found=$(listTollivar)
echo "$found"
grep -q $'^FOUND\tVST3\t/usr/lib/vst3/Tollivar.vst3/' <<<"$found" || fail "Ardour does not list the installed VST3"
grep -q $'^FOUND\tLV2' <<<"$found" || fail "Ardour does not list the installed LV2"

echo "== our host loads the installed bundles"
for bundle in /usr/lib/vst3/Tollivar.vst3 /usr/lib/lv2/Tollivar.lv2; do
  PRAXLE_HOST_DURATION_SCALE=0.25 "$harness" --plugin "$bundle" \
    --gtest_filter='HostState.*:DefaultSettings.*:AllocationControl.OperatorNew*' --gtest_brief=1 ||
    fail "the host harness fails on $bundle"
done
"$clapHost" --plugin /usr/lib/clap/Tollivar.clap --ours --gtest_filter='Descriptor.*:State.*:Statuses.*' --gtest_brief=1 ||
  fail "the CLAP host fails on /usr/lib/clap/Tollivar.clap"

echo "== remove"
removePackage || { cat "$work/purge.log"; fail "apt-get purge"; }
trap 'rm -rf "$work"' EXIT
# Folders every system has, or shares with other packages, stay; nothing else may.
shared='/|/usr|/usr/(bin|lib|share)|/usr/lib/(vst3|lv2|clap)|/usr/share/(applications|doc|man|man/man1|icons|icons/hicolor)'
shared+='|/usr/share/icons/hicolor/[0-9]+x[0-9]+(/apps)?'
left=$(while read -r path; do [ ! -e "$path" ] || echo "${path%/}"; done <"$work/contents" | grep -vxE "$shared" || true)
[ -z "$left" ] || fail "removing the package left: $left"
echo "package-check: the package installs, is found by lv2ls, Ardour and our host, and leaves nothing behind"
