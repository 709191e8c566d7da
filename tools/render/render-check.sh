#!/usr/bin/env bash
# The render tool's command line: bad input gives a clear message and a non-zero exit and
# leaves no file; good input writes a WAV and reports what it wrote.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() { # expect STATUS PATTERN ARGS...
  local status=$1 pattern=$2
  shift 2
  local output actual
  output=$("$tool" "$@" 2>&1)
  actual=$?
  if [ "$actual" -ne "$status" ] || ! grep -q -- "$pattern" <<<"$output"; then
    echo "FAIL: $* -> exit $actual, wanted $status and '$pattern'; said: $output"
    failures=$((failures + 1))
  else
    echo "ok: $* -> $actual"
  fi
}

le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# monoWav FILE RATE BITS DATA_BYTES: a mono PCM file of four bytes of samples whose header
# claims DATA_BYTES of them.
monoWav() {
  printf "RIFF$(le32 40)WAVEfmt $(le32 16)$(le16 1)$(le16 1)$(le32 "$2")$(le32 $(($2 * $3 / 8)))" >"$1"
  printf "$(le16 $(($3 / 8)))$(le16 "$3")data$(le32 "$4")\\x80\\x80\\x80\\x80" >>"$1"
}

echo "not audio" >"$work/text.wav"
monoWav "$work/low-rate.wav" 4000 16 4
expect 2 "usage" 
expect 0 "usage: tollivar-render" --help
expect 2 "unknown option" --loud "$work/out.wav"
expect 2 "--block takes a number" --impulse --block 0 "$work/out.wav"
expect 2 "--format takes float or 24" --impulse --format 8 "$work/out.wav"
expect 2 "--tempo takes a number from 1 to 999" --impulse --tempo 0 "$work/out.wav"
expect 1 "no such input file" "$work/missing.wav" "$work/out.wav"
expect 1 "cannot read audio" "$work/text.wav" "$work/out.wav"
expect 1 "cannot render at 4000 Hz" "$work/low-rate.wav" "$work/out.wav"
expect 1 "unknown preset 'Nowhere'" --impulse --preset Nowhere "$work/out.wav"
expect 1 "unknown parameter 'hall_loudness'" --impulse --set hall_loudness=3 "$work/out.wav"
expect 1 "hall_decay takes a number from 0.2 to 20" --impulse --set hall_decay=50 "$work/out.wav"
# Digit runs longer than any number needs are read whole, not overflowed.
expect 1 "hall_decay takes a number" --impulse --set hall_decay=1e99999999999999999999 "$work/out.wav"
expect 2 "--block takes a number" --impulse --block 000000000000000000000000000000000000000512e-99999999999 "$work/out.wav"
expect 1 "routing takes one of: Parallel, Series" --impulse --set routing=Diagonal "$work/out.wav"
expect 1 "cannot write" --impulse "$work/no/such/folder/out.wav"
[ ! -e "$work/out.wav" ] || { echo "FAIL: a failed render left $work/out.wav"; failures=$((failures + 1)); }

expect 0 "frames written" --impulse --set hall_decay=1 --set routing=series --rate 44100 "$work/impulse.wav"
expect 0 "real-time factor" --format 24 --block 100 --set mix=0.5 "$work/impulse.wav" "$work/again.wav"
expect 0 "peak" --demo --max-tail 1 "$work/demo.wav"
expect 0 "frames written" --rate 8000 --max-tail 1 "$work/low-rate.wav" "$work/resampled.wav"
# The demo leaves headroom: through the presets the main job renders it with, it stays
# below -1 dBFS, so a 16-bit player does not clip it.
for preset in "Small Chapel" "Cathedral" "Heaven's Gate"; do
  peak=$("$tool" --demo --preset "$preset" --max-tail 2 "$work/demo-preset.wav" | sed -n 's/.*peak \(-\?[0-9.]*\).*/\1/p')
  awk -v p="$peak" 'BEGIN { exit !(p != "" && p < -1) }' ||
    { echo "FAIL: the demo through $preset peaks at '$peak' dBFS"; failures=$((failures + 1)); }
done
# A synced pre-delay follows --tempo, and no tempo counts as 120 BPM.
synced=(--impulse --max-tail 1 --set predelay_sync=1 --set hall_predelay=1/8)
expect 0 "frames written" "${synced[@]}" --tempo 120 "$work/at-120.wav"
expect 0 "frames written" "${synced[@]}" "$work/no-tempo.wav"
expect 0 "frames written" "${synced[@]}" --tempo 90 "$work/at-90.wav"
cmp -s "$work/at-120.wav" "$work/no-tempo.wav" ||
  { echo "FAIL: a render without --tempo differs from one at 120 BPM"; failures=$((failures + 1)); }
! cmp -s "$work/at-120.wav" "$work/at-90.wav" ||
  { echo "FAIL: --tempo 90 renders as 120 BPM does"; failures=$((failures + 1)); }
for f in impulse again demo; do
  [ "$(head -c 4 "$work/$f.wav")" = "RIFF" ] || { echo "FAIL: $f.wav is not a WAV file"; failures=$((failures + 1)); }
done

# Float files carry what readers expect of a non-PCM format: the fmt chunk's extension size
# and a fact chunk; 24-bit PCM keeps the plain 16-byte fmt chunk.
fmtSize() {
  local at
  at=$(grep -abo 'fmt ' "$1" | head -1 | cut -d: -f1)
  od -An -tu4 -j $((at + 4)) -N4 "$1" | tr -d ' '
}
[ "$(fmtSize "$work/impulse.wav")" = 18 ] && grep -aq fact <(head -c 200 "$work/impulse.wav") ||
  { echo "FAIL: the float WAV lacks the fmt extension size or the fact chunk"; failures=$((failures + 1)); }
[ "$(fmtSize "$work/again.wav")" = 16 ] ||
  { echo "FAIL: the 24-bit WAV's fmt chunk is not the plain 16 bytes"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "render-check: all cases passed"
exit "$failures"
