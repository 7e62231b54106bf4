#include "DisplayDiffs.h"

#include "Diff.h"
#include "DiffLines.h"
#include "LxError.h"

#include <exception>
#include <thread>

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

// From this many rows the two lists are filled at once, one on a thread of its own.
constexpr int csParallelFrom = 100'000;

// The rows of one side (Left: text 1's), as the records lay them out.
void FillSide(const std::vector<TChangeRec> &Changes, const TLineStore &Lines1,
              const TLineStore &Lines2, bool ShowDiffOnly, int Rows, bool Left, TDiffLines &Out)
{
    Out.Clear();
    Out.Reserve(Rows);
    const QString filler;
    // A pair of lines: j of text 1, k of text 2, with their colour.
    const auto pair = [&](qsizetype j, qsizetype k, quint32 colour) {
        if (Left)
            Out.AddLineInfo(Lines1, j, quint32(j + 1), colour);
        else
            Out.AddLineInfo(Lines2, k, quint32(k + 1), colour);
    };
    int j = 0, k = 0;
    for (const TChangeRec &rec : Changes) {
        if (ShowDiffOnly) {
            k += rec.x - j;
        } else {
            for (; j < rec.x; ++j, ++k)
                pair(j, k, 0);
        }
        switch (rec.Kind) {
        case ckAdd:
            for (int t = k; t < k + rec.Range; ++t) {
                if (Left)
                    Out.AddLineInfo(filler, 0, 1);
                else
                    Out.AddLineInfo(Lines2, t, t + 1, 1);
            }
            j = rec.x;
            k = rec.y + rec.Range;
            break;
        case ckModify:
            for (int t = 0; t < rec.Range; ++t)
                pair(rec.x + t, k + t, 2);
            j = rec.x + rec.Range;
            k = rec.y + rec.Range;
            break;
        case ckDelete:
            for (int t = rec.x; t < rec.x + rec.Range; ++t) {
                if (Left)
                    Out.AddLineInfo(Lines1, t, t + 1, 3);
                else
                    Out.AddLineInfo(filler, 0, 3);
            }
            j = rec.x + rec.Range;
            break;
        }
    }
    if (!ShowDiffOnly) {
        for (; j < Lines1.Count(); ++j, ++k)
            pair(j, k, 0);
    }
}

} // namespace

void DisplayDiffs(const TDiff &Diff, const TLineStore &Lines1, const TLineStore &Lines2,
                  bool ShowDiffOnly, TDiffLines &Left, TDiffLines &Right)
{
    CheckScriptFits(Diff.Changes(), Lines1.Count(), Lines2.Count());
    TDiffLinesUpdate leftUpdate(Left), rightUpdate(Right);
    const int rows = RowCount(Diff, Lines1.Count(), ShowDiffOnly);
    const auto fill = [&](bool left) {
        FillSide(Diff.Changes(), Lines1, Lines2, ShowDiffOnly, rows, left, left ? Left : Right);
    };
    if (rows < csParallelFrom) {
        fill(true);
        fill(false);
        return;
    }
    // The two lists share nothing but the stores, which are only read.
    std::exception_ptr failure;
    {
        std::jthread left([&] {
            try {
                fill(true);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        fill(false);
    }
    if (failure)
        std::rethrow_exception(failure);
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
