// The rows of a three-way merge: LOCAL in side 1, REMOTE in side 2, the merged text and the
// base, laid out from the merge's regions so that all four stand row for row. Each region
// is one block of rows, coloured by who changed it; a block is padded with filler rows to
// its longest version, and a conflict to room for both versions, so taking both never
// needs more rows than the block has.
#pragma once

#include "DiffLines.h"
#include "Merge3.h"
#include "ThreeWayBlocks.h"

#include <vector>

// Colour indexes of three-way rows (unchanged rows keep 0). They lie above the two-way
// ones, so a row never passes for an added, modified or deleted line.
constexpr int csThreeWayLocal = 4;    // changed by LOCAL only
constexpr int csThreeWayRemote = 5;   // changed by REMOTE only
constexpr int csThreeWayBoth = 6;     // changed alike by both
constexpr int csThreeWayConflict = 7; // changed differently by both
// The merged rows of a conflict once a step resolved it, by what the step put there: so a
// resolved conflict never looks like one still open. The sides keep csThreeWayConflict.
// The first three follow the line colours as 4, 5 and 6 do (csThreeWayLocal + 4 and on).
constexpr int csThreeWayTookLocal = 8;
constexpr int csThreeWayTookRemote = 9;
constexpr int csThreeWayTookBoth = 10; // both versions, in either order
constexpr int csThreeWayTookBase = 11;
constexpr int csThreeWayEdited = 12; // typed or edited by hand

struct TThreeWayRows {
    TDiffLines Local, Remote, Merge, Base;
    // Every block that is not unchanged, in row order.
    std::vector<TThreeWayBlock> Blocks;
};

// Lays the regions out over the three texts; rows view the stores' lines (nothing is
// copied), numbered by their line in their own text. The merge rows hold LOCAL's lines
// except where only REMOTE changed; an unresolved conflict shows LOCAL's version.
// Neighbouring regions of one kind form one block (taking over either is the same as
// taking over both). Prerequisites: Regions were made from these three texts.
TThreeWayRows LayOutThreeWay(const TLineStore &Base, const TLineStore &Local,
                             const TLineStore &Remote, const std::vector<TMergeRegion> &Regions);

// The colour index of a block owner's rows.
int ThreeWayColor(TBlockOwner Owner);

// Whether both versions of Block fit into its rows.
bool TakeBothFits(const TThreeWayBlock &Block);

// The lines of rows Start .. Start+Length-1 of Merge, fillers left out: what the block
// editor shows of a three-way block.
QStringList BlockLines(const TDiffLines &Merge, int Start, int Length);

// Writes edited lines over a three-way block of the merge rows: the lines first, numbered
// on from the last line above the block, filler rows after them, so a block padded with
// fillers never gains empty lines nobody typed. Lines beyond the block's rows are dropped,
// as in any block edit. One update bracket; a block outside Merge raises ELxError before
// anything changes.
void RebuildThreeWayBlock(TDiffLines &Merge, int Start, int Length, const QStringList &Lines);

// Rewrites the merge rows of Block with the lines of First's rows of the block, then those
// of Second's, filler rows after them; colours stay. Rows that do not stand row for row,
// or a block whose versions do not fit, raise ELxError before anything changes.
void TakeBoth(const TDiffLines &First, const TDiffLines &Second, const TThreeWayBlock &Block,
              TDiffLines &Merge);
