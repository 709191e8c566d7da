#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the page's tests, the
# release build with the conformance checks, the host harnesses, a real workstation and the
# extreme settings; the unit tests and the fuzz targets again under AddressSanitizer with
# UndefinedBehaviorSanitizer; and the concurrency tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each stage's start, with the seconds since the command began, so a slow stage shows.
stage() { echo "== test: $1 (${SECONDS} s)"; }

stage setup
bash scripts/setup.sh
stage "format check"
bash scripts/format-check.sh

withDisplay() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi; }

# The page's modules: pure logic under Node, behaviour in Debian's chromium. They need no
# build and mostly wait on the browser, so they run while the release build compiles.
pageLog=$(mktemp)
npm run --silent test:page >"$pageLog" 2>&1 &
pageTests=$!
trap 'kill "$pageTests" 2>/dev/null || true; rm -f "$pageLog"' EXIT

jobs=${PRAXLE_JOBS:-$(nproc)}
stage "release build"
bash scripts/build.sh release
pageStatus=0
wait "$pageTests" || pageStatus=$?
cat "$pageLog"
[ "$pageStatus" -eq 0 ] || { echo "test: the page's tests failed" >&2; exit "$pageStatus"; }
stage "release tests"
(cd build && withDisplay ctest --output-on-failure --timeout 1200 -j "$jobs")

# The address and undefined-behaviour build uses clang, so that the same build also holds the
# libFuzzer targets; it covers the unit tests and a short bounded run of every fuzz target.
# The long renders labelled release-only run in the release build only.
asanTargets=(praxle_dsp_tests praxle_plugin_tests praxle_fuzzers)

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "address build"
bash scripts/build.sh address "${asanTargets[@]}"
stage "address tests"
(
  cd build-asan
  withDisplay ctest --output-on-failure --timeout 1200 -j "$jobs" -L 'dsp|plugin|fuzz' -LE release-only
)
unset ASAN_OPTIONS UBSAN_OPTIONS

stage "thread build"
bash scripts/build.sh thread praxle_plugin_tests praxle_editor_end_to_end
stage "thread tests"
(
  cd build-tsan
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  withDisplay ctest --output-on-failure --timeout 1200 -L concurrency
)
stage done
