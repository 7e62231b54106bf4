// The merged text as bytes, conflicts written with git's markers. Apart from the rules:
// the regions say what goes where, this file only says how it looks.
#pragma once

#include "Merge3.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// UTF-8 bytes of the merged text: each region's lines (see TMergeRegion) with Break after
// every line, except a last line that had none in its text and is last in the output. A
// conflict is written as
//   <<<<<<< LOCAL-LABEL / LOCAL's lines / [||||||| BASE-LABEL / base's lines] /
//   ======= / REMOTE's lines / >>>>>>> REMOTE-LABEL
// with the base part for Diff3 and Zdiff3 only; every line of a conflict ends with Break.
// Labels (indexed by TMergeText) follow their marker after a space; git writes them so.
QByteArray MergedTextBytes(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                           TMergeStyle Style, const std::array<QByteArray, 3> &Labels,
                           QByteArrayView Break);
// The same bytes handed to Sink piece by piece (about a megabyte each), so a big merge
// goes out without ever being held whole.
void WriteMergedText(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                     TMergeStyle Style, const std::array<QByteArray, 3> &Labels,
                     QByteArrayView Break, const std::function<void(QByteArrayView)> &Sink);

// The same text as lines (conflict markers as lines of their own), for a caller that
// writes lines its own way.
QStringList MergedTextLines(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                            TMergeStyle Style, const std::array<QString, 3> &Labels);
