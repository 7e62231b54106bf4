#!/usr/bin/env bash
# Runs every fuzz target listed in <build>/fuzz-targets.txt: first over its saved
# regression inputs, then for FUZZ_SECONDS (default 60) of fresh fuzzing with a corpus
# kept under <build>/fuzz-corpus/<target>. A crash input lands in
# <build>/fuzz-artifacts/<target>/; copy it into fuzz/<module>/regressions/ to keep it.
# Usage: fuzz/run.sh <build dir> [target name...]
set -uo pipefail
build=${1:?usage: fuzz/run.sh <build dir> [target...]}
shift
seconds=${FUZZ_SECONDS:-60}
list="$build/fuzz-targets.txt"
[ -f "$list" ] || { echo "no $list: configure with -DDRAVLIN_BUILD_FUZZ=ON and clang" >&2; exit 2; }

# Undefined behaviour stops the run like a crash; leak checks need ptrace, which
# containers often forbid, so they are left to the ordinary test run.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

failed=()
while read -r exe folder; do
    [ -n "$exe" ] || continue
    name=$(basename "$exe")
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
        continue
    fi
    corpus="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name/"
    mkdir -p "$corpus" "$artifacts"
    regressions=()
    if [ -d "$folder/regressions" ] && [ -n "$(ls -A "$folder/regressions")" ]; then
        regressions=("$folder/regressions")
        echo "== $name: saved regression inputs"
        if ! "$exe" -artifact_prefix="$artifacts" "$folder"/regressions/*; then
            failed+=("$name (regressions)")
            continue
        fi
    fi
    echo "== $name: fuzzing for ${seconds}s, corpus $corpus"
    # The regression folder seeds the search but is never written to.
    if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$artifacts" "$corpus" "${regressions[@]}"; then
        failed+=("$name")
    fi
done <"$list"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs under $build/fuzz-artifacts)" >&2
    exit 1
fi
echo "fuzzing clean: every target ran ${seconds}s"
