#!/usr/bin/env bash
# Runs every fuzz target listed in <build>/fuzz-targets.txt: first over its saved
# regression inputs, then for FUZZ_SECONDS (default 60) of fresh fuzzing, seeded from the
# module's checked-in corpus (fuzz/<module>/corpus) and its regressions, with the inputs it
# finds kept under <build>/fuzz-corpus/<target>. A crash input lands in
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
    # The checked-in folders seed the search but are never written to: libFuzzer adds
    # what it finds to the first folder only.
    seeds=()
    for kind in corpus regressions; do
        if [ -d "$folder/$kind" ] && [ -n "$(ls -A "$folder/$kind")" ]; then
            seeds+=("$folder/$kind")
        fi
    done
    if [ -d "$folder/regressions" ] && [ -n "$(ls -A "$folder/regressions")" ]; then
        echo "== $name: saved regression inputs"
        if ! "$exe" -artifact_prefix="$artifacts" "$folder"/regressions/*; then
            failed+=("$name (regressions)")
            continue
        fi
    fi
    echo "== $name: fuzzing for ${seconds}s, corpus $corpus, seeds: ${seeds[*]:-none}"
    if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$artifacts" "$corpus" "${seeds[@]}"; then
        failed+=("$name")
    fi
done <"$list"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs under $build/fuzz-artifacts)" >&2
    exit 1
fi
echo "fuzzing clean: every target ran ${seconds}s"
