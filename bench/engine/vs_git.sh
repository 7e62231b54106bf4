#!/usr/bin/env bash
# Times build/bin/dravlin-script against `git diff --no-index --minimal` on generated text
# pairs of several shapes. The two alternate run by run on the same pair; printed are the
# medians of wall time and of CPU time (user + sys) of each, and the medians of the
# ratios ours / git taken run by run (below 1.0: faster).
# usage: bench/engine/vs_git.sh [BIN_DIR] [RUNS] [CASE ...]
#   CASE is LINES:PERCENT:SHAPE, SHAPE as bench_engine_gen takes it
#   (code|prose[-short|-long][-spread|-clustered]); default: the shapes of PERFORMANCE.md
#   at 100,000 lines.
set -euo pipefail

BIN=${1:-build/bin}
RUNS=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
CASES=("$@")
if [ ${#CASES[@]} -eq 0 ]; then
    for shape in code-short-spread code-short-clustered code-long-spread prose-short-spread \
                 prose-short-clustered prose-long-spread; do
        CASES+=("100000:10:$shape" "100000:30:$shape")
    done
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

. "$(dirname "$0")/timing.sh"

printf '%-30s %9s %9s %7s %9s %9s %7s\n' pair "wall ours" "wall git" ratio \
    "cpu ours" "cpu git" ratio
for c in "${CASES[@]}"; do
    IFS=: read -r lines change shape <<<"$c"
    a="$WORK/a.txt" b="$WORK/b.txt"
    "$BIN/bench_engine_gen" "$lines" "$change" "$a" "$b" 1 "${shape:-code}"
    measure_wall_cpu "$BIN/dravlin-script" "$a" "$b" >/dev/null # warm the page cache
    : >"$WORK/runs"
    for ((i = 0; i < RUNS; i++)); do
        read -r ow oc < <(measure_wall_cpu "$BIN/dravlin-script" "$a" "$b")
        read -r gw gc < <(measure_wall_cpu git diff --no-index --minimal "$a" "$b")
        awk -v ow="$ow" -v oc="$oc" -v gw="$gw" -v gc="$gc" 'BEGIN {
            printf "%s %s %s %s %.4f %.4f\n", ow, gw, oc, gc,
                   ow / (gw > 0 ? gw : 0.001), oc / (gc > 0 ? gc : 0.001) }' >>"$WORK/runs"
    done
    printf '%-30s %9.3f %9.3f %7.2f %9.3f %9.3f %7.2f\n' "$c" \
        "$(median 1 <"$WORK/runs")" "$(median 2 <"$WORK/runs")" "$(median 5 <"$WORK/runs")" \
        "$(median 3 <"$WORK/runs")" "$(median 4 <"$WORK/runs")" "$(median 6 <"$WORK/runs")"
done
