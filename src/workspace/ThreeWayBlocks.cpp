#include "ThreeWayBlocks.h"

#include "DiffLines.h"

#include <algorithm>

namespace {

// The region holding line Line of text t: regions cover each text in order, and those
// with no line of t stand before the one that starts where they do.
const TMergeRegion &RegionOf(const std::vector<TMergeRegion> &Regions, int t, int Line)
{
    const auto after = std::upper_bound(
        Regions.begin(), Regions.end(), Line,
        [t](int line, const TMergeRegion &r) { return line < r.Start[t]; });
    return *(after - 1);
}

TBlockOwner OwnerOf(const TDiffLines &Side1, const TDiffLines &Side2,
                    const std::vector<TMergeRegion> &Regions, int Start, int End)
{
    bool remote = false, other = false;
    for (int row = Start; row < End; ++row) {
        const std::pair<const TDiffLines *, int> sides[] = {{&Side1, mtLocal},
                                                            {&Side2, mtRemote}};
        for (const auto &[rows, t] : sides) {
            const int number = rows->LineNum(row);
            if (number == 0)
                continue; // a filler row
            const TMergeRegionKind kind = RegionOf(Regions, t, number - 1).Kind;
            if (kind == TMergeRegionKind::Conflict)
                return TBlockOwner::Conflict;
            (kind == TMergeRegionKind::Remote ? remote : other) = true;
        }
    }
    if (remote && other)
        return TBlockOwner::Conflict;
    return remote ? TBlockOwner::Remote : TBlockOwner::Local;
}

} // namespace

std::vector<TThreeWayBlock> ThreeWayBlocks(const TDiffLines &Side1, const TDiffLines &Side2,
                                           const std::vector<TMergeRegion> &Regions)
{
    std::vector<TThreeWayBlock> blocks;
    if (Regions.empty())
        return blocks;
    const int rows = std::min(Side1.Count(), Side2.Count());
    for (int row = 0; row < rows;) {
        if (Side1.ColorIndex(row) == 0) {
            ++row;
            continue;
        }
        const int start = row;
        while (row < rows && Side1.ColorIndex(row) != 0)
            ++row;
        blocks.push_back({start, row - start, OwnerOf(Side1, Side2, Regions, start, row)});
    }
    return blocks;
}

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
