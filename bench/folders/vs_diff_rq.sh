#!/usr/bin/env bash
# Times `dravlin-script DIR1 DIR2` against GNU `diff -rq DIR1 DIR2` on the same two trees,
# warm cache (one untimed run of each first), the two alternating run by run so drift of a
# shared machine hits both alike. Checks that both print the same lines and end with the
# same status, then prints the medians of wall time and their ratio (ours / diff), and
# the harness's peak memory.
# usage: bench/folders/vs_diff_rq.sh [BIN_DIR] [RUNS] generated [FILES FOLDERS MB PERCENT]
#        bench/folders/vs_diff_rq.sh [BIN_DIR] [RUNS] git GIT_DIR TAG1 TAG2 [REPEAT]
#   generated: trees made by gen_folder_trees (default 70000 files, 4000 folders, 1024 MB,
#   1 % changed); git: two versions exported with `git archive`, each timed run repeating
#   the command REPEAT times (default 20), as small trees take milliseconds.
set -euo pipefail

BIN=$(cd "${1:-build/bin}" && pwd)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
RUNS=${2:-5}
KIND=${3:-generated}
shift $(( $# < 3 ? $# : 3 ))
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
REPEAT=1
if [ "$KIND" = git ]; then
    GIT_DIR=$1 TAG1=$2 TAG2=$3 REPEAT=${4:-20}
    mkdir "$WORK/1" "$WORK/2"
    git --git-dir="$GIT_DIR" archive "$TAG1" | tar -x -C "$WORK/1"
    git --git-dir="$GIT_DIR" archive "$TAG2" | tar -x -C "$WORK/2"
    echo "trees: $TAG1 and $TAG2 of $GIT_DIR, $(find "$WORK/1" -type f | wc -l) and" \
         "$(find "$WORK/2" -type f | wc -l) files"
else
    "$BIN/gen_folder_trees" "$WORK" "${1:-70000}" "${2:-4000}" "${3:-1024}" "${4:-1}"
fi
cd "$WORK"

# Wall seconds of REPEAT runs of the command; exit status 1 (differences) is no failure.
measure() {
    local start end
    start=$(date +%s.%N)
    for _ in $(seq "$REPEAT"); do
        "$@" >/dev/null 2>&1 || [ $? -eq 1 ]
    done
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

. "$BENCH_DIR/../engine/timing.sh"

set +e
diff -rq 1 2 >diff.out 2>diff.err; diff_status=$?
"$BIN/dravlin-script" 1 2 >ours.out 2>ours.err; ours_status=$?
set -e
if ! cmp -s diff.out ours.out || [ "$diff_status" != "$ours_status" ]; then
    echo "MISMATCH: the harness does not print what diff -rq prints ($ours_status, $diff_status)" >&2
    diff diff.out ours.out | head >&2
    exit 1
fi
echo "same $(wc -l <diff.out) lines and exit status $diff_status as diff -rq"

for _ in $(seq "$RUNS"); do
    echo "$(measure diff -rq 1 2) $(measure "$BIN/dravlin-script" 1 2)"
done >times
d=$(awk '{ print $1 }' times | median)
o=$(awk '{ print $2 }' times | median)
printf 'diff -rq %.3f s, dravlin-script %.3f s (median of %d, %d calls each): ratio %.2f\n' \
    "$d" "$o" "$RUNS" "$REPEAT" "$(echo "$o / $d" | bc -l)"
echo "dravlin-script peak memory: $(/usr/bin/time -f %M "$BIN/dravlin-script" 1 2 2>&1 >/dev/null | tail -1) KB"
