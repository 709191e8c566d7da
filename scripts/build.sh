#!/usr/bin/env bash
# Configures and builds one of the CMake presets (CMakePresets.json: release, address,
# thread): scripts/build.sh PRESET [TARGET ...]; without targets it builds everything.
# Building the LV2 bundle loads the plug-in in a helper that needs an X display, so the
# build runs under a virtual one when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1
shift
cd "$root"
cmake --preset "$preset" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
jobs=${PRAXLE_JOBS:-$(nproc)}
if [ -n "${DISPLAY:-}" ]; then
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
else
  xvfb-run -a cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
fi
