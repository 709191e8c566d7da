#!/usr/bin/env bash
# Installs what is missing, builds Tollivar and starts its Standalone application.
# Without a display it runs under a virtual one for PRAXLE_RUN_SECONDS (default 10 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
bash scripts/build.sh build
app=build/plugin/Tollivar_artefacts/Release/Standalone/Tollivar
echo "VST3: build/plugin/Tollivar_artefacts/Release/VST3/Tollivar.vst3"
echo "LV2:  build/plugin/Tollivar_artefacts/Release/LV2/Tollivar.lv2"
if [ -n "${DISPLAY:-}" ]; then
  exec "$app"
fi
seconds=${PRAXLE_RUN_SECONDS:-10}
echo "No display: running the Standalone under a virtual display for $seconds s"
status=0
timeout "$seconds" xvfb-run -a "$app" || status=$?
# timeout's 124 means the application was still running when its time was up.
[ "$status" -eq 124 ] || [ "$status" -eq 0 ] || exit "$status"
echo "Tollivar ran for $seconds s"
