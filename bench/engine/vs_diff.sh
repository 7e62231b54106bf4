#!/usr/bin/env bash
# Times build/bin/dravlin-script against GNU `diff --minimal` on generated text pairs, the
# two alternating run by run so that drift of a shared machine hits both alike, and
# prints the median wall time of each and their ratio (ours / diff; below 1.0: faster).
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

# Wall nanoseconds of one run of the given command, its output discarded.
wall() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || [ $? -eq 1 ] # diff exits 1 when the files differ
    end=$(date +%s%N)
    echo $((end - start))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-18s %12s %12s %8s\n' "pair" "ours (s)" "diff (s)" "ratio"
for c in "${CASES[@]}"; do
    lines=${c%%:*}
    change=${c#*:}
    a="$WORK/a.txt" b="$WORK/b.txt"
    "$BIN/bench_engine_gen" "$lines" "$change" "$a" "$b"
    ours=() theirs=()
    wall "$BIN/dravlin-script" "$a" "$b" >/dev/null # warm the page cache
    for ((i = 0; i < RUNS; i++)); do
        ours+=("$(wall "$BIN/dravlin-script" "$a" "$b")")
        theirs+=("$(wall diff --minimal "$a" "$b")")
    done
    mo=$(printf '%s\n' "${ours[@]}" | median)
    md=$(printf '%s\n' "${theirs[@]}" | median)
    awk -v p="$lines:$change" -v o="$mo" -v d="$md" \
        'BEGIN { printf "%-18s %12.3f %12.3f %8.2f\n", p, o / 1e9, d / 1e9, o / d }'
done
