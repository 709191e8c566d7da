# Sourced by the jalv checks: starts a dummy JACK server and jalv.gtk3 with the LV2 from
# LV2_FOLDER, in a home folder of its own under DIR, and returns once the editor's page says it
# is ready (or exits 1). Kills both when the calling shell exits. Sets `host` to jalv's pid.
#
#   source tests/host/jalv-with-page.sh; startJalvWithPage LV2_FOLDER DIR SERVER_NAME
startJalvWithPage() {
  local lv2Folder=$1 dir=$2
  mkdir -p "$dir/home"
  export HOME=$dir/home JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER=$3-$$
  jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$dir/jackd.log" 2>&1 &
  jack=$!
  host=
  trap 'kill -9 $host 2>/dev/null || true; kill "$jack" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  sleep 2
  LV2_PATH=$lv2Folder jalv.gtk3 urn:praxle-audio:tollivar >"$dir/jalv.log" 2>&1 &
  host=$!
  for _ in $(seq 240); do
    grep -q " ready " "$HOME/Library/Logs/Tollivar/ui.log" 2>/dev/null && return 0
    sleep 0.25
  done
  echo "no page in jalv"
  tail -5 "$dir/jalv.log"
  exit 1
}
