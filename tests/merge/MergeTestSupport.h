// Shared by the merge tests: texts as strings in, the merged bytes out, and git's own
// merge of the same texts for comparison.
#pragma once

#include "Merge3.h"

#include <QByteArray>
#include <QString>

// The texts' bytes cut into lines as the harness cuts them (after each LF; a text not
// ending in LF has a last line without a break).
TMergeInput InputOf(const QByteArray &Base, const QByteArray &Local, const QByteArray &Remote);

// The merged bytes as `git merge-file` makes them with labels "L", "B", "R"; Conflicts
// gets the count.
QByteArray MergeBytes(const TMergeInput &Input, TMergeStyle Style, int *Conflicts = nullptr,
                      TDiffAlgorithm Algorithm = TDiffAlgorithm::Myers);

struct TGitMerge {
    QByteArray Output;
    int Status = -1;
};
// `git merge-file -p [--diff3|--zdiff3] -L L -L B -L R` on the three texts written to Dir.
TGitMerge GitMergeFile(const QString &Dir, const QByteArray &Base, const QByteArray &Local,
                       const QByteArray &Remote, TMergeStyle Style);

const char *StyleName(TMergeStyle Style);

// The triple merged here and by `git merge-file` in each of the three styles, expected to
// give the same bytes and conflict count; false when any style disagreed.
bool SameAsMergeFile(const QString &Dir, const QByteArray &Base, const QByteArray &Local,
                     const QByteArray &Remote);

// Two different lines (random words) whose fingerprints (the merge's and the
// comparison's CRC-32) are equal, found by a birthday search, so no fixed pair is assumed.
std::pair<QByteArray, QByteArray> CollidingLines();

// Marker lines with their labels cut off, for outputs whose labels are not ours to choose.
QByteArray WithoutLabels(const QByteArray &Merged);
