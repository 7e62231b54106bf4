#!/usr/bin/env bash
# Times `dravlin-script merge` against `git merge-file -p` and GNU `diff3 -m` on a generated
# triple (bench_merge_gen: a source-like BASE and two versions with PERCENT % of their lines
# changed each). The three alternate run by run, so drift of a shared machine hits all
# alike; printed are the medians of wall time, CPU time (user + sys) and peak memory
# (GNU time's maximum resident set), and the ratios ours / git and ours / diff3. Before
# timing, the merge is checked to be git's, byte for byte.
# usage: bench/engine/vs_merge.sh [BIN_DIR] [RUNS] [LINES:PERCENT ...]
#   default: 1000000:0.1
set -euo pipefail

BIN=${1:-build/bin}
RUNS=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
CASES=("$@")
if [ ${#CASES[@]} -eq 0 ]; then
    CASES=(1000000:0.1)
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# "wall cpu peakKB" of one run of the given command, its output discarded. All three exit
# with the number of conflicts (diff3: 1 for any); only a signal or 255 is a failure.
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$WORK/t" "$@" >/dev/null 2>&1 || [ $? -lt 128 ]
    # GNU time puts "Command exited with non-zero status N" before its figures.
    tail -n 1 "$WORK/t" | awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }'
}

. "$(dirname "$0")/timing.sh"

printf '%-14s %-6s %8s %8s %9s\n' triple tool wall cpu "peak MB"
for c in "${CASES[@]}"; do
    lines=${c%%:*}
    change=${c#*:}
    b="$WORK/base.txt" l="$WORK/local.txt" r="$WORK/remote.txt"
    "$BIN/bench_merge_gen" "$lines" "$change" "$b" "$l" "$r"
    "$BIN/dravlin-script" merge "$l" "$b" "$r" >"$WORK/ours.out" || true
    git merge-file -p "$l" "$b" "$r" >"$WORK/git.out" || true
    if ! cmp -s "$WORK/ours.out" "$WORK/git.out"; then
        echo "$c: the merge differs from git's" >&2
        exit 1
    fi
    : >"$WORK/ours" && : >"$WORK/git" && : >"$WORK/diff3"
    for ((i = 0; i < RUNS; i++)); do
        measure "$BIN/dravlin-script" merge "$l" "$b" "$r" >>"$WORK/ours"
        measure git merge-file -p "$l" "$b" "$r" >>"$WORK/git"
        measure diff3 -m "$l" "$b" "$r" >>"$WORK/diff3"
    done
    for tool in ours git diff3; do
        printf '%-14s %-6s %8.3f %8.3f %9.1f\n' "$c" "$tool" "$(median 1 <"$WORK/$tool")" \
            "$(median 2 <"$WORK/$tool")" "$(median 3 <"$WORK/$tool" | awk '{print $1/1024}')"
    done
    awk -v ow="$(median 1 <"$WORK/ours")" -v gw="$(median 1 <"$WORK/git")" \
        -v oc="$(median 2 <"$WORK/ours")" -v gc="$(median 2 <"$WORK/git")" \
        -v om="$(median 3 <"$WORK/ours")" -v dm="$(median 3 <"$WORK/diff3")" \
        'BEGIN { printf "ours / git: wall %.2f, cpu %.2f; peak memory ours / diff3: %.2f\n",
                 ow / gw, oc / gc, om / dm }'
done
