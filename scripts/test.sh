#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build with
# the conformance checks, the unit tests again under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

withDisplay() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi; }
jobs=${PRAXLE_JOBS:-$(nproc)}

# The page's modules: pure logic under Node, behaviour in Debian's chromium.
npm run --silent test:page

bash scripts/build.sh build
(cd build && withDisplay ctest --output-on-failure --timeout 1200)

# Sanitizer builds hold the unit-test binaries only: the plug-in formats add nothing there.
sanitized() { # sanitized KIND FOLDER
  cmake -S . -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAXLE_SANITIZE="$1" >/dev/null
  cmake --build "$2" -j "$jobs" --target praxle_dsp_tests praxle_plugin_tests
}

sanitized address build-asan
(
  cd build-asan
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  withDisplay ctest --output-on-failure --timeout 1200 -L 'dsp|plugin'
)

sanitized thread build-tsan
(
  cd build-tsan
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  withDisplay ctest --output-on-failure --timeout 1200 -L concurrency
)
