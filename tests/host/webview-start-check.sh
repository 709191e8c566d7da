#!/usr/bin/env bash
# The editor's web view starts the way users start it, or says why it cannot:
#   - the Standalone started by its bare name from another folder (a desktop entry's Exec line,
#     or a terminal), which once died of SIGPIPE before its window;
#   - the LV2, VST3 and CLAP editors with the temporary and cache folders on a noexec file
#     system, where they run the helper shipped with them;
#   - the same without that helper, where the editor cannot start its web view: the host must
#     live on (the editor paints a message instead).
# The page writes a "ready" line into its log when it has loaded; that is what "shows the page"
# means here. Needs an X display; the noexec cases need root to mount (else they are skipped).
#
#   bash tests/host/webview-start-check.sh STANDALONE HOST_HARNESS LV2_BUNDLE VST3_BUNDLE CLAP_HOST CLAP_FILE
set -euo pipefail
standalone=$1
harness=$2
lv2Bundle=$3
vst3Bundle=$4
clapHost=$5
clapFile=$6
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

# underNoexec NAME COMMAND...: runs COMMAND in a scratch home with every folder the framework
# could write its helper into on the noexec file system; prints COMMAND's exit status.
underNoexec() {
  local name=$1
  shift
  mkdir -p "$work/$name-home" "$noexec/$name"
  HOME=$work/$name-home TMPDIR=$noexec/$name XDG_CACHE_HOME=$noexec/$name "$@" >"$work/$name.log" 2>&1 && echo 0 || echo $?
}

echo "== the LV2, VST3 and CLAP editors with a noexec temporary and cache folder"
for format in lv2 vst3 clap; do
  case $format in
    lv2) status=$(underNoexec lv2 "$harness" --plugin "$lv2Bundle" --gtest_filter=EditorWhileProcessing.ThePageLoads) ;;
    vst3) status=$(underNoexec vst3 "$harness" --plugin "$vst3Bundle" --gtest_filter=EditorWhileProcessing.ThePageLoads) ;;
    clap) status=$(underNoexec clap "$clapHost" --plugin "$clapFile" --ours --gtest_filter=Editor.ThePageLoads) ;;
  esac
  [ "$status" = 0 ] || { tail -20 "$work/$format.log"; fail "the $format editor showed no page with its own helper on a noexec temporary folder"; }
done

echo "== the LV2 editor without the helper in its bundle"
cp -r "$lv2Bundle" "$work/Tollivar.lv2"
rm "$work/Tollivar.lv2/juce_linux_subprocess_helper"
status=$(underNoexec bare "$harness" --plugin "$work/Tollivar.lv2" --gtest_filter='EditorWhileProcessing.OpeningAndClosing*')
[ "$status" = 0 ] || { tail -20 "$work/bare.log"; fail "without a helper it can run, the host ended with status $status"; }
! pageReady "$work/bare-home" 1 || fail "a page loaded although no helper could run"

[ "$failures" -eq 0 ] && echo "webview-start-check: the web view starts, or the editor says why and the host lives"
exit "$failures"
