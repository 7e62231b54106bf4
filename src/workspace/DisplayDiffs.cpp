#include "DisplayDiffs.h"

#include "Diff.h"
#include "DiffLines.h"

#include <algorithm>

const QString SLxZurediViveChanges = QStringLiteral("  Changes: %d %s");
const QString SLxZurediViveApprox = QStringLiteral("Approx. %d%% complete");
const QString SLxZurediViveCaseIgnored = QStringLiteral("Case Ignored");
const QString SLxZurediViveBlanksIgnored = QStringLiteral("Blanks Ignored");


void DisplayDiffs(const TDiff &Diff, const QStringList &Lines1, const QStringList &Lines2,
                  bool ShowDiffOnly, TDiffLines &Left, TDiffLines &Right)
{
    TDiffLinesUpdate leftUpdate(Left), rightUpdate(Right);
    Left.Clear();
    Right.Clear();
    const int rows = ShowDiffOnly ? 0 : int(std::max(Lines1.size(), Lines2.size()));
    Left.Reserve(rows);
    Right.Reserve(rows);
    const QString filler;
    int j = 0, k = 0;
    for (const TChangeRec &rec : Diff.Changes()) {
        if (ShowDiffOnly) {
            k += rec.x - j;
        } else {
            for (; j < rec.x; ++j, ++k) {
                Left.AddLineInfo(Lines1[j], j + 1, 0);
                Right.AddLineInfo(Lines2[k], k + 1, 0);
            }
        }
        switch (rec.Kind) {
        case ckAdd:
            for (int t = k; t < k + rec.Range; ++t) {
                Left.AddLineInfo(filler, 0, 1);
                Right.AddLineInfo(Lines2[t], t + 1, 1);
            }
            j = rec.x;
            k = rec.y + rec.Range;
            break;
        case ckModify:
            for (int t = 0; t < rec.Range; ++t) {
                Left.AddLineInfo(Lines1[rec.x + t], rec.x + t + 1, 2);
                Right.AddLineInfo(Lines2[k + t], k + t + 1, 2);
            }
            j = rec.x + rec.Range;
            k = rec.y + rec.Range;
            break;
        case ckDelete:
            for (int t = rec.x; t < rec.x + rec.Range; ++t) {
                Left.AddLineInfo(Lines1[t], t + 1, 3);
                Right.AddLineInfo(filler, 0, 3);
            }
            j = rec.x + rec.Range;
            break;
        }
    }
    if (!ShowDiffOnly) {
        for (; j < Lines1.size(); ++j, ++k) {
            Left.AddLineInfo(Lines1[j], j + 1, 0);
            Right.AddLineInfo(Lines2[k], k + 1, 0);
        }
    }
}

QString CompareOptionText(bool IgnoreCase, bool IgnoreBlanks)
{
    QString text;
    if (IgnoreCase)
        text = SLxZurediViveCaseIgnored;
    if (IgnoreBlanks)
        text = text.isEmpty() ? SLxZurediViveBlanksIgnored
                              : text + QStringLiteral(", ") + SLxZurediViveBlanksIgnored;
    if (!text.isEmpty())
        text = QStringLiteral("  (") + text + QStringLiteral(")");
    return text;
}

QString ChangesText(int Count, const QString &OptionText)
{
    return QStringLiteral("  Changes: %1 %2").arg(Count).arg(OptionText);
}

QString ApproxText(int Percent)
{
    return QStringLiteral("Approx. %1% complete").arg(Percent);
}
