#include "MergeRows.h"

#include "DiffLines.h"
#include "LxError.h"

#include <algorithm>

void BuildMergeRows(TMergeMode Mode, const TDiffLines &Side1, const TDiffLines &Side2,
                    TDiffLines &Merge)
{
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
    for (int r = Start; r < Start + Length; ++r) {
        Merge.SetText(r, Source, r);
        Merge.SetLineNum(r, Source.LineNum(r));
    }
}

void RebuildBlock(TDiffLines &Merge, int Start, int Length, QStringList EditorLines)
{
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
            lines.append(Merge.Strings(r));
    return lines;
}

QByteArray MergedFileBytes(const QStringList &Lines, TLineBreak Break)
{
    if (Lines.isEmpty())
        return {};
    // One encoding pass over the whole text: per-line conversions into a growing array
    // cost several times more on big merges.
    const QString breakChars = LineBreakChars(Break);
    QString text = Lines.join(breakChars);
    text += breakChars;
    return text.toUtf8();
}
