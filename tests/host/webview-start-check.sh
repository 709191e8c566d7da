#!/usr/bin/env bash
# The editor's web view starts the way users start it, or says why it cannot:
#   - the Standalone started by its bare name from another folder (a desktop entry's Exec line,
#     or a terminal), which once died of SIGPIPE before its window;
#   - the LV2 editor with the temporary and cache folders on a noexec file system, where it
#     runs the helper its bundle carries;
#   - the same without that helper, where the editor cannot start its web view: the host must
#     live on (the editor paints a message instead).
# The page writes a "ready" line into its log when it has loaded; that is what "shows the page"
# means here. Needs an X display; the noexec cases need root to mount (else they are skipped).
#
#   bash tests/host/webview-start-check.sh STANDALONE LV2_BUNDLE HOST_HARNESS
set -euo pipefail
standalone=$1
lv2Bundle=$2
harness=$3
work=$(mktemp -d)
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# pageReady HOME SECONDS: waits for the page's ready line in the page log under HOME.
pageReady() {
  local log=$1/Library/Logs/Tollivar/ui.log
  for _ in $(seq "$(($2 * 4))"); do
    grep -q " ready " "$log" 2>/dev/null && return 0
    sleep 0.25
  done
  return 1
}

echo "== the Standalone started by its bare name from the home folder"
home=$work/standalone-home
mkdir -p "$home"
(cd "$home" && HOME=$home PATH="$(dirname "$standalone"):$PATH" exec "$(basename "$standalone")") >"$work/standalone.log" 2>&1 &
app=$!
if pageReady "$home" 60; then
  echo "the page is ready: $(grep -m1 ' ready ' "$home/Library/Logs/Tollivar/ui.log")"
else
  kill -0 "$app" 2>/dev/null && status=running || { wait "$app" && status=0 || status=$?; }
  fail "the Standalone started as '$(basename "$standalone")' showed no page (its state: $status)"
  tail -5 "$work/standalone.log"
fi
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true

if [ "$(id -u)" -ne 0 ]; then
  echo "webview-start-check: not root, so the noexec cases are skipped"
  exit "$failures"
fi

noexec=$work/noexec
mkdir -p "$noexec"
mount -t tmpfs -o noexec,size=64m tmpfs "$noexec"
mounted+=("$noexec")

# openEditor NAME BUNDLE TEST: runs the host harness's editor TEST on BUNDLE with every folder the
# framework could write its helper into on the noexec file system; prints the harness's status.
openEditor() {
  local home=$work/$1-home
  mkdir -p "$home" "$noexec/$1"
  HOME=$home TMPDIR=$noexec/$1 XDG_CACHE_HOME=$noexec/$1 "$harness" --plugin "$2" \
    --gtest_filter="EditorWhileProcessing.$3" --gtest_brief=1 >"$work/$1.log" 2>&1 && echo 0 || echo $?
}

echo "== the LV2 editor with a noexec temporary and cache folder"
status=$(openEditor shipped "$lv2Bundle" ThePageLoads)
[ "$status" = 0 ] || { tail -20 "$work/shipped.log"; fail "the LV2 editor showed no page with its own helper on a noexec temporary folder"; }

echo "== the same LV2 editor without the helper in its bundle"
cp -r "$lv2Bundle" "$work/Tollivar.lv2"
rm "$work/Tollivar.lv2/juce_linux_subprocess_helper"
status=$(openEditor bare "$work/Tollivar.lv2" 'OpeningAndClosing*')
[ "$status" = 0 ] || { tail -20 "$work/bare.log"; fail "without a helper it can run, the host ended with status $status"; }
! pageReady "$work/bare-home" 1 || fail "a page loaded although no helper could run"

[ "$failures" -eq 0 ] && echo "webview-start-check: the web view starts, or the editor says why and the host lives"
exit "$failures"
