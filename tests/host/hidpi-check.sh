#!/usr/bin/env bash
# The Standalone on a desktop scaled by 2, as GNOME and KDE scale it (Xft.dpi 192 in the X
# resources, and Gdk/WindowScalingFactor 2 with Xft/DPI through XSETTINGS), against the same
# desktop at scale 1, each on a display of its own:
#   - the window opens at twice the device pixels, and its smallest size doubles too;
#   - the page lays out at the same CSS size with a device pixel ratio of 2;
#   - it is drawn crisp: the mean squared step between neighbouring pixels of the scale-2
#     window stays well above that of the scale-1 window merely enlarged twofold (what a
#     blurry editor would show). Screenshots land in OUT_DIR;
#   - the plug-in editors in the host harness draw their page at the desktop's pixel ratio.
#
#   bash tests/host/hidpi-check.sh STANDALONE OUT_DIR HOST_HARNESS BUNDLE...
set -euo pipefail
standalone=$1
out=$2
plugins=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for scale in 1 2; do
  echo "== desktop scale $scale"
  xvfb-run -a -s "-screen 0 2400x2000x24" bash "$here/hidpi-show.sh" "$standalone" "$scale" "$work/scale$scale" "${plugins[@]}" ||
    fail "the Standalone showed no page at desktop scale $scale"
  cat "$work/scale$scale/report" 2>/dev/null || true
done
[ "$failures" -eq 0 ] || exit "$failures"

# report lines: "ready WxH dpr=R", "window WxH", "minimum WxH"
field() { awk -v key="$2" '$1 == key { print $2 }' "$work/scale$1/report"; }
twice() { awk -F x '{ print $1 * 2 "x" $2 * 2 }' <<<"$1"; }
[ "$(field 2 ready)" = "$(field 1 ready)" ] || fail "the page's CSS size changed with the scale: $(field 1 ready) to $(field 2 ready)"
[ "$(field 2 dpr)" = 2 ] || fail "the page's device pixel ratio at scale 2 is $(field 2 dpr)"
[ "$(field 2 window)" = "$(twice "$(field 1 window)")" ] || fail "the window is $(field 2 window) at scale 2, $(field 1 window) at scale 1"
[ "$(field 2 minimum)" = "$(twice "$(field 1 minimum)")" ] || fail "the smallest window is $(field 2 minimum) at scale 2, $(field 1 minimum) at scale 1"
for scale in 1 2; do
  while read -r _ bundle ratio; do
    [ "$ratio" = "$scale" ] || fail "the editor of $bundle draws at a pixel ratio of '$ratio' on a desktop scaled by $scale"
  done < <(grep '^editor ' "$work/scale$scale/report")
done

# Mean squared step between horizontal neighbours, on grey levels from 0 to 1.
sharpness() { convert "$1" -colorspace Gray \( +clone -roll +1+0 \) -compose Difference -composite -crop +1+0 +repage \
  -evaluate pow 2 -format "%[fx:mean]" info:; }
cp "$work/scale1/window.png" "$out/hidpi-scale1.png"
cp "$work/scale2/window.png" "$out/hidpi-scale2.png"
convert "$work/scale1/window.png" -resize 200% "$work/enlarged.png"
crisp=$(sharpness "$work/scale2/window.png")
blurry=$(sharpness "$work/enlarged.png")
echo "sharpness: scale 2 $crisp, scale 1 enlarged $blurry"
awk -v crisp="$crisp" -v blurry="$blurry" 'BEGIN { exit !(crisp > 1.4 * blurry) }' ||
  fail "the page at scale 2 is no sharper than the scale-1 page enlarged ($crisp against $blurry)"

[ "$failures" -eq 0 ] && echo "hidpi-check: at desktop scale 2 the Standalone opens twice as large and draws its page crisp"
exit "$failures"
