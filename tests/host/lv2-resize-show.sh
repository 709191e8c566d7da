#!/usr/bin/env bash
# Runs inside a display of its own (lv2-resize-check.sh starts it): opens the LV2 in jalv.gtk3
# on a dummy JACK server, waits for its page, then resizes jalv's window to each size given and
# writes, per size, a screenshot and a line "REQUESTED HOST_AREA PAGE" to DIR/report: the area
# jalv gives the plug-in and the size of the web view that shows the page.
#
#   bash tests/host/lv2-resize-show.sh LV2_FOLDER DIR WxH...
set -euo pipefail
lv2Folder=$1
dir=$2
shift 2
source "$(dirname "$0")/jalv-with-page.sh"
startJalvWithPage "$lv2Folder" "$dir" praxle-resize

# jalv's top-level window carries the plug-in's name and jalv's class.
window=$(xwininfo -root -tree | awk '/"Tollivar": \("jalv.gtk3"/ { print $1; exit }')
# geometry NAME: the size of the first window in the tree whose line matches NAME.
geometry() { xwininfo -root -tree | awk -v name="$1" '$0 ~ name { split($(NF-1), g, "+"); print g[1]; exit }'; }
for size in "$@"; do
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 2
  # jalv's socket, which it names after itself, holds the plug-in's window; the web view's
  # window is named after the helper that draws it.
  echo "$size $(geometry '"jalv.gtk3": \\(') $(geometry '"juce_linux_subprocess_helper": \\(.*\\+0\\+0 ')" >>"$dir/report"
  import -window root "$dir/lv2-$size.png"
  xwininfo -root -tree >"$dir/tree-$size.txt"
done
