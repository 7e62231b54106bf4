#include "MergeRows.h"

#include "DiffLines.h"
#include "LxError.h"

#include <algorithm>

const QString SLxZurediViveRowsMismatch = QStringLiteral(
    "The rows of the two sides do not belong to one comparison. Compare the texts again.");

namespace {

// Rows laid out from one script: as many on each side, the same colour row for row, and
// a line number exactly where the row holds a line of that side (fillers stand opposite
// added and deleted lines).
bool RowsCorrespond(const TDiffLines &Side1, const TDiffLines &Side2)
{
    if (Side1.Count() != Side2.Count())
        return false;
    for (int r = 0; r < Side1.Count(); ++r) {
        const quint32 w1 = Side1.Word(r), w2 = Side2.Word(r);
        const quint32 c = w1 >> DIFF_COLOR_SHIFT;
        const bool line1 = (w1 & DIFF_NUM_MASK) != 0, line2 = (w2 & DIFF_NUM_MASK) != 0;
        if (c != w2 >> DIFF_COLOR_SHIFT || c > 3 || line1 != (c != 1) || line2 != (c != 3))
            return false;
    }
    return true;
}

// The block lies within both lists, which stand row for row for the same rows.
void CheckBlock(const TDiffLines &Source, int Start, int Length, const TDiffLines &Merge)
{
    if (Source.Count() != Merge.Count() || Start < 0 || Length < 0 ||
        qsizetype(Start) + Length > Merge.Count())
        throw ELxError(SLxZurediViveRowsMismatch);
}

} // namespace

void BuildMergeRows(TMergeMode Mode, const TDiffLines &Side1, const TDiffLines &Side2,
                    TDiffLines &Merge)
{
    if (!RowsCorrespond(Side1, Side2))
        throw ELxError(SLxZurediViveRowsMismatch);
    Merge.Assign(Mode == TMergeMode::FromFile2 ? Side2 : Side1);
    if (Mode != TMergeMode::Intersection)
        return;
    TDiffLinesUpdate update(Merge);
    for (int r = 0; r < Merge.Count(); ++r)
        if (Merge.ColorIndex(r) != 0)
            Merge.SetString(r, QString());
}

void MergeBlock(const TDiffLines &Source, int Start, int Length, TDiffLines &Merge)
{
    CheckBlock(Source, Start, Length, Merge);
    // One pass and one notification however big the block: the views share the side's
    // line store, and each row's colour stays.
    Merge.SetRows(Start, Source, Start, Length, false);
}

void RebuildBlock(TDiffLines &Merge, int Start, int Length, QStringList EditorLines)
{
    // Checked first: a block reaching past the end would be half deleted before the error.
    CheckBlock(Merge, Start, Length, Merge);
    if (Length == 0)
        return;
    const int oldLineNum = Merge.LineNum(Start);
    const int oldClrIdx = Merge.ColorIndex(Start);
    TDiffLinesUpdate update(Merge);
    while (EditorLines.size() < Length)
        EditorLines.append(QString());
    for (int i = 0; i < Length; ++i)
        Merge.Delete(Start);
    for (int i = Length - 1; i >= 0; --i)
        Merge.InsertLineInfo(Start, EditorLines[i], oldLineNum + i, oldClrIdx);
}

int EditorClientHeight(int FocusLength, int LineHeight, int MergeViewHeight)
{
    return std::min(FocusLength * (LineHeight + 1) + 65, MergeViewHeight);
}

QStringList MergedText(const TDiffLines &Merge)
{
    QStringList lines;
    for (int r = 0; r < Merge.Count(); ++r)
        if (Merge.LineNum(r) > 0)
            lines.append(Merge.Text(r).ToString());
    return lines;
}

QByteArray MergedFileBytes(const QStringList &Lines, TLineBreak Break)
{
    TDiffLines rows;
    for (int i = 0; i < Lines.size(); ++i)
        rows.AddLineInfo(Lines[i], quint32(i + 1), 0);
    return MergedFileBytes(rows, Break);
}

TMergeTarget MergeTargetFor(const TLineStore &Start, const std::optional<TTextFormat> &StartFormat,
                            const TLineStore &Other, const std::optional<TTextFormat> &OtherFormat)
{
    TMergeTarget target;
    if (StartFormat) {
        target.Start = Start;
        target.Coding = StartFormat->Coding;
    }
    target.StartCoding = target.Coding;
    target.Others = {Other};
    target.OtherCodings = {OtherFormat ? OtherFormat->Coding : TTextCoding::Utf8};
    target.Binary = (StartFormat && StartFormat->Binary) || (OtherFormat && OtherFormat->Binary);
    return target;
}
