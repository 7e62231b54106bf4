#!/usr/bin/env bash
# Replays the merges of a git repository through `dravlin-script merge` and checks each
# file both parents changed against git itself:
#   - `git merge-file -p` in the three styles (merge, diff3, zdiff3): the same bytes and
#     the same exit status;
#   - with --as-git-merge, the merge `git merge` made (`git merge-tree --write-tree` of the
#     two parents, in the same three styles): the same bytes, conflict labels aside (git
#     names the sides after the commits).
# Merges with more than one merge base (git would merge a merged base) are left out, as
# are files that are not regular files in all three commits. Prints one line per disagreement and a
# summary; exits 1 when anything disagreed.
# usage: bench/engine/replay_merges.sh BIN_DIR REPO [MAX_MERGES]
set -uo pipefail

BIN=$1
REPO=$2
MAX=${3:-500}
SCRIPT=$(cd "$BIN" && pwd)/dravlin-script
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$REPO"

strip_labels() { sed -E 's/^(<<<<<<<|\|\|\|\|\|\|\||>>>>>>>) .*$/\1/'; }

triples=0 checks=0 bad=0 merges=0
while read -r m p1 p2 rest; do
    [ -n "$p2" ] && [ -z "$rest" ] || continue
    bases=$(git merge-base --all "$p1" "$p2" | wc -l)
    [ "$bases" -eq 1 ] || continue
    base=$(git merge-base "$p1" "$p2")
    merges=$((merges + 1))
    trees=()
    for style in merge diff3 zdiff3; do
        trees+=("$(git -c merge.conflictStyle=$style merge-tree --write-tree "$p1" "$p2" 2>/dev/null | head -n 1)")
    done
    comm -12 <(git diff --name-only --no-renames "$base" "$p1" | sort) \
             <(git diff --name-only --no-renames "$base" "$p2" | sort) > "$WORK/files"
    while IFS= read -r f; do
        # Regular files only: git merges a symbolic link or a submodule as a whole.
        for c in "$base" "$p1" "$p2"; do
            [ "$(git ls-tree "$c" -- "$f" | cut -c1-6)" = 100644 ] ||
                [ "$(git ls-tree "$c" -- "$f" | cut -c1-6)" = 100755 ] || continue 2
        done
        git cat-file blob "$base:$f" > "$WORK/b"
        git cat-file blob "$p1:$f" > "$WORK/l"
        git cat-file blob "$p2:$f" > "$WORK/r"
        triples=$((triples + 1))
        k=0
        for style in merge diff3 zdiff3; do
            opt=(); [ $style != merge ] && opt=(--$style)
            git merge-file -p "${opt[@]}" -L l -L b -L r "$WORK/l" "$WORK/b" "$WORK/r" > "$WORK/g" 2>/dev/null
            gs=$?
            "$SCRIPT" merge "${opt[@]}" -L l -L b -L r "$WORK/l" "$WORK/b" "$WORK/r" > "$WORK/o" 2>/dev/null
            os=$?
            checks=$((checks + 1))
            if [ $gs -ne $os ] || ! cmp -s "$WORK/g" "$WORK/o"; then
                bad=$((bad + 1))
                echo "merge-file $style: $m $f (git $gs, ours $os)"
            fi
            tree=${trees[$k]}; k=$((k + 1))
            [ -n "$tree" ] && git cat-file -e "$tree:$f" 2>/dev/null || continue
            # Only a file git merged by content (not taken whole from one side) tells.
            git cat-file blob "$tree:$f" | strip_labels > "$WORK/gm"
            "$SCRIPT" merge --as-git-merge "${opt[@]}" "$WORK/l" "$WORK/b" "$WORK/r" 2>/dev/null |
                strip_labels > "$WORK/om"
            checks=$((checks + 1))
            if ! cmp -s "$WORK/gm" "$WORK/om"; then
                bad=$((bad + 1))
                echo "git merge $style: $m $f"
            fi
        done
    done < "$WORK/files"
done < <(git rev-list --merges --parents --max-count="$MAX" HEAD)
echo "replay: $merges merges, $triples file triples, $checks checks, $bad disagreements"
[ $bad -eq 0 ]
