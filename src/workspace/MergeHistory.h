// The merge steps taken since the merge began, to take back and redo: taking a block over
// from a side and editing a block by hand, one step each. A step is the rows it rewrote, as
// they were before and after, plus the focus blocks of the three views around it. A step
// may make a block higher or lower (lines typed beyond its rows); then the lists that stand
// row for row with the merge rows (the sides, the base) gained or lost filler rows in the
// same step, and their rows of the block are kept too.
#pragma once

#include "DiffLines.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A view's focus block: Length rows from Start; Length 0 for none.
struct TFocusBlock
{
    int Start = 0;
    int Length = 0;

    friend bool operator==(const TFocusBlock &, const TFocusBlock &) = default;
};
// The focus blocks of side 1, side 2 and the merge view, in that order.
using TMergeFocus = std::array<TFocusBlock, 3>;

// Rows Start .. Start + Count() - 1 of the merge rows: texts and packed words. The texts
// are views that share the merge rows' characters and the line stores they view, so rows
// put back are again the lines of their file (and are saved with those lines' own breaks),
// a step costs 20 bytes a row however long its lines, and putting it back copies nothing.
struct TMergeRowsSnapshot
{
    int Start = 0;
    TDiffLines Rows;
    int Count() const { return Rows.Count(); }
};

struct TMergeStep
{
    TMergeRowsSnapshot Before, After;
    // The same rows of the lists standing row for row with the merge rows, when the step
    // changed how many there are.
    std::vector<TMergeRowsSnapshot> OthersBefore, OthersAfter;
    TMergeFocus FocusBefore, FocusAfter;
    std::uint64_t Id = 0;
};

class TMergeHistory
{
public:
    // Forgets every step: the merge begins or ends.
    void Clear();
    bool CanUndo() const { return fDone > 0; }
    bool CanRedo() const { return fDone < fSteps.size(); }
    // Identifies the merge rows' state: 0 at the start of the merge, else the id of the
    // latest step in effect. Ids are never reused within a merge, so an equal state means
    // the same rows.
    std::uint64_t State() const { return fDone > 0 ? fSteps[fDone - 1].Id : 0; }
    // The steps in effect, oldest first.
    std::span<const TMergeStep> InEffect() const { return {fSteps.data(), fDone}; }

    // Records a step over rows Start .. Start + Length - 1 of Merge: call Begin before the
    // rows change and End after. The steps that were undone are dropped. Others are lists
    // that stand row for row with Merge; with NewLength (the rows the block has after the
    // step, -1: Length) Merge and each of Others hold NewLength rows from Start afterwards.
    // Prerequisites: the rows exist.
    void Begin(const TDiffLines &Merge, int Start, int Length, const TMergeFocus &Focus,
               const std::vector<TDiffLines *> &Others = {});
    void End(const TDiffLines &Merge, const TMergeFocus &Focus, int NewLength = -1,
             const std::vector<TDiffLines *> &Others = {});

    // The latest step in effect went on (typing on in one line): its rows after it are taken
    // again from Merge, and it gets a new id. Prerequisites: CanUndo; the rows kept their count.
    void AmendLast(const TDiffLines &Merge, const TMergeFocus &Focus);

    // Puts the rows back as they were before the latest step in effect (Undo) or after the
    // step undone last (Redo), in one update bracket; returns that step, whose focus blocks
    // the caller restores, or null when there is none. Others as given to Begin.
    const TMergeStep *Undo(TDiffLines &Merge, const std::vector<TDiffLines *> &Others = {});
    const TMergeStep *Redo(TDiffLines &Merge, const std::vector<TDiffLines *> &Others = {});

private:
    std::vector<TMergeStep> fSteps;
    std::size_t fDone = 0; // steps in effect: fSteps[0 .. fDone - 1]
    std::uint64_t fLastId = 0;
    TMergeStep fPending;
};
