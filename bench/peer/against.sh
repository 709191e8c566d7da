#!/usr/bin/env bash
# Tollivar's cost against an earlier commit's, both measured beside the peer hall reverb on the same
# machine in one sitting:
#
#   bash bench/peer/against.sh REV [--turns N] [--rounds N] [--seconds S]
#
# Builds REV's LV2 bundle and peer benchmark in a worktree under build/against/, and this checkout's
# with run.sh's targets; then runs the two benchmarks in turn, --turns times each (3 unless told), so
# that slow spells of the machine fall on both. --rounds and --seconds go to every run (3 and 10 unless
# told). Prints each run's noise rows, then for each build the median over its turns of Tollivar's
# cost on noise over the peer's, and the ratio of the two medians: this checkout's over REV's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ $# -ge 1 ] || { echo "usage: bash bench/peer/against.sh REV [--turns N] [--rounds N] [--seconds S]" >&2; exit 2; }
rev=$(git rev-parse --short "$1^{commit}")
shift
turns=3
options=(--rounds 3 --seconds 10)
while [ $# -gt 0 ]; do
  case $1 in
    --turns) turns=$2 && shift 2 ;;
    --rounds | --seconds) options+=("$1" "$2") && shift 2 ;;
    *) echo "against.sh: unknown option $1" >&2 && exit 2 ;;
  esac
done

old=$root/build/against/$rev
if [ ! -d "$old" ]; then
  git worktree add --detach "$old" "$rev" >/dev/null
  # The frameworks and page tooling that scripts/setup.sh fetched serve the old commit as well.
  for shared in .deps node_modules; do
    if [ -e "$root/$shared" ]; then ln -s "$root/$shared" "$old/$shared"; fi
  done
fi
bash "$old/scripts/build.sh" release Tollivar_LV2 praxle_peer_bench >/dev/null
bash scripts/build.sh release Tollivar_LV2 praxle_peer_bench >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((turn = 1; turn <= turns; turn++)); do
  for build in "$old" "$root"; do
    name=$([ "$build" = "$root" ] && echo this || echo "$rev")
    # Without LV2_PATH each benchmark loads its own build's bundle and the system's LV2 folder.
    env -u LV2_PATH "$build/build/bench/peer/praxle_peer_bench" "${options[@]}" | grep '^noise' |
      sed "s/^/$name /" | tee -a "$results"
  done
done

# The Tollivar rows' "x peer" column, the fourth number after the plug-in's name.
python3 - "$results" "$rev" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def over_peer(build):
    return statistics.median(float(r[6]) for r in rows if r[0] == build and r[2] == "Tollivar")
this, old = over_peer("this"), over_peer(sys.argv[2])
print(f"\nTollivar on noise over the peer, median of the turns: this checkout {this:.3f}, "
      f"{sys.argv[2]} {old:.3f}; this over {sys.argv[2]}: {this / old:.3f}")
EOF
