#include "MergeHistory.h"

#include "DiffLines.h"
#include "LxAssert.h"

namespace {

TMergeRowsSnapshot Snapshot(const TDiffLines &Merge, int Start, int Length)
{
    TMergeRowsSnapshot S;
    S.Start = Start;
    S.Rows.Reserve(Length);
    for (int R = Start; R < Start + Length; ++R) {
        const int I = S.Rows.AddLineInfo(QString(), 0, 0);
        S.Rows.SetText(I, Merge, R);
        S.Rows.SetWord(I, Merge.Word(R));
    }
    return S;
}

void Restore(TDiffLines &Merge, const TMergeRowsSnapshot &S)
{
    // Merge steps never change the count of merge rows, and merge mode ends before
    // anything else could.
    LX_ASSERT(S.Start + S.Count() <= Merge.Count());
    TDiffLinesUpdate Bracket(Merge);
    for (int I = 0; I < S.Count(); ++I) {
        Merge.SetText(S.Start + I, S.Rows, I);
        Merge.SetWord(S.Start + I, S.Rows.Word(I));
    }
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
