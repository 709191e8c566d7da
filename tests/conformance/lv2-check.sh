#!/usr/bin/env bash
# Finds the built LV2 bundle through LV2_PATH, as an LV2 host does, and checks that it
# shows its class, its two audio inputs, two audio outputs and every parameter as a control
# input port with its name (the host's bypass is the enabled port):
#   lv2-check.sh BUNDLE URI PARAMETER_COUNT
set -euo pipefail
bundle=$1
uri=$2
parameterCount=$3
export LV2_PATH
LV2_PATH=$(cd "$(dirname "$bundle")" && pwd)

fail() { echo "lv2-check: $*" >&2; exit 1; }
info=$(lv2info "$uri") || fail "lv2info does not find $uri on LV2_PATH=$LV2_PATH"

lv2core='http://lv2plug.in/ns/lv2core#'
# Each port's classes, on one line; lv2info lists a port's classes in no fixed order.
portClasses=$(awk '/^\tPort [0-9]+:/ { if (port) print port; port = "" } /^\t\t(Type:| +http)/ { port = port " " $NF } END { if (port) print port }' <<<"$info")
countPorts() { grep -F "${lv2core}AudioPort" <<<"$portClasses" | grep -cF "${lv2core}$1" || true; }
audioInputs=$(countPorts InputPort)
audioOutputs=$(countPorts OutputPort)
[ "$audioInputs" -eq 2 ] && [ "$audioOutputs" -eq 2 ] ||
  fail "expected 2 audio inputs and 2 audio outputs, found $audioInputs and $audioOutputs"

triples=$(sed -n 's#.*\(file://[^ ]*\.ttl\).*#\1#p' <<<"$info" | sort -u | while read -r data; do
  serdi -i turtle -o ntriples "$data"
done)
# Each control input port as "symbol<TAB>name"; the host's free-wheeling flag is no parameter.
controls=$(awk '
  /^\tPort [0-9]+:/ { if (control && input) print symbol "\t" name; control = input = 0; symbol = name = "" }
  /ControlPort$/ { control = 1 }
  /InputPort$/ { input = 1 }
  /^\t\tSymbol:/ { symbol = $2 }
  /^\t\tName:/ { sub(/^\t\tName: */, ""); name = $0 }
  END { if (control && input) print symbol "\t" name }' <<<"$info" | grep -v '^freeWheeling	')
count=0
while IFS=$'\t' read -r symbol name; do
  [ -n "$name" ] || fail "control port $symbol has no name"
  echo "parameter $symbol \"$name\""
  count=$((count + 1))
done <<<"$controls"
[ "$count" -eq "$parameterCount" ] || fail "expected $parameterCount parameters, found $count"
# Hosts file plug-ins by their class: this one belongs with the reverbs.
grep -qF "<$uri> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2core}ReverbPlugin>" <<<"$triples" ||
  fail "the plug-in is not declared an lv2:ReverbPlugin"
echo "lv2-check: $uri is a reverb with 2 audio inputs, 2 audio outputs and $count parameters"
