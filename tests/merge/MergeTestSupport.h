// Shared by the merge tests: texts as strings in, the merged bytes out, and git's own
// merge of the same texts for comparison.
#pragma once

#include "Merge3.h"

#include <QByteArray>
#include <QString>

// Lines of a text written as a file would hold it: "a\nb\n"; a text not ending in "\n" has
// a last line without a break.
TMergeInput InputOf(const QByteArray &Base, const QByteArray &Local, const QByteArray &Remote);

// The merged bytes, labels "L", "B", "R" and LF breaks; Conflicts gets the count.
QByteArray MergeBytes(const TMergeInput &Input, TMergeStyle Style, int *Conflicts = nullptr);

struct TGitMerge {
    QByteArray Output;
    int Status = -1;
};
// `git merge-file -p [--diff3|--zdiff3] -L L -L B -L R` on the three texts written to Dir.
TGitMerge GitMergeFile(const QString &Dir, const QByteArray &Base, const QByteArray &Local,
                       const QByteArray &Remote, TMergeStyle Style);

const char *StyleName(TMergeStyle Style);
