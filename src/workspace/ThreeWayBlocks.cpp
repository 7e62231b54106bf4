#include "ThreeWayBlocks.h"

#include "DiffLines.h"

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

QStringList MergedLinesWithMarkers(const TDiffLines &Side1, const TDiffLines &Side2,
                                   const TDiffLines &Merge,
                                   const std::vector<TThreeWayBlock> &Conflicts,
                                   const std::vector<bool> &Resolved,
                                   const QString &LocalLabel, const QString &RemoteLabel)
{
    QStringList lines;
    const auto numbered = [&lines](const TDiffLines &rows, int start, int end) {
        for (int row = start; row < end; ++row)
            if (rows.LineNum(row) > 0)
                lines << rows.Strings(row);
    };
    int row = 0;
    for (std::size_t k = 0; k < Conflicts.size(); ++k) {
        if (Resolved[k])
            continue;
        const TThreeWayBlock &c = Conflicts[k];
        numbered(Merge, row, c.Start);
        lines << QStringLiteral("<<<<<<< ") + LocalLabel;
        numbered(Side1, c.Start, c.Start + c.Length);
        lines << QStringLiteral("=======");
        numbered(Side2, c.Start, c.Start + c.Length);
        lines << QStringLiteral(">>>>>>> ") + RemoteLabel;
        row = c.Start + c.Length;
    }
    numbered(Merge, row, Merge.Count());
    return lines;
}
