#!/usr/bin/env bash
# Installs what is missing, builds Tollivar (VST3, LV2, CLAP, Standalone and the render tool),
# then renders a short demo it synthesizes itself through a few factory presets into WAV
# files you can play.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
# Only what the demo and an install need: the formats and the render tool, not the tests.
bash scripts/build.sh release Tollivar_VST3 Tollivar_LV2 Tollivar_CLAP Tollivar_Standalone tollivar-render

artefacts=build/plugin/Tollivar_artefacts/Release
render=build/tools/render/tollivar-render
demo=build/demo
mkdir -p "$demo"

"$render" --demo "$demo/dry.wav" --set mix=0
for preset in "Small Chapel" "Cathedral" "Heaven's Gate"; do
  file="$demo/$(tr ' ' '-' <<<"${preset//\'/}" | tr '[:upper:]' '[:lower:]').wav"
  "$render" --demo --preset "$preset" "$file"
done

cat <<EOF

Plug-ins:     $root/$artefacts/VST3/Tollivar.vst3
              $root/$artefacts/LV2/Tollivar.lv2
              $root/$artefacts/CLAP/Tollivar.clap
Standalone:   $root/$artefacts/Standalone/Tollivar
Demo renders: $root/$demo/ (dry.wav and one file per preset)
Render your own: $render --preset Cathedral INPUT.wav OUTPUT.wav
Install for you:   cmake --install build     (~/.vst3, ~/.lv2, ~/.clap, ~/.local/bin; README)
EOF
