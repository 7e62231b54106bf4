// The merge view's rows: starting a merge from a side or from the lines both share, taking
// a block over from a side, rebuilding a block after a hand edit, and the merged text.
// Row r of the merge rows always stands for row r of both side views.
#pragma once

#include "TextFormat.h"

#include <QString>
#include <QStringList>

class TDiffLines;

enum class TMergeMode { FromFile1, FromFile2, Intersection };

// Raised when rows handed to a builder do not belong to one comparison.
extern const QString SLxZurediViveRowsMismatch;

// Replaces Merge by the rows of the primary side (Side1 for FromFile1 and Intersection,
// Side2 for FromFile2); Intersection then empties the text of every coloured row, keeping
// its number and colour. Side rows that do not stand row for row for one comparison (a
// side whose text was replaced since) raise ELxError and leave Merge untouched.
void BuildMergeRows(TMergeMode Mode, const TDiffLines &Side1, const TDiffLines &Side2,
                    TDiffLines &Merge);

// Copies text and number of rows Start .. Start+Length-1 of Source over the same rows of
// Merge; colours stay. A block outside either list, or lists of different lengths, raise
// ELxError before anything changes.
void MergeBlock(const TDiffLines &Source, int Start, int Length, TDiffLines &Merge);

// Writes the edited lines back over the block: as many rows as before, numbered on from
// the block's first number, with its colour; missing lines become empty rows, surplus lines
// are dropped. One update bracket. A block outside Merge raises ELxError before anything
// changes.
void RebuildBlock(TDiffLines &Merge, int Start, int Length, QStringList EditorLines);

// Client height of the block editor: room for every row of the block plus the editor's
// frame, but never taller than the merge view.
int EditorClientHeight(int FocusLength, int LineHeight, int MergeViewHeight);

// The merged text: the texts of the rows whose number is above 0, in row order.
QStringList MergedText(const TDiffLines &Merge);

// The bytes of a merged file: UTF-8 without signature, Break after every line. Break is
// the first line break of the file the merge starts from, so a merge of LF files stays LF;
// None (a text without breaks, or pasted) gives LF.
QByteArray MergedFileBytes(const QStringList &Lines, TLineBreak Break);
// The same bytes for the merged text of Merge, encoded from its rows without a string per
// line (MergedBytes.cpp).
QByteArray MergedFileBytes(const TDiffLines &Merge, TLineBreak Break);
