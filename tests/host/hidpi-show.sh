#!/usr/bin/env bash
# Runs inside a display of its own (hidpi-check.sh starts it): scales the desktop by SCALE as
# GNOME and KDE do, starts the Standalone in a scratch home, waits for its page, and writes
# into DIR a screenshot of its window (window.png) and a report:
#   ready WxH          the page's CSS size, from its ready line
#   dpr R              the page's device pixel ratio
#   window WxH         the editor's size in device pixels
#   minimum WxH        the window's smallest size, from its size hints
#   editor BUNDLE R    for each plug-in bundle given, its editor's device pixel ratio in the
#                      host harness on the same desktop
#
#   bash tests/host/hidpi-show.sh STANDALONE SCALE DIR [HOST_HARNESS BUNDLE...]
set -euo pipefail
standalone=$1
scale=$2
dir=$3
harness=${4:-}
shift $(($# < 4 ? $# : 4))
mkdir -p "$dir/home"
echo "Xft.dpi: $((96 * scale))" | xrdb -merge
cat >"$dir/xsettingsd.conf" <<SETTINGS
Xft/DPI $((96 * scale * 1024))
Gdk/WindowScalingFactor $scale
Gdk/UnscaledDPI $((96 * 1024))
SETTINGS
xsettingsd -c "$dir/xsettingsd.conf" >"$dir/xsettingsd.log" 2>&1 &
settings=$!
sleep 1
HOME=$dir/home "$standalone" >"$dir/app.log" 2>&1 &
app=$!
trap 'kill "$app" "$settings" 2>/dev/null || true; wait 2>/dev/null || true' EXIT

log=$dir/home/Library/Logs/Tollivar/ui.log
for _ in $(seq 240); do
  grep -q " ready " "$log" 2>/dev/null && break
  sleep 0.25
done
ready=$(grep -m1 -o ' ready [0-9]*x[0-9]* dpr=[0-9.]*' "$log") || { tail -5 "$dir/app.log"; exit 1; }
# Let the page finish its fade-in before the screenshot.
sleep 2

# The editor is the largest window named Tollivar at the corner of its parent; its parent
# is the top-level window that carries the size hints.
tree=$(xwininfo -root -tree)
read -r size x y < <(awk '/"Tollivar": \(/ && $(NF-1) ~ /\+0\+0$/ {
    split($(NF-1), g, /[x+]/); split($NF, a, "+"); print g[1] * g[2], g[1] "x" g[2], a[2], a[3] }' <<<"$tree" |
  sort -n | tail -1 | cut -d' ' -f2-)
topLevel=$(awk '/"Tollivar": \(/ && $0 !~ /\+0\+0 / { print $1 }' <<<"$tree" | head -1)
minimum=$(xprop -id "$topLevel" WM_NORMAL_HINTS | awk '/minimum size/ { print $(NF-2) "x" $NF }')
import -window root -crop "${size}+${x}+${y}" +repage "$dir/window.png"

{
  echo "ready $(awk '{ print $2 }' <<<"$ready")"
  echo "dpr ${ready##*dpr=}"
  echo "window $size"
  echo "minimum $minimum"
} >"$dir/report"
kill "$app"

for bundle in "$@"; do
  HOME=$dir/home "$harness" --plugin "$bundle" --gtest_filter='EditorWhileProcessing.ThePageLoads' >"$dir/harness.log" 2>&1 || true
  echo "editor $(basename "$bundle") $(grep -m1 -o 'ready .* dpr=[0-9.]*' "$dir/harness.log" | sed 's/.*dpr=//')" >>"$dir/report"
done
