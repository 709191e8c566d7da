#!/usr/bin/env bash
# The Debian package as a user on a bare Debian 12 meets it: a minimal Debian 12 made with
# debootstrap from this machine's own archive, the package built from the build folder installed
# in it with apt, and then, as an ordinary user of that system on a virtual display of this
# machine:
#   a. the desktop entry's Exec line, run from the home folder, shows the page;
#   b. the LV2 in jalv.gtk3 shows the page while TMPDIR is on a noexec file system;
#   c. the CLAP and the VST3 pass our hosts' editor tests, and their editors show the page;
#   d. tollivar-render --demo writes a WAV file;
#   e. apt-get purge leaves none of the package's files.
# "Shows the page" is judged from a screenshot: the organ page has tens of thousands of
# colours, an empty window or one with a line of text a few hundred. Our hosts close their
# editors again as soon as their tests allow, often before a screenshot, so for them the page's
# own "ready" line in its log counts too. Screenshots and logs are kept in BUILD_DIR/cleanroom/.
# Every check runs even when an earlier one fails; the exit status is non-zero if any failed.
#
#   bash tests/cleanroom/cleanroom-check.sh BUILD_DIR CLAP_HOST HOST_HARNESS
#
# The minimal system is made once per machine under .deps/cleanroom/, with jalv and jackd2 (the
# LV2 check's host) installed and the .deb files of the package's dependencies in apt's cache,
# but never the package itself; each run works on a pristine copy of it and installs the
# dependencies there as a user's apt would, so a dependency the package forgets to declare
# shows (except what jalv brings along: GTK 3 and the X11 libraries). Needs root; exits 77
# (skipped) without root, or when debootstrap cannot reach the archive.
set -euo pipefail

build=$(cd "$1" && pwd)
clapHost=$(realpath "$2")
harness=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

cache=$repo/.deps/cleanroom
cachedRoot=$cache/root
out=$build/cleanroom
suite=bookworm
# The hosts the LV2 check runs the plug-in in; they belong to the test, not to the package.
hostPackages=(jalv jackd2)
user=listener
lv2Uri=urn:praxle-audio:tollivar
# The organ page has tens of thousands of colours; an empty or black window a few hundred.
pageColours=5000
pageWaitSeconds=60

say() { echo "cleanroom: $*"; }
die() {
  echo "cleanroom: FAIL: $*" >&2
  exit 1
}
skip() {
  say "$* (skipped)"
  exit 77
}

# ---------------------------------------------------------------------------------------------
# Stage timings, printed as they end and again at the end.

timings=()
recordTiming() { # LABEL FROM TO, the last two from $EPOCHREALTIME
  local seconds
  seconds=$(awk -v from="$2" -v to="$3" 'BEGIN { printf "%.1f", to - from }')
  timings+=("$(printf '  %-60s %6s s' "$1" "$seconds")")
  say "   ... $1: $seconds s"
}
clockStart() { clock=$EPOCHREALTIME; }
clockStop() { recordTiming "$1" "$clock" "$EPOCHREALTIME"; }

# ---------------------------------------------------------------------------------------------
# Mounts and processes, undone on every exit.

mounted=()
mountAt() { # mount ARGUMENTS... TARGET: remembered so that the exit trap unmounts it
  mount "$@"
  mounted+=("${*: -1}")
}
unmountAll() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
stillMountedUnder() { awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo; }

# Processes whose root folder is the given chroot: only ever ones this script started there.
processesIn() {
  local dir=$1 proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$dir" ] && echo "${proc#/proc/}"
  done
  return 0
}
endProcessesIn() {
  local dir=$1 pids
  pids=$(processesIn "$dir")
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086 # one pid a word
  kill -TERM $pids 2>/dev/null || true
  sleep 0.5
  pids=$(processesIn "$dir")
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  sleep 0.2
}

displayPid=""
packagePid=""
work=""
cleanUp() {
  local status=$?
  [ -z "$displayPid" ] || kill "$displayPid" 2>/dev/null || true
  if [ -n "$packagePid" ]; then
    pkill -TERM -P "$packagePid" 2>/dev/null || true
    wait "$packagePid" 2>/dev/null || true
  fi
  [ -z "$work" ] || endProcessesIn "$work/root"
  [ ! -d "$cache/root.new" ] || endProcessesIn "$cache/root.new"
  unmountAll
  for dir in "$work" "$cache/root.new"; do
    if [ -z "$dir" ] || [ ! -d "$dir" ]; then continue; fi
    # Never delete through a mount that is still there: /dev is bound into the root.
    if [ -n "$(stillMountedUnder "$dir")" ]; then
      echo "cleanroom: left $dir in place, still mounted: $(stillMountedUnder "$dir" | tr '\n' ' ')" >&2
    else
      rm -rf --one-file-system "$dir"
    fi
  done
  exit "$status"
}
trap cleanUp EXIT
trap 'exit 130' INT TERM

# A run killed outright (as a ctest timeout kills) could not undo its mounts: undo them for it.
# Each run leaves its process id in its folder, so that a live run elsewhere is left alone.
sweepKilledRuns() {
  local old target display
  for old in "${TMPDIR:-/tmp}"/tollivar-cleanroom.*; do
    [ -f "$old/pid" ] || continue
    ! kill -0 "$(cat "$old/pid")" 2>/dev/null || continue
    say "undoing what a killed run left in $old"
    display=$(cat "$old/display.pid" 2>/dev/null || true)
    if [ -n "$display" ] && [ "$(cat "/proc/$display/comm" 2>/dev/null)" = Xvfb ]; then kill "$display"; fi
    endProcessesIn "$old/root"
    for target in $(stillMountedUnder "$old" | sort -r); do
      umount "$target" 2>/dev/null || umount -l "$target" || true
    done
    [ -n "$(stillMountedUnder "$old")" ] || rm -rf --one-file-system "$old"
  done
}

# ---------------------------------------------------------------------------------------------
# Inside a root.

# The root's system folders, for apt and for the programs run there. The binds are made
# private so that nothing mounted inside the root reaches this machine's own /dev.
mountSystemFolders() {
  local dir=$1
  mountAt -t proc proc "$dir/proc"
  mountAt -t sysfs sysfs "$dir/sys"
  mountAt --bind /dev "$dir/dev"
  mount --make-private "$dir/dev"
  mountAt --bind /dev/pts "$dir/dev/pts"
  # JACK's shared memory and sockets stay inside the root.
  mountAt -t tmpfs -o mode=1777 shm "$dir/dev/shm"
  mountAt -t tmpfs -o mode=1777 tmp "$dir/tmp"
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

# A command as root inside the root, with none of this machine's environment.
inRoot() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# shellcheck source=../../scripts/archive-url.sh
. "$repo/scripts/archive-url.sh"

# Appends a command's output to LOG with the archive's address left out: logs are kept, and
# no file names a registry's host.
logTo() {
  local log=$1
  shift
  "$@" 2>&1 | sed "s|$archiveHost|<archive>|g" >>"$log"
}

# ---------------------------------------------------------------------------------------------
# Stages.

needOuterTools() {
  local missing=()
  command -v debootstrap >/dev/null || missing+=(debootstrap)
  command -v Xvfb >/dev/null || missing+=(xvfb)
  # ImageMagick's screenshot and colour count.
  { command -v import && command -v identify; } >/dev/null || missing+=(imagemagick)
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing on this machine: ${missing[*]}"
  logTo "$out/outer-apt.log" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { cat "$out/outer-apt.log"; die "apt-get install ${missing[*]}"; }
}

# cpack runs beside the making of the root, which needs the package only at its very end.
startPackage() {
  packageStart=$EPOCHREALTIME
  buildPackage &
  packagePid=$!
}
buildPackage() {
  local status=0
  (cd "$build" && cpack -G DEB -B "$work/cpack") >"$out/cpack.log" 2>&1 || status=$?
  echo "$status $EPOCHREALTIME" >"$work/cpack.end"
}
# Sets `deb` to the package, once cpack has written it.
awaitPackage() {
  local status end
  [ -z "$deb" ] || return 0
  wait "$packagePid" || true
  packagePid=""
  read -r status end <"$work/cpack.end"
  [ "$status" -eq 0 ] || { cat "$out/cpack.log"; die "cpack"; }
  deb=$(find "$work/cpack" -maxdepth 1 -name 'tollivar_*_amd64.deb' | head -1)
  [ -n "$deb" ] || die "cpack wrote no tollivar_*_amd64.deb"
  say "   the package: $(basename "$deb")"
  recordTiming "cpack (beside the stages above)" "$packageStart" "$end"
}

# What the cached root is made of: a change remakes it.
rootRecipe() { echo "$suite minbase $archive ${hostPackages[*]} policy-rc.d unsafe-io" | sha1sum | cut -c1-12; }

cachedRootIsCurrent() { [ -d "$cachedRoot" ] && [ "$(cat "$cache/root.done" 2>/dev/null)" = "$(rootRecipe)" ]; }

# Debian's minimal system, the test's hosts installed, and the package's dependencies
# downloaded (not installed) so that a run installs them from apt's cache.
makeCachedRoot() {
  local new=$cache/root.new from
  mkdir -p "$cache"
  rm -rf --one-file-system "$cache/root.new" "$cachedRoot" "$cache/root.done"
  rm -f "$cache/debootstrap.log" "$cache/root-apt.log"
  from=$EPOCHREALTIME
  if ! logTo "$cache/debootstrap.log" debootstrap --variant=minbase "$suite" "$new" "$archive"; then
    tail -5 "$cache/debootstrap.log"
    if grep -qiE "Failed getting release|Couldn't download|could not resolve|unable to fetch|Temporary failure" "$cache/debootstrap.log"; then
      skip "debootstrap cannot reach this machine's Debian archive"
    fi
    die "debootstrap (log: $cache/debootstrap.log)"
  fi
  recordTiming "  debootstrap" "$from" "$EPOCHREALTIME"
  # No service a package installs may start from inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  # dpkg's syncs buy nothing in copies thrown away after each run, and cost most of an install.
  echo force-unsafe-io >"$new/etc/dpkg/dpkg.cfg.d/cleanroom-unsafe-io"
  mountSystemFolders "$new"
  from=$EPOCHREALTIME
  { logTo "$cache/root-apt.log" inRoot "$new" apt-get update -q &&
    logTo "$cache/root-apt.log" inRoot "$new" apt-get install -y -q --no-install-recommends "${hostPackages[@]}"; } ||
    { tail -30 "$cache/root-apt.log"; die "installing ${hostPackages[*]} in the root (log: $cache/root-apt.log)"; }
  recordTiming "  ${hostPackages[*]} installed in it" "$from" "$EPOCHREALTIME"
  awaitPackage
  from=$EPOCHREALTIME
  stagePackageIn "$new"
  logTo "$cache/root-apt.log" inRoot "$new" apt-get install -y -q --no-install-recommends --download-only \
    "/tmp/package/$(basename "$deb")" ||
    { tail -30 "$cache/root-apt.log"; die "downloading the package's dependencies (log: $cache/root-apt.log)"; }
  recordTiming "  the package's dependencies downloaded into it" "$from" "$EPOCHREALTIME"
  endProcessesIn "$new"
  unmountAll
  rm -f "$new"/var/cache/apt/archives/tollivar_*.deb
  ! inRoot "$new" dpkg-query -W tollivar >/dev/null 2>&1 || die "the cached root has tollivar installed"
  mv "$new" "$cachedRoot"
  rootRecipe >"$cache/root.done"
}

# The pristine copy: an overlay over the cached root, so the cached root itself is never
# written; a plain copy where overlays are not available.
copyRoot() {
  root=$work/root
  mkdir -p "$root" "$work/upper" "$work/overlay-work"
  if ! mountAt -t overlay overlay -o "lowerdir=$cachedRoot,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
    say "no overlay file system here: copying the cached root"
    cp -a "$cachedRoot/." "$root/"
  fi
  mountSystemFolders "$root"
  # This machine's virtual displays, which the checks show their windows on.
  mkdir -p "$root/tmp/.X11-unix"
  mountAt --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}

stagePackageIn() {
  mkdir -p "$1/tmp/package"
  cp "$deb" "$1/tmp/package/"
  chmod -R a+rX "$1/tmp/package"
}

installPackage() {
  local install
  install=(apt-get install -y -q --no-install-recommends "/tmp/package/$(basename "$deb")")
  stagePackageIn "$root"
  if ! logTo "$out/install.log" inRoot "$root" "${install[@]}"; then
    # The cached package lists may have gone stale since the root was made.
    say "apt-get install failed; again after apt-get update"
    { logTo "$out/install.log" inRoot "$root" apt-get update -q && logTo "$out/install.log" inRoot "$root" "${install[@]}"; } ||
      { tail -30 "$out/install.log"; die "apt-get install ./$(basename "$deb") in the root"; }
  fi
  inRoot "$root" dpkg-query -W tollivar
}

addUser() {
  inRoot "$root" useradd -m -s /bin/bash "$user"
  uid=$(inRoot "$root" id -u "$user")
  gid=$(inRoot "$root" id -g "$user")
  # What a desktop session gives its user.
  install -d -m 700 -o "$uid" -g "$gid" "$root/run/user/$uid"
}

# Our test hosts, with the shared libraries they need that the root lacks, under /opt/praxle-test;
# only their own LD_LIBRARY_PATH points there.
copyHosts() {
  local opt=$root/opt/praxle-test missing name path
  mkdir -p "$opt/bin" "$opt/lib"
  cp "$clapHost" "$harness" "$opt/bin/"
  for _ in 1 2 3 4 5; do
    missing=$(for file in "$opt"/bin/* "$opt"/lib/*; do
      [ -f "$file" ] || continue
      inRoot "$root" env LD_LIBRARY_PATH=/opt/praxle-test/lib ldd "${file#"$root"}" 2>/dev/null
    done | awk '$2 == "=>" && $3 == "not" { print $1 }' | sort -u)
    [ -n "$missing" ] || return 0
    for name in $missing; do
      path=$(ldconfig -p | awk -v name="$name" '$1 == name && /x86-64/ { print $NF; exit }')
      [ -n "$path" ] || die "the hosts need $name, which this machine lacks too"
      cp -L "$path" "$opt/lib/"
      say "   copied $path for the hosts"
    done
  done
  die "the hosts' libraries still miss: $missing"
}

# ---------------------------------------------------------------------------------------------
# The virtual display (this machine's, reached through its socket bound into the root) and
# its screenshots.

startDisplay() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=:$n
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  displayPid=$!
  echo "$displayPid" >"$work/display.pid"
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  die "Xvfb $display did not start: $(cat "$out/xvfb.log")"
}
stopDisplay() {
  kill "$displayPid" 2>/dev/null || true
  wait "$displayPid" 2>/dev/null || true
  displayPid=""
}

# Takes a screenshot into FILE and prints how many colours it has.
screenshotColours() {
  import -display "$display" -window root "png:$1" 2>/dev/null && identify -format '%k' "$1" 2>/dev/null || echo 0
}

# Screenshots the display every INTERVAL seconds until the page shows, PID ends or the wait
# runs out. Keeps the most colourful shot as NAME.png; sets `colours` to its count.
watchForPage() {
  local name=$1 pid=$2 interval=$3 shot=$work/shot.png count
  local deadline=$((SECONDS + pageWaitSeconds))
  colours=0
  while :; do
    count=$(screenshotColours "$shot")
    if [ "$count" -gt "$colours" ]; then
      colours=$count
      cp "$shot" "$out/$name.png"
    fi
    [ "$colours" -lt "$pageColours" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep "$interval"
  done
}

# A command as the ordinary user inside the root, from their home folder, on the display.
asUser() {
  chroot --userspec="$uid:$gid" "$root" /usr/bin/env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
    SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="/run/user/$uid" \
    DISPLAY="$display" "$@"
}
# shellcheck disable=SC2016 # the inner shell expands them
fromHome() { asUser sh -c 'cd "$HOME" && exec "$@"' sh "$@"; }

# Waits for PID, a child of this shell, killing it if it still runs after PATIENCE seconds
# (default 0), and sets `ended` to how it ended, in words.
awaitEnd() {
  local pid=$1 patience=${2:-0} status=0 hung=""
  while [ "$patience" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 1
    patience=$((patience - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    hung="hung and "
  fi
  wait "$pid" 2>/dev/null || status=$?
  if [ "$status" -gt 128 ]; then
    ended="${hung}was killed by SIG$(kill -l $((status - 128)))"
  else
    ended="${hung}exited with status $status"
  fi
}

stopUserProcesses() {
  local pid
  for pid in $(processesIn "$root"); do
    [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$uid" ] && kill -TERM "$pid" 2>/dev/null
  done
  sleep 0.5
  for pid in $(processesIn "$root"); do
    [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$uid" ] && kill -KILL "$pid" 2>/dev/null
  done
  return 0
}

# ---------------------------------------------------------------------------------------------
# The checks. Each returns non-zero with `reason` set when it fails.

fails() {
  reason=$*
  return 1
}

# The page appends "ready WIDTHxHEIGHT ..." to the user's page log once it has loaded: the
# number of such lines so far, and the last one.
pageReadyCount() { cat "$root/home/$user"/Library/Logs/*/ui.log 2>/dev/null | grep -c ' ready ' || true; }
pageReadyLine() { cat "$root/home/$user"/Library/Logs/*/ui.log 2>/dev/null | grep ' ready ' | tail -1 | tr -d '\r'; }
pageLogSince() {
  if [ "$(pageReadyCount)" -gt "$1" ]; then
    echo "the page's log says: $(pageReadyLine)"
  else
    echo "the page's log has no new ready line"
  fi
}

# An application that should show the page and keep running: PID is watched, then ended.
expectPageFrom() {
  local name=$1 pid=$2 log=$3 readyBefore=$4
  if watchForPage "$name" "$pid" 1; then
    say "   the page shows: $colours colours in $name.png"
    return 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    awaitEnd "$pid"
    fails "it $ended before the page showed (best screenshot: $colours colours; $(pageLogSince "$readyBefore"); log: $log)"
  else
    fails "no page after ${pageWaitSeconds} s (best screenshot: $colours colours; $(pageLogSince "$readyBefore"); log: $log)"
  fi
}

checkDesktopEntry() {
  local entry=$root/usr/share/applications/tollivar.desktop command pid readyBefore
  [ -f "$entry" ] || { fails "the package installs no /usr/share/applications/tollivar.desktop"; return; }
  # The Exec line without its field codes (%f, %U, ...), as a desktop runs it.
  command=$(sed -n 's/^Exec=//p' "$entry" | head -1 | sed -E 's/ ?%[fFuUdDnNickvm]//g')
  [ -n "$command" ] || { fails "the desktop entry has no Exec line"; return; }
  say "   Exec=$command, from /home/$user"
  readyBefore=$(pageReadyCount)
  asUser sh -c "cd \"\$HOME\" && exec $command" >"$out/desktop-entry.log" 2>&1 &
  pid=$!
  expectPageFrom desktop-entry "$pid" "$out/desktop-entry.log" "$readyBefore"
}

checkLv2InJalv() {
  local pid jack readyBefore
  # A TMPDIR that may hold files but run none, as many systems mount /tmp.
  mkdir -p "$root/tmp/noexec"
  mountAt -t tmpfs -o noexec,nosuid,nodev,mode=1777 noexec-tmp "$root/tmp/noexec"
  asUser env JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -n cleanroom -d dummy -r 48000 -p 256 >"$out/jackd.log" 2>&1 &
  jack=$!
  sleep 1
  if ! kill -0 "$jack" 2>/dev/null; then
    awaitEnd "$jack"
    fails "jackd $ended (log: $out/jackd.log)"
    return
  fi
  readyBefore=$(pageReadyCount)
  asUser env TMPDIR=/tmp/noexec JACK_DEFAULT_SERVER=cleanroom JACK_NO_AUDIO_RESERVATION=1 \
    jalv.gtk3 "$lv2Uri" >"$out/jalv.log" 2>&1 &
  pid=$!
  expectPageFrom lv2-jalv "$pid" "$out/jalv.log" "$readyBefore"
}

# One of our hosts runs its editor tests while the screen is watched. They must pass, and the
# page must have shown: on a screenshot, or, when the editor closed again too soon for one,
# by the page's own ready line in its log (which the hosts' page-load tests wait for).
expectEditorTests() {
  local name=$1 log=$out/$1.log pid seen=0 readyBefore
  shift
  readyBefore=$(pageReadyCount)
  asUser env LD_LIBRARY_PATH=/opt/praxle-test/lib "$@" >"$log" 2>&1 &
  pid=$!
  watchForPage "$name" "$pid" 0.5 && seen=1
  awaitEnd "$pid" 300
  grep -E '^\[ +(PASSED|FAILED|SKIPPED) +\]' "$log" | sed 's/^/   /' || true
  [ "$ended" = "exited with status 0" ] || { fails "its editor tests failed: the host $ended (log: $log)"; return; }
  ! grep -q '^\[  SKIPPED \]' "$log" || { fails "its editor tests were skipped (log: $log)"; return; }
  if [ "$seen" = 1 ]; then
    say "   the page shows: $colours colours in $name.png"
  elif [ "$(pageReadyCount)" -gt "$readyBefore" ]; then
    say "   no screenshot caught the page (at best $colours colours), but $(pageLogSince "$readyBefore")"
  else
    fails "the editor tests pass, but nothing shows the page: at best $colours colours on screen, and $(pageLogSince "$readyBefore")"
  fi
}

checkClap() {
  expectEditorTests clap /opt/praxle-test/bin/praxle_clap_host --plugin /usr/lib/clap/Tollivar.clap --ours \
    --gtest_filter='Editor.*'
}

checkVst3() {
  expectEditorTests vst3 /opt/praxle-test/bin/praxle_host_harness --plugin /usr/lib/vst3/Tollivar.vst3 \
    --gtest_filter='EditorWhileProcessing.*'
}

checkRender() {
  local wav=$root/home/$user/demo.wav bytes magic
  fromHome tollivar-render --demo demo.wav >"$out/render.log" 2>&1 ||
    { fails "tollivar-render --demo failed (log: $out/render.log)"; return; }
  [ -f "$wav" ] || { fails "tollivar-render wrote no demo.wav"; return; }
  bytes=$(stat -c %s "$wav")
  magic=$(head -c 4 "$wav")$(dd if="$wav" bs=1 skip=8 count=4 2>/dev/null)
  [ "$magic" = RIFFWAVE ] || { fails "demo.wav is not a WAV file"; return; }
  [ "$bytes" -gt 100000 ] || { fails "demo.wav holds only $bytes bytes"; return; }
  say "   demo.wav: $bytes bytes; $(tail -1 "$out/render.log")"
}

checkPurge() {
  local path left=()
  inRoot "$root" dpkg -L tollivar >"$work/package-files" || { fails "dpkg -L tollivar"; return; }
  logTo "$out/purge.log" inRoot "$root" apt-get purge -y -q tollivar || { fails "apt-get purge (log: $out/purge.log)"; return; }
  while read -r path; do
    [ "$path" != /. ] || continue
    [ -e "$root$path" ] || [ -L "$root$path" ] || continue
    # A folder another package owns too (/usr/share/doc, ...) stays.
    [ -d "$root$path" ] && inRoot "$root" dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
  done <"$work/package-files"
  [ ${#left[@]} -eq 0 ] || { fails "the purge left ${left[*]}"; return; }
  say "   none of the package's $(wc -l <"$work/package-files") paths is left"
}

failed=()
results=()
runCheck() {
  local name=$1 function=$2
  say "== check $name"
  reason=""
  clockStart
  startDisplay
  if "$function"; then
    results+=("  PASS  $name")
  else
    results+=("  FAIL  $name: $reason")
    failed+=("$name")
    say "   FAIL: $reason"
  fi
  stopUserProcesses
  stopDisplay
  clockStop "check $name"
}

# ---------------------------------------------------------------------------------------------

[ "$(id -u)" -eq 0 ] || skip "needs root: it makes a root file system and mounts into it"
started=$EPOCHREALTIME
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
sweepKilledRuns
work=$(mktemp -d "${TMPDIR:-/tmp}/tollivar-cleanroom.XXXXXX")
echo $$ >"$work/pid"
archive=$(archiveUrl)
[ -n "$archive" ] || skip "no Debian archive address in this machine's apt sources"
archiveHost=$(sed -E 's|^[a-z+]+://([^/]+).*|\1|' <<<"$archive")
deb=""

clockStart
needOuterTools
clockStop "tools on this machine"
startPackage

say "== the minimal Debian 12 ($suite, minbase, from this machine's Debian archive)"
clockStart
if cachedRootIsCurrent; then
  say "   cached in $cachedRoot"
  clockStop "making the root (cached)"
else
  makeCachedRoot
  clockStop "making the root"
fi

say "== a pristine copy, its user and our hosts"
clockStart
[ ! -e "$cachedRoot/var/lib/dpkg/info/tollivar.list" ] || die "the cached root has tollivar installed: remove $cache"
copyRoot
addUser
copyHosts
clockStop "copying the root, adding the user and our hosts"

say "== installing the package"
awaitPackage
clockStart
installPackage
clockStop "installing the package"

runCheck "a. desktop entry's Exec from the home folder: the page" checkDesktopEntry
runCheck "b. LV2 in jalv.gtk3, TMPDIR noexec: the page" checkLv2InJalv
runCheck "c. CLAP in our CLAP host: editor tests and the page" checkClap
runCheck "c. VST3 in our host harness: editor tests and the page" checkVst3
runCheck "d. tollivar-render --demo: a WAV" checkRender
runCheck "e. apt-get purge: none of the package's files left" checkPurge

echo
say "timings"
recordTiming "the whole run" "$started" "$EPOCHREALTIME" >/dev/null
printf '%s\n' "${timings[@]}"
echo
say "results (screenshots and logs in $out)"
printf '%s\n' "${results[@]}"
[ ${#failed[@]} -eq 0 ] || die "${#failed[@]} of ${#results[@]} checks failed"
say "every check passes"
