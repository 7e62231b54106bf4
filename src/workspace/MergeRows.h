// The merge view's rows: starting a merge from a side or from the lines both share, taking
// a block over from a side, rebuilding a block after a hand edit, and the merged text.
// Row r of the merge rows always stands for row r of both side views.
#pragma once

#include "LineStore.h"
#include "LxError.h"
#include "TextFormat.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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

// How a merged text is written: as the file the merge starts from was read.
struct TMergeTarget
{
    // The lines of the file the merge starts from, as read (empty for a pasted text).
    TLineStore Start;
    // The encoding to write (with its signature, if it has one): the start file's own, or
    // UTF-8 when the user chose it.
    TTextCoding Coding = TTextCoding::Utf8;
    // The break of lines from elsewhere when the start file has none (a pasted text).
    TLineBreak DefaultBreak = TLineBreak::LF;
    // The texts other lines may come from: a merged text that ends with the last line of
    // one of them ends as that line ended, with or without a break.
    std::vector<TLineStore> Others;
    // A side holds a binary file, where a line break is bytes like the others: a line
    // taken from another text keeps the break it had there, and is written in that text's
    // encoding (OtherCodings[k] for Others[k], where given), so taking it takes its bytes;
    // a line of the start file stays in StartCoding, the encoding it was read with, even
    // when typed lines go out in another Coding.
    bool Binary = false;
    std::vector<TTextCoding> OtherCodings;
    TTextCoding StartCoding = TTextCoding::Utf8;
};

// How a merge that starts from Start and takes lines over from Other is written; every
// save of a merge builds its target here, in the window or without one, so that the same
// merge always gives the same bytes. A format is how the text's file was read, none for a
// pasted text: the merge of a pasted start is written as new lines (UTF-8, LF). The merge
// is binary when either file is.
TMergeTarget MergeTargetFor(const TLineStore &Start, const std::optional<TTextFormat> &StartFormat,
                            const TLineStore &Other,
                            const std::optional<TTextFormat> &OtherFormat);

// Raised when the merged text holds characters the target encoding cannot store.
class ECannotEncode : public ELxError
{
public:
    explicit ECannotEncode(TTextCoding Coding);
    TTextCoding Coding() const { return fCoding; }

private:
    TTextCoding fCoding;
};

// The bytes of the merged file, from the rows whose number is above 0: Target's signature,
// then each line of the start file (the very row text of its line, by its number) with the
// break that ended it there; every other line with the start file's first break (LF when it
// has none), or, when Target is Binary, a line of another text with its own break and
// encoding there. The last line gets no break when it had none where it came from (a typed
// line: when the start file's last line had none). So a merge that takes nothing gives the
// start file's bytes exactly. Throws ECannotEncode, before anything is written, when a
// character cannot be stored in Target.Coding; nothing is ever replaced.
QByteArray MergedFileBytes(const TDiffLines &Merge, const TMergeTarget &Target);
// UTF-8 without signature, Break after every line (LF for None): a merge without a file
// of its own.
QByteArray MergedFileBytes(const TDiffLines &Merge, TLineBreak Break);
QByteArray MergedFileBytes(const QStringList &Lines, TLineBreak Break);
