// A three-way merge of files, as the command line starts one: BASE, LOCAL and REMOTE read
// as the window reads files, merged by git's rules, and the merged text saved the way the
// window saves a merge (LOCAL is the file it starts from).
#pragma once

#include "Merge3.h"
#include "TextFormat.h"
#include "TextReader.h"

#include <QString>
#include <QStringList>

struct TThreeWayFiles {
    TMergeInput Input;
    std::vector<TMergeRegion> Regions;
    std::array<QString, 3> Paths;            // by TMergeText, as given
    std::array<TTextFormat, 3> Formats;      // how each file was read
    int Conflicts = 0;
    bool BaseRead = false;                   // ReadThreeWayBase has run
    bool Merged = false;                     // Regions and Conflicts are the merge's
};

// The base could not be read: it has no side of its own to show the error in.
class EBaseReadError : public ELxReadError
{
public:
    using ELxReadError::ELxReadError;
};

// Reads and merges the three files: ReadThreeWayBase, then MergeThreeWay.
TThreeWayFiles MergeThreeFiles(const QString &Base, const QString &Local, const QString &Remote);

// Reads the base into Merge (its lines, format and fingerprints). An empty path or
// /dev/null is a text of no lines: git hands an empty base for two files added apart.
// Throws EBaseReadError with the reader's message.
void ReadThreeWayBase(TThreeWayFiles &Merge, const QString &Base);
// Reads LOCAL and REMOTE, one on a thread of its own, and merges them with the base read
// before; the texts' fingerprints are let go once merged (Input.Prints empty). Throws
// ELxReadError with the reader's message when a file cannot be read.
// Prerequisites: Merge.BaseRead.
void MergeThreeWay(TThreeWayFiles &Merge, const QString &Local, const QString &Remote);

// Writes the merged text to FileName as the window saves a merge that starts from LOCAL
// (MergeTargetFor): LOCAL's encoding and signature, each of its lines with its own break,
// REMOTE's lines with LOCAL's first break, a last break only where the last line had one;
// when either file is binary, REMOTE's lines bring their own bytes. Throws ECannotEncode,
// writing nothing, when a line of REMOTE holds a character LOCAL's encoding cannot store;
// ELxError as the save path does.
// Prerequisites: Merge is merged without conflicts.
void SaveThreeWayMerge(const TThreeWayFiles &Merge, const QString &FileName);
