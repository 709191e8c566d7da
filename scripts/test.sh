#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the page's tests, the
# release build with the conformance checks, the host harness and the extreme settings; the
# unit tests, the host harness and the fuzz targets again under AddressSanitizer with
# UndefinedBehaviorSanitizer; and the concurrency tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
bash scripts/format-check.sh

withDisplay() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi; }

# The page's modules: pure logic under Node, behaviour in Debian's chromium.
npm run --silent test:page

bash scripts/build.sh release
(cd build && withDisplay ctest --output-on-failure --timeout 1200)

# The address and undefined-behaviour build uses clang, so that the same build also holds the
# libFuzzer targets; it covers the unit tests, the host harness over the built plug-ins and a
# short bounded run of every fuzz target.
asanTargets=(praxle_dsp_tests praxle_plugin_tests praxle_host_harness praxle_fuzzers)
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
  rm -rf build-asan # an older folder configured for another compiler
fi
bash scripts/build.sh address "${asanTargets[@]}"
(
  cd build-asan
  # The harness's audio is shortened under the sanitizers; the plug-in's tails are not.
  export PRAXLE_HOST_DURATION_SCALE=0.5
  withDisplay ctest --output-on-failure --timeout 1200 -L 'dsp|plugin|fuzz|host'
)
unset ASAN_OPTIONS UBSAN_OPTIONS

bash scripts/build.sh thread praxle_plugin_tests praxle_editor_end_to_end
(
  cd build-tsan
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  withDisplay ctest --output-on-failure --timeout 1200 -L concurrency
)
