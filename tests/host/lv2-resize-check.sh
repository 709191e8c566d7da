#!/usr/bin/env bash
# The LV2 editor follows its host's window, as the VST3 and CLAP editors do: jalv.gtk3 is
# resized through a sequence (grown, shrunk straight to the smallest size, an odd size, grown
# again), and after each step the web view showing the page must cover exactly the area jalv
# gives the plug-in. jalv honours the size the editor reports back, so the page's shape holds.
# Screenshots land in OUT_DIR.
#
#   bash tests/host/lv2-resize-check.sh LV2_BUNDLE OUT_DIR
set -euo pipefail
bundle=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v jalv.gtk3 >/dev/null || { echo "lv2-resize-check: jalv.gtk3 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The smallest window: the editor's 648-pixel minimum width, plus jalv's 25-pixel menu bar.
sizes=(1300x1200 648x601 1001x777 1600x1200)
xvfb-run -a -s "-screen 0 2400x2000x24" bash "$here/lv2-resize-show.sh" "$(dirname "$bundle")" "$work" "${sizes[@]}" ||
  { echo "FAIL: jalv showed no page"; exit 1; }
cp "$work"/lv2-*.png "$out/"

failures=0
while read -r requested area page; do
  echo "window $requested: jalv's area $area, the page $page"
  [ "$area" = "$page" ] || { echo "FAIL: after a resize to $requested the page ($page) does not fill jalv's area ($area)"; failures=$((failures + 1)); }
done <"$work/report"
[ "$(wc -l <"$work/report")" -eq "${#sizes[@]}" ] || { echo "FAIL: not every resize was measured"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "lv2-resize-check: the LV2 editor's page fills jalv's window after every resize"
exit "$failures"
