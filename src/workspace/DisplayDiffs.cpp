#include "DisplayDiffs.h"

#include "Diff.h"
#include "DiffLines.h"
#include "LxError.h"


const QString SLxZurediViveChanges = QStringLiteral("  Changes: %d %s");
const QString SLxZurediViveApprox = QStringLiteral("Approx. %d%% complete");
const QString SLxZurediViveCaseIgnored = QStringLiteral("Case Ignored");
const QString SLxZurediViveBlanksIgnored = QStringLiteral("Blanks Ignored");
const QString SLxZurediViveScriptMismatch =
    QStringLiteral("The comparison does not fit the texts as they are now. Compare them again.");


namespace {

// The exact row count, so that a big text's rows are allocated once: every line of text 1
// has a row and each added line one more (opposite a filler); only differences, every line
// of every record has one.
int RowCount(const TDiff &Diff, qsizetype Lines1Count, bool ShowDiffOnly)
{
    qsizetype rows = ShowDiffOnly ? 0 : Lines1Count;
    for (const TChangeRec &rec : Diff.Changes())
        if (ShowDiffOnly || rec.Kind == ckAdd)
            rows += rec.Range;
    return int(rows);
}

// Walks the records as the layout does and checks every line it would read, so that a
// script computed for other texts is refused before any row changes. A script of these
// texts pairs the unchanged lines in order, so y is where that pairing stands, and the
// lines after the last record pair up to the end of both texts.
void CheckScriptFits(const std::vector<TChangeRec> &Changes, qsizetype Count1,
                     qsizetype Count2)
{
    qsizetype j = 0, k = 0;
    for (const TChangeRec &rec : Changes) {
        bool fits = rec.Range > 0 && rec.x >= j && rec.x <= Count1;
        if (fits) {
            k += rec.x - j;
            j = rec.x;
        }
        switch (rec.Kind) {
        case ckAdd:
            fits = fits && rec.y == k && k + rec.Range <= Count2;
            k += rec.Range;
            break;
        case ckModify:
            fits = fits && rec.y == k && j + rec.Range <= Count1 && k + rec.Range <= Count2;
            j += rec.Range;
            k += rec.Range;
            break;
        case ckDelete:
            fits = fits && j + rec.Range <= Count1;
            j += rec.Range;
            break;
        default:
            fits = false;
        }
        if (!fits)
            throw ELxError(SLxZurediViveScriptMismatch);
    }
    if (Count1 - j != Count2 - k)
        throw ELxError(SLxZurediViveScriptMismatch);
}

} // namespace

void DisplayDiffs(const TDiff &Diff, const TLineStore &Lines1, const TLineStore &Lines2,
                  bool ShowDiffOnly, TDiffLines &Left, TDiffLines &Right)
{
    CheckScriptFits(Diff.Changes(), Lines1.Count(), Lines2.Count());
    TDiffLinesUpdate leftUpdate(Left), rightUpdate(Right);
    Left.Clear();
    Right.Clear();
    const int rows = RowCount(Diff, Lines1.Count(), ShowDiffOnly);
    Left.Reserve(rows);
    Right.Reserve(rows);
    const QString filler;
    int j = 0, k = 0;
    for (const TChangeRec &rec : Diff.Changes()) {
        if (ShowDiffOnly) {
            k += rec.x - j;
        } else {
            for (; j < rec.x; ++j, ++k) {
                Left.AddLineInfo(Lines1, j, j + 1, 0);
                Right.AddLineInfo(Lines2, k, k + 1, 0);
            }
        }
        switch (rec.Kind) {
        case ckAdd:
            for (int t = k; t < k + rec.Range; ++t) {
                Left.AddLineInfo(filler, 0, 1);
                Right.AddLineInfo(Lines2, t, t + 1, 1);
            }
            j = rec.x;
            k = rec.y + rec.Range;
            break;
        case ckModify:
            for (int t = 0; t < rec.Range; ++t) {
                Left.AddLineInfo(Lines1, rec.x + t, rec.x + t + 1, 2);
                Right.AddLineInfo(Lines2, k + t, k + t + 1, 2);
            }
            j = rec.x + rec.Range;
            k = rec.y + rec.Range;
            break;
        case ckDelete:
            for (int t = rec.x; t < rec.x + rec.Range; ++t) {
                Left.AddLineInfo(Lines1, t, t + 1, 3);
                Right.AddLineInfo(filler, 0, 3);
            }
            j = rec.x + rec.Range;
            break;
        }
    }
    if (!ShowDiffOnly) {
        for (; j < Lines1.Count(); ++j, ++k) {
            Left.AddLineInfo(Lines1, j, j + 1, 0);
            Right.AddLineInfo(Lines2, k, k + 1, 0);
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
