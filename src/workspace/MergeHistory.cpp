#include "MergeHistory.h"

#include "DiffLines.h"
#include "LxAssert.h"

namespace {

TMergeRowsSnapshot Snapshot(const TDiffLines &Merge, int Start, int Length)
{
    TMergeRowsSnapshot S;
    S.Start = Start;
    S.Rows = Merge.Rows(Start, Length);
    return S;
}

void Restore(TDiffLines &Merge, const TMergeRowsSnapshot &S)
{
    // Merge steps never change the count of merge rows, and merge mode ends before
    // anything else could.
    LX_ASSERT(S.Start + S.Count() <= Merge.Count());
    // The rows' own views go back: no text is owned again, so taking a step back and forth
    // any number of times keeps the memory where it was.
    Merge.SetRows(S.Start, S.Rows, 0, S.Count(), true);
}

} // namespace

void TMergeHistory::Clear()
{
    fSteps.clear();
    fDone = 0;
}

void TMergeHistory::Begin(const TDiffLines &Merge, int Start, int Length,
                          const TMergeFocus &Focus)
{
    fPending = TMergeStep();
    fPending.Before = Snapshot(Merge, Start, Length);
    fPending.FocusBefore = Focus;
}

void TMergeHistory::End(const TDiffLines &Merge, const TMergeFocus &Focus)
{
    const TMergeRowsSnapshot &Before = fPending.Before;
    fPending.After = Snapshot(Merge, Before.Start, Before.Count());
    fPending.FocusAfter = Focus;
    fPending.Id = ++fLastId;
    fSteps.resize(fDone);
    fSteps.push_back(std::move(fPending));
    fDone = fSteps.size();
    fPending = TMergeStep();
}

const TMergeStep *TMergeHistory::Undo(TDiffLines &Merge)
{
    if (!CanUndo())
        return nullptr;
    const TMergeStep &Step = fSteps[fDone - 1];
    Restore(Merge, Step.Before);
    --fDone;
    return &Step;
}

const TMergeStep *TMergeHistory::Redo(TDiffLines &Merge)
{
    if (!CanRedo())
        return nullptr;
    const TMergeStep &Step = fSteps[fDone];
    Restore(Merge, Step.After);
    ++fDone;
    return &Step;
}
