#!/usr/bin/env bash
# Finds the built LV2 bundle through LV2_PATH, as an LV2 host does, and checks that it
# shows its audio ports and its parameters.
set -euo pipefail
bundle=$1
uri=$2
export LV2_PATH
LV2_PATH=$(dirname "$bundle")
info=$(lv2info "$uri")
printf '%s\n' "$info"

fail() { echo "lv2-check: $*" >&2; exit 1; }
[ "$(grep -c 'lv2:AudioPort' <<<"$info")" -eq 4 ] || fail "expected two audio inputs and two audio outputs"
for parameter in room_size hall_decay routing freeze bypass; do
  grep -q "$parameter" <<<"$info" || fail "parameter $parameter not listed"
done
echo "lv2-check: $uri passed"
