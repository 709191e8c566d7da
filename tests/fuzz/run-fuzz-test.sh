#!/usr/bin/env bash
# One fuzz target as a test: run-fuzz-test.sh replay|explore BINARY SOURCE_DIR WORK_DIR [SECONDS]
#   replay:  every file of corpus/<target> and regressions/<target> runs once.
#   explore: a bounded fuzzing run over a copy of the corpus in WORK_DIR, so the source tree
#            is never written; a crash leaves its input in WORK_DIR/artifacts.
set -euo pipefail
mode=$1 binary=$2 source=$3 work=$4 seconds=${5:-20}
target=$(basename "$binary")

mapfile -t inputs < <(find "$source/corpus/$target" "$source/regressions/$target" -type f 2>/dev/null | sort)

case $mode in
  replay)
    [ "${#inputs[@]}" -gt 0 ] || { echo "no inputs for $target"; exit 1; }
    exec "$binary" "${inputs[@]}"
    ;;
  explore)
    rm -rf "$work/corpus"
    mkdir -p "$work/corpus" "$work/artifacts"
    [ "${#inputs[@]}" -eq 0 ] || cp "${inputs[@]}" "$work/corpus/"
    exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus"
    ;;
  *)
    echo "usage: $0 replay|explore BINARY SOURCE_DIR WORK_DIR [SECONDS]" >&2
    exit 2
    ;;
esac
