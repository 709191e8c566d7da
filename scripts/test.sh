#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build with
# the conformance checks, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

withDisplay() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi; }

bash scripts/build.sh build
(cd build && withDisplay ctest --output-on-failure --timeout 1200)

# Sanitizer build: the unit-test binaries only (the plug-in formats add nothing here).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAXLE_SANITIZE=address >/dev/null
cmake --build build-asan -j "${PRAXLE_JOBS:-$(nproc)}" --target praxle_dsp_tests praxle_plugin_tests
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && withDisplay ctest --output-on-failure --timeout 1200 -L 'dsp|plugin')
