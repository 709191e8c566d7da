#!/usr/bin/env bash
# lilv's lv2apply, a host that speaks control ports only, renders an impulse through the built LV2
# twice, wet and hall only: with Hall Decay set on its control port to 8 s, and at its default.
# The mid-band T30 of each render must be the decay it was given, within 10 %.
#   lv2apply-check.sh BUNDLE WAV_DECAY_TOOL WORK_FOLDER
set -euo pipefail
bundle=$1
tool=$2
work=$3
uri=urn:praxle-audio:tollivar
fail() { echo "lv2apply-check: $*" >&2; exit 1; }
command -v lv2apply >/dev/null || fail "lv2apply (Debian's lilv-utils) is not installed"

export LV2_PATH
LV2_PATH=$(cd "$(dirname "$bundle")" && pwd)
mkdir -p "$work"
"$tool" impulse "$work/impulse.wav" 7

# The decay the manifest gives Hall Decay by default, as a host reads it.
defaultDecay=$(lv2info "$uri" | awk '/Symbol: *hall_decay$/ { found = 1 } found && /Default:/ && !done { print $2; done = 1 }')
[ -n "$defaultDecay" ] || fail "no hall_decay control port"

within() { awk -v m="$1" -v e="$2" 'BEGIN { exit !(m > 0.9 * e && m < 1.1 * e) }'; }
for decay in 8 default; do
  controls=(-c mix 100 -c blend 100)
  [ "$decay" = default ] || controls+=(-c hall_decay "$decay")
  echo "+ lv2apply -i impulse.wav -o $decay.wav ${controls[*]} $uri"
  lv2apply -i "$work/impulse.wav" -o "$work/$decay.wav" "${controls[@]}" "$uri"
  measured=$("$tool" t30 "$work/$decay.wav")
  expected=$([ "$decay" = default ] && echo "$defaultDecay" || echo "$decay")
  echo "hall decay $decay: T30 $measured s (expected $expected s)"
  within "$measured" "$expected" || fail "the render with hall_decay $decay decays in $measured s"
done
echo "lv2apply-check: the decays follow the control port"
