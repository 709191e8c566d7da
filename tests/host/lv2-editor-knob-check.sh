#!/usr/bin/env bash
# The LV2 editor's changes reach the host: jalv.gtk3 shows the page, the Hall Decay knob is
# turned up on it with the pointer, and jalv's own value of the hall_decay control port (read
# from the state jalv saves, File > Save) must have followed it, while a control left alone
# keeps its default. Screenshots and jalv's saved state land in OUT_DIR.
#
#   bash tests/host/lv2-editor-knob-check.sh LV2_BUNDLE OUT_DIR
set -euo pipefail
if [ "${1:-}" = --inside ]; then
  shift
  lv2Folder=$1
  dir=$2
  mkdir -p "$dir/home"
  export HOME=$dir/home JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER=praxle-knob-$$
  jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$dir/jackd.log" 2>&1 &
  jack=$!
  host=
  trap 'kill -9 $host 2>/dev/null || true; kill "$jack" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  sleep 2
  LV2_PATH=$lv2Folder jalv.gtk3 urn:praxle-audio:tollivar >"$dir/jalv.log" 2>&1 &
  host=$!
  for _ in $(seq 240); do
    grep -q " ready " "$HOME/Library/Logs/Tollivar/ui.log" 2>/dev/null && break
    sleep 0.25
  done
  grep -q " ready " "$HOME/Library/Logs/Tollivar/ui.log" || { echo "no page in jalv"; tail -5 "$dir/jalv.log"; exit 1; }
  sleep 2
  import -window root "$dir/before.png"

  # The web view's window, named after the helper that draws it: "X Y W H" on the screen.
  read -r x y w h < <(xwininfo -root -tree |
    awk '/"juce_linux_subprocess_helper": \(.*\+0\+0 / { split($(NF-1), g, "[x+]"); split($NF, a, "+"); print a[2], a[3], g[1], g[2]; exit }')
  # The Hall Decay knob's centre at the page's opening size, as fractions of the page; a drag
  # upwards turns a knob up.
  knobX=$((x + w * 566 / 1000))
  knobY=$((y + h * 716 / 1000))
  xdotool mousemove "$knobX" "$knobY" mousedown 1
  for _ in $(seq 12); do
    xdotool mousemove_relative -- 0 -5
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 2
  import -window root "$dir/after.png"

  # jalv saves its ports' values with the plug-in's state: File > Save, then a folder. Its menu
  # bar sits above the web view.
  xdotool mousemove "$((x + 19))" "$((y - 13))" click 1
  sleep 1
  xdotool key Down Return
  dialog=
  for _ in $(seq 40); do
    dialog=$(xdotool search --onlyvisible --name "Save State" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.25
  done
  [ -n "$dialog" ] || { echo "jalv opened no save dialog"; exit 1; }
  xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool type --delay 20 "$dir/saved"
  sleep 0.5
  import -window root "$dir/saving.png"
  xdotool key Return
  for _ in $(seq 40); do
    [ -s "$dir/saved/state.ttl" ] && break
    sleep 0.25
  done
  exit 0
fi

bundle=$(cd "$1" && pwd)
out=$2
command -v jalv.gtk3 >/dev/null || { echo "lv2-editor-knob-check: jalv.gtk3 is not installed"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" --inside "$(dirname "$bundle")" "$out" ||
  { echo "FAIL: jalv showed no page or saved no state"; exit 1; }
[ -s "$out/saved/state.ttl" ] || { echo "FAIL: jalv saved no state"; exit 1; }

# A port's value in jalv's saved state, and its default in the plug-in's description.
portValue() { awk -v s="\"$1\"" '$1 == "lv2:symbol" && $2 == s { getline; print $2; exit }' "$out/saved/state.ttl"; }
portDefault() { LV2_PATH=$(dirname "$bundle") lv2info urn:praxle-audio:tollivar |
  awk -v s="$1" '$1 == "Symbol:" && $2 == s { found = 1 } found && $1 == "Default:" && ! done { print $2; done = 1 }'; }
failures=0
for symbol in hall_decay room_decay; do
  value=$(portValue "$symbol")
  default=$(portDefault "$symbol")
  echo "$symbol: jalv's value ${value:-none}, default $default"
  [ -n "$value" ] || { echo "FAIL: jalv saved no value for $symbol"; failures=$((failures + 1)); continue; }
  if [ "$symbol" = hall_decay ]; then
    awk -v v="$value" -v d="$default" 'BEGIN { exit !(v > d + 0.5) }' ||
      { echo "FAIL: the knob turned on the page did not move jalv's hall_decay"; failures=$((failures + 1)); }
  else
    awk -v v="$value" -v d="$default" 'BEGIN { exit !(v - d < 1e-4 && d - v < 1e-4) }' ||
      { echo "FAIL: $symbol moved without being touched"; failures=$((failures + 1)); }
  fi
done
[ "$failures" -eq 0 ] && echo "lv2-editor-knob-check: the knob turned on the page moved jalv's control value"
exit "$failures"
