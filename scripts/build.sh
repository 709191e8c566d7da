#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [extra CMake arguments].
# Building the LV2 bundle loads the plug-in in a helper that needs an X display, so the
# build runs under a virtual one when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
jobs=${PRAXLE_JOBS:-$(nproc)}
if [ -n "${DISPLAY:-}" ]; then
  cmake --build "$dir" -j "$jobs"
else
  xvfb-run -a cmake --build "$dir" -j "$jobs"
fi
