#!/usr/bin/env bash
# Builds the release LV2 bundle and the peer benchmark, then times Tollivar beside the peer
# hall reverb: bash bench/peer/run.sh [--rounds N] [--seconds S]. The peer comes from the
# dragonfly-reverb-lv2 package that scripts/setup.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
bash scripts/build.sh release Tollivar_LV2 praxle_peer_bench
# Without LV2_PATH the benchmark loads this build's bundle and the system's LV2 folder, so a
# Tollivar installed elsewhere is never the one measured.
env -u LV2_PATH build/bench/peer/praxle_peer_bench "$@"
