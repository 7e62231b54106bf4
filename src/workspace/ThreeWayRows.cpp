#include "ThreeWayRows.h"

#include "LxError.h"
#include "MergeRows.h"

#include <algorithm>

namespace {

TBlockOwner OwnerOf(TMergeRegionKind Kind)
{
    switch (Kind) {
    case TMergeRegionKind::Local: return TBlockOwner::Local;
    case TMergeRegionKind::Remote: return TBlockOwner::Remote;
    case TMergeRegionKind::Both: return TBlockOwner::Both;
    case TMergeRegionKind::Conflict:
    case TMergeRegionKind::Unchanged: break;
    }
    // Unchanged also ends here, but the layout gives such regions colour 0 and no block, so this
    // owner is never shown for them.
    return TBlockOwner::Conflict;
}

// Appends Height rows of one region to Rows: the region's lines of Store from Start, then
// fillers.
void AddRows(TDiffLines &Rows, const TLineStore &Store, int Start, int Count, int Height,
             int Color)
{
    // One shared empty string serves as the text of each filler row, so it has to outlive the rows
    // that refer to it.
    static const QString filler;
    for (int k = 0; k < Height; ++k) {
        if (k < Count)
            Rows.AddLineInfo(Store, Start + k, quint32(Start + k + 1), quint32(Color));
        else
            Rows.AddLineInfo(filler, 0, quint32(Color));
    }
}

// The rows of a region: its longest version, or room for both versions of a conflict.
int Height(const TMergeRegion &r)
{
    const int b = r.Count[mtBase], l = r.Count[mtLocal], m = r.Count[mtRemote];
    return r.Kind == TMergeRegionKind::Conflict ? std::max(b, l + m) : std::max({b, l, m});
}

} // namespace

int ThreeWayColor(TBlockOwner Owner)
{
    switch (Owner) {
    case TBlockOwner::Local: return csThreeWayLocal;
    case TBlockOwner::Remote: return csThreeWayRemote;
    case TBlockOwner::Both: return csThreeWayBoth;
    case TBlockOwner::Conflict: break;
    }
    return csThreeWayConflict;
}

bool TakeBothFits(const TThreeWayBlock &Block)
{
    return Block.LocalLines + Block.RemoteLines <= Block.Length;
}

TThreeWayRows LayOutThreeWay(const TLineStore &Base, const TLineStore &Local,
                             const TLineStore &Remote, const std::vector<TMergeRegion> &Regions)
{
    TThreeWayRows out;
    qsizetype total = 0;
    for (const TMergeRegion &r : Regions)
        total += Height(r);
    for (TDiffLines *rows : {&out.Local, &out.Remote, &out.Merge, &out.Base})
        rows->Reserve(int(total));
    int row = 0;
    for (const TMergeRegion &r : Regions) {
        const int b = r.Count[mtBase], l = r.Count[mtLocal], m = r.Count[mtRemote];
        const bool unchanged = r.Kind == TMergeRegionKind::Unchanged;
        const TBlockOwner owner = OwnerOf(r.Kind);
        const int color = unchanged ? 0 : ThreeWayColor(owner);
        const int height = Height(r);
        AddRows(out.Local, Local, r.Start[mtLocal], l, height, color);
        AddRows(out.Remote, Remote, r.Start[mtRemote], m, height, color);
        AddRows(out.Base, Base, r.Start[mtBase], b, height, color);
        if (r.Kind == TMergeRegionKind::Remote)
            AddRows(out.Merge, Remote, r.Start[mtRemote], m, height, color);
        else
            AddRows(out.Merge, Local, r.Start[mtLocal], l, height, color);
        if (!unchanged && height > 0) {
            std::vector<TThreeWayBlock> &blocks = out.Blocks;
            // Rows of one colour next to each other are one block to the views' focus.
            if (!blocks.empty() && blocks.back().Owner == owner &&
                blocks.back().Start + blocks.back().Length == row) {
                blocks.back().Length += height;
                blocks.back().LocalLines += l;
                blocks.back().RemoteLines += m;
            } else {
                blocks.push_back({row, height, owner, l, m});
            }
        }
        row += height;
    }
    return out;
}

QStringList BlockLines(const TDiffLines &Merge, int Start, int Length)
{
    QStringList lines;
    for (int r = Start; r < Start + Length && r < Merge.Count(); ++r)
        if (Merge.LineNum(r) > 0)
            lines << Merge.Text(r).ToString();
    return lines;
}

void RebuildThreeWayBlock(TDiffLines &Merge, int Start, int Length, const QStringList &Lines)
{
    if (Start < 0 || Length < 0 || qsizetype(Start) + Length > Merge.Count())
        throw ELxError(SLxZurediViveRowsMismatch);
    // Fillers above carry no number, so the search climbs past them; a block with no line above it
    // starts at 1.
    int number = 1;
    for (int r = Start - 1; r >= 0; --r)
        if (Merge.LineNum(r) > 0) {
            number = Merge.LineNum(r) + 1;
            break;
        }
    TDiffLinesUpdate update(Merge);
    for (int k = 0; k < Length; ++k) {
        const bool line = k < Lines.size();
        Merge.SetString(Start + k, line ? Lines[k] : QString());
        Merge.SetLineNum(Start + k, line ? quint32(number + k) : 0);
    }
}

void TakeBoth(const TDiffLines &First, const TDiffLines &Second, const TThreeWayBlock &Block,
              TDiffLines &Merge)
{
    const int start = Block.Start, length = Block.Length;
    if (First.Count() != Merge.Count() || Second.Count() != Merge.Count() || start < 0 ||
        length < 0 || qsizetype(start) + length > Merge.Count())
        throw ELxError(SLxZurediViveRowsMismatch);
    // Collected as (side, row) pairs first, so that the fit is checked before Merge is touched.
    std::vector<std::pair<const TDiffLines *, int>> lines;
    for (const TDiffLines *side : {&First, &Second})
        for (int r = start; r < start + length; ++r)
            if (side->LineNum(r) > 0)
                lines.emplace_back(side, r);
    if (qsizetype(lines.size()) > length)
        throw ELxError(SLxZurediViveRowsMismatch);
    TDiffLinesUpdate update(Merge);
    for (int k = 0; k < length; ++k) {
        const int row = start + k;
        if (k < int(lines.size())) {
            const auto &[side, from] = lines[std::size_t(k)];
            Merge.SetText(row, *side, from);
            // The line keeps its number from its own text, so Merge may repeat or skip numbers
            // here, unlike after RebuildThreeWayBlock, which counts on.
            Merge.SetLineNum(row, quint32(side->LineNum(from)));
        } else {
            Merge.SetString(row, QString());
            Merge.SetLineNum(row, 0);
        }
    }
}
