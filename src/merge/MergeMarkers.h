// The merged text as bytes, conflicts written with git's markers. Apart from the rules:
// the regions say what goes where, this file only says how it looks.
#pragma once

#include "Merge3.h"

#include <QByteArray>

#include <functional>

// How the merged text is written.
struct TMergedForm {
    std::array<QByteArray, 3> Labels; // indexed by TMergeText; after their marker and a space
    // Text lines: written in UTF-8 with Break after every line. Bytes: the lines are bytes
    // (LinesOfBytes) and go out as they are, each with its LF, the markers' breaks and a
    // conflict's missing last break chosen as git chooses them (CR LF where the lines
    // around the conflict and the base's first line end so).
    QByteArrayView Break = "\n";
    bool Bytes = false;
    int MarkerSize = 7; // characters of a marker; git's default, and its fallback below 1
};

// The bytes of the merged text: each region's lines (see TMergeRegion), with their breaks,
// except a last line that had none in its text and is last in the output. A conflict is
// written as
//   <<<<<<< LOCAL-LABEL / LOCAL's lines / [||||||| BASE-LABEL / base's lines] /
//   ======= / REMOTE's lines / >>>>>>> REMOTE-LABEL
// with the base part for Diff3 and Zdiff3 only; every line of a conflict ends with a break.
QByteArray MergedTextBytes(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                           TMergeStyle Style, const TMergedForm &Form);
// The same bytes handed to Sink piece by piece (about a megabyte each), so a big merge
// goes out without ever being held whole.
void WriteMergedText(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                     TMergeStyle Style, const TMergedForm &Form,
                     const std::function<void(QByteArrayView)> &Sink);
