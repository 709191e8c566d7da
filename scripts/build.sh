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
# The compiler cache keys on paths relative to the checkout and ignores the working folder,
# so a clone elsewhere, or another build folder beside build/, reuses what was compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake --preset "$preset" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
jobs=${PRAXLE_JOBS:-$(nproc)}
if [ -n "${DISPLAY:-}" ]; then
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
else
  xvfb-run -a cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
fi
