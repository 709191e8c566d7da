#!/usr/bin/env bash
# Finds the built LV2 bundle through LV2_PATH, as an LV2 host does, and checks that it
# shows its class, its two audio inputs, two audio outputs and every parameter with its label:
#   lv2-check.sh BUNDLE URI PARAMETER_COUNT
# lv2info prints ports only, so the parameters are read from the data files it names.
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
writable="<http://lv2plug.in/ns/ext/patch#writable>"
label="<http://www.w3.org/2000/01/rdf-schema#label>"
parameters=$(grep -F "<$uri> $writable" <<<"$triples" | awk '{print $3}' | sort -u)
count=0
for parameter in $parameters; do
  name=$(grep -F "$parameter $label" <<<"$triples" | sed 's/.*"\(.*\)".*/\1/' | head -1)
  [ -n "$name" ] || fail "parameter $parameter has no label"
  id=${parameter##*:}
  echo "parameter ${id%>} \"$name\""
  count=$((count + 1))
done
[ "$count" -eq "$parameterCount" ] || fail "expected $parameterCount parameters, found $count"
# Hosts file plug-ins by their class: this one belongs with the reverbs.
grep -qF "<$uri> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2core}ReverbPlugin>" <<<"$triples" ||
  fail "the plug-in is not declared an lv2:ReverbPlugin"
echo "lv2-check: $uri is a reverb with 2 audio inputs, 2 audio outputs and $count parameters"
