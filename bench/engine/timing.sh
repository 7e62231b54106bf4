# Shared by the comparison benchmarks' scripts (sourced, not run).

# "wall cpu" seconds of one run of the given command, its output discarded. diff and git
# exit 1 when the files differ; anything above that is a failure.
measure_wall_cpu() {
    local TIMEFORMAT='%R %U %S' t
    t=$( { time "$@" >/dev/null 2>&1 || [ $? -eq 1 ]; } 2>&1 )
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$t"
}

# Median of column $1 (default 1) of the lines on stdin.
median() {
    awk -v c="${1:-1}" '{ print $c }' | sort -g |
        awk '{ v[NR] = $1 }
             END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
