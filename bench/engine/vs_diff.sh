#!/usr/bin/env bash
# Times build/bin/dravlin-script against GNU `diff --minimal` on generated text pairs. The
# two alternate run by run, so drift of a shared machine hits both alike; printed are the
# medians of wall time and of CPU time (user + sys) and their ratios, ours / diff (below
# 1.0: faster). On a busy machine the CPU ratio is the steadier figure.
# usage: bench/engine/vs_diff.sh [BIN_DIR] [RUNS] [CASE ...]
#   CASE is LINES:PERCENT or LINES:different; default: the four cases of PERFORMANCE.md.
set -euo pipefail

BIN=${1:-build/bin}
RUNS=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
CASES=("$@")
if [ ${#CASES[@]} -eq 0 ]; then
    CASES=(1000000:0.1 1000000:1 1000000:10 20000:different)
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

. "$(dirname "$0")/timing.sh"

printf '%-18s %10s %10s %7s %10s %10s %7s\n' pair "wall ours" "wall diff" ratio \
    "cpu ours" "cpu diff" ratio
for c in "${CASES[@]}"; do
    lines=${c%%:*}
    change=${c#*:}
    a="$WORK/a.txt" b="$WORK/b.txt"
    "$BIN/bench_engine_gen" "$lines" "$change" "$a" "$b"
    measure_wall_cpu "$BIN/dravlin-script" "$a" "$b" >/dev/null # warm the page cache
    : >"$WORK/ours" && : >"$WORK/diff"
    for ((i = 0; i < RUNS; i++)); do
        measure_wall_cpu "$BIN/dravlin-script" "$a" "$b" >>"$WORK/ours"
        measure_wall_cpu diff --minimal "$a" "$b" >>"$WORK/diff"
    done
    awk -v p="$c" -v ow="$(median 1 <"$WORK/ours")" -v dw="$(median 1 <"$WORK/diff")" \
        -v oc="$(median 2 <"$WORK/ours")" -v dc="$(median 2 <"$WORK/diff")" \
        'BEGIN { printf "%-18s %10.3f %10.3f %7.2f %10.3f %10.3f %7.2f\n",
                 p, ow, dw, ow / dw, oc, dc, oc / dc }'
done
