#!/usr/bin/env bash
# Tollivar's sound, pinned in one table, reference-renders.txt beside this script: renders of
# the DSP library (the cases of tests/dsp/PinnedRenders.cpp, with this CPU's kernels and with
# the SSE2 baseline) and impulse responses of the whole plug-in through seven factory presets
# must stay bit-identical to it, so that rearranging the code never changes a sample. After a
# deliberate change of the sound, --update renews the table from the very same renders.
# --keep DIR keeps the renders (the DSP's as raw floats, the plug-in's as WAV files), so that
# two builds' renders can be compared sample by sample.
#
#   bash tools/render/sound-check.sh [--update] [--keep DIR] [TOLLIVAR_RENDER PRAXLE_DSP_RENDERS]
#
# The two programs default to those of build/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
table=$here/reference-renders.txt
update=false
keep=
while [ $# -gt 0 ]; do
  case $1 in
    --update) update=true && shift ;;
    --keep) keep=$2 && shift 2 ;;
    *) break ;;
  esac
done
tool=${1:-$root/build/tools/render/tollivar-render}
dsp=${2:-$root/build/tests/dsp/praxle_dsp_renders}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
renders=${keep:-$work/renders}
mkdir -p "$renders"

row() { printf '%-6s  %-4s  %s  %s\n' "$@"; }

presets=("Default" "Small Chapel" "Vocal Glow" "Cathedral" "Heaven's Gate" "Seasick Choir" "Tight Room")
kernels=$("$dsp" --kernels)
{
  cat <<'EOF'
# Tollivar's sound, pinned: one row per reference render, written by
#   bash tools/render/sound-check.sh --update
# after a deliberate change of the sound and nothing else; the check renders every row again and
# wants it bit for bit. Columns: what renders it (dsp: the DSP library, the cases of
# tests/dsp/PinnedRenders.cpp; preset: the whole plug-in, an impulse through the factory preset
# named, by tollivar-render), the kernels (fma: AVX2 or AVX-512, which round alike; sse2: the
# baseline every x86-64 runs), the hash of the render (dsp: FNV-1a 64 of its floats; preset:
# SHA-256 of its WAV file) and what is rendered.
EOF
  "$dsp" --keep "$renders" | while read -r rowKernels hash what; do
    row dsp "$rowKernels" "$hash" "$what"
  done
  for preset in "${presets[@]}"; do
    file=$renders/$kernels-$(tr ' ' '-' <<<"${preset//\'/}").wav
    "$tool" --impulse --max-tail 3 --preset "$preset" "$file" >/dev/null
    row preset "$kernels" "$(sha256sum <"$file" | cut -d ' ' -f 1)" "$preset"
  done
} >"$work/reference-renders.txt"

if $update; then
  cp "$work/reference-renders.txt" "$table"
  echo "sound-check: references renewed in $table"
  exit 0
fi
if ! diff -u "$table" "$work/reference-renders.txt"; then
  echo "sound-check: the renders above (+) differ from the references (-). After a deliberate change" >&2
  echo "of the sound: bash tools/render/sound-check.sh --update, and commit $table." >&2
  echo "(A CPU without AVX2 renders with the SSE2 kernels alone and cannot give the fma rows.)" >&2
  exit 1
fi
echo "sound-check: $(grep -vc '^#' "$table") renders bit-identical to the references"
