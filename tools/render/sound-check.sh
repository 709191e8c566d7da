#!/usr/bin/env bash
# The plug-in's sound, pinned: impulse responses rendered through a few factory presets
# must stay bit-identical to the references, so that rearranging the code never changes a
# sample. A deliberate change of the sound renews the references with --update.
#
#   bash tools/render/sound-check.sh TOLLIVAR_RENDER [--update]
set -euo pipefail
tool=$1
here=$(cd "$(dirname "$0")" && pwd)
references=$here/reference-renders.sha256
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

presets=("Default" "Small Chapel" "Vocal Glow" "Cathedral" "Heaven's Gate" "Seasick Choir" "Tight Room")
for preset in "${presets[@]}"; do
  file="$work/$(tr ' ' '-' <<<"${preset//\'/}").wav"
  "$tool" --impulse --max-tail 3 --preset "$preset" "$file" >/dev/null
  (cd "$work" && sha256sum "$(basename "$file")")
done >"$work/renders.sha256"

if [ "${2:-}" = --update ]; then
  cp "$work/renders.sha256" "$references"
  echo "sound-check: references renewed in $references"
  exit 0
fi
if ! diff -u "$references" "$work/renders.sha256"; then
  echo "sound-check: the renders above differ from the references (the SSE2-only kernels round" >&2
  echo "differently from the AVX2 and AVX-512 ones the references were made with)" >&2
  exit 1
fi
echo "sound-check: ${#presets[@]} renders bit-identical to the references"
