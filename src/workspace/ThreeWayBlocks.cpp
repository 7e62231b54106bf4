#include "ThreeWayBlocks.h"

#include "DiffLines.h"
#include "TextEncode.h"

std::vector<bool> ResolvedConflicts(const std::vector<TThreeWayBlock> &Conflicts,
                                    std::span<const TMergeStep> Steps)
{
    std::vector<bool> resolved(Conflicts.size(), false);
    for (const TMergeStep &step : Steps) {
        const int start = step.Before.Start;
        const int end = start + step.Before.Count();
        for (std::size_t k = 0; k < Conflicts.size(); ++k)
            if (start < Conflicts[k].Start + Conflicts[k].Length && Conflicts[k].Start < end)
                resolved[k] = true;
    }
    return resolved;
}

namespace {

// The colour of marker rows: no view shows these rows, and no row of a view has it.
constexpr int csMarkerColor = 15;

// A row of the merged text to be: a run of lines of one list, or a marker line.
struct TPiece {
    const TDiffLines *Rows = nullptr; // null: Marker
    int Start = 0;
    int Count = 0;
    QString Marker;
};

// The numbered rows Start .. End-1 of Rows as runs.
void AddLines(std::vector<TPiece> &Pieces, const TDiffLines &Rows, int Start, int End)
{
    for (int row = Start; row < End;) {
        while (row < End && Rows.LineNum(row) == 0)
            ++row;
        const int run = row;
        while (row < End && Rows.LineNum(row) > 0)
            ++row;
        if (row > run)
            Pieces.push_back({&Rows, run, row - run, QString()});
    }
}

} // namespace

TDiffLines MergeRowsWithMarkers(const TDiffLines &Side1, const TDiffLines &Side2,
                                const TDiffLines &Merge,
                                const std::vector<TThreeWayBlock> &Conflicts,
                                const std::vector<bool> &Resolved, const QString &LocalLabel,
                                const QString &RemoteLabel)
{
    std::vector<TPiece> pieces;
    const auto marker = [&pieces](const QString &text) {
        pieces.push_back({nullptr, 0, 1, text});
    };
    int row = 0;
    for (std::size_t k = 0; k < Conflicts.size(); ++k) {
        if (Resolved[k])
            continue;
        const TThreeWayBlock &c = Conflicts[k];
        AddLines(pieces, Merge, row, c.Start);
        marker(QStringLiteral("<<<<<<< ") + LocalLabel);
        AddLines(pieces, Side1, c.Start, c.Start + c.Length);
        marker(QStringLiteral("======="));
        AddLines(pieces, Side2, c.Start, c.Start + c.Length);
        marker(QStringLiteral(">>>>>>> ") + RemoteLabel);
        row = c.Start + c.Length;
    }
    AddLines(pieces, Merge, row, Merge.Count());

    TDiffLines out;
    qsizetype total = 0;
    for (const TPiece &p : pieces)
        total += p.Count;
    out.Reserve(int(total));
    // A marker is numbered as a line (only numbered rows are written) that no text has.
    for (qsizetype k = 0; k < total; ++k)
        out.AddLineInfo(QString(), 1, csMarkerColor);
    TDiffLinesUpdate update(out);
    int at = 0;
    for (const TPiece &p : pieces) {
        if (p.Rows)
            out.SetRows(at, *p.Rows, p.Start, p.Count, true);
        else
            out.SetString(at, p.Marker);
        at += p.Count;
    }
    return out;
}

QByteArray MergedBytesWithMarkers(const TDiffLines &Rows, const TMergeTarget &Target)
{
    QByteArray bytes = MergedFileBytes(Rows, Target);
    const int last = Rows.Count() - 1;
    if (last < 0 || Rows.ColorIndex(last) != csMarkerColor)
        return bytes;
    // The break MergedFileBytes gives lines from elsewhere.
    TLineBreak first = Target.Start.FirstBreak();
    if (first == TLineBreak::None)
        first = Target.DefaultBreak == TLineBreak::None ? TLineBreak::LF : Target.DefaultBreak;
    const QByteArray brk = BreakBytes(first, Target.Coding);
    if (!bytes.endsWith(brk))
        bytes += brk;
    return bytes;
}
