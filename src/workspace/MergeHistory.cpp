/*
 * Records merge steps as snapshots of the rows before and after, and replays them in either
 * direction. Begin fills a pending step before the caller changes the rows, and End completes it
 * and appends it. fDone splits the list into steps in effect and undone ones, so Undo and Redo
 * only restore rows and move that border. Steps are taken back strictly in reverse order, which is
 * why the row positions in a snapshot still hold when it is put back.
 */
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

// Rows From stand where S is to stand again.
void Restore(TDiffLines &Merge, const TMergeRowsSnapshot &From, const TMergeRowsSnapshot &S)
{
    // From gives only the number of rows to replace. Undoing a step that grew a block from 3 rows
    // to 5 replaces 5 rows by the 3 of S.
    LX_ASSERT(S.Start + From.Count() <= Merge.Count());
    // The rows' own views go back: no text is owned again, so taking a step back and forth
    // any number of times keeps the memory where it was.
    if (From.Count() == S.Count())
        Merge.SetRows(S.Start, S.Rows, 0, S.Count(), true);
    else
        Merge.ReplaceRows(S.Start, From.Count(), S.Rows, 0, S.Count());
}

void RestoreOthers(const std::vector<TDiffLines *> &Others,
                   const std::vector<TMergeRowsSnapshot> &From,
                   const std::vector<TMergeRowsSnapshot> &To)
{
    // A step that kept its row count has no snapshots of the other lists, so nothing is done for
    // it.
    for (std::size_t k = 0; k < Others.size() && k < From.size() && k < To.size(); ++k)
        Restore(*Others[k], From[k], To[k]);
}

} // namespace

void TMergeHistory::Clear()
{
    // fLastId is not reset, so ids go on rising from one merge to the next.
    fSteps.clear();
    fDone = 0;
}

void TMergeHistory::Begin(const TDiffLines &Merge, int Start, int Length,
                          const TMergeFocus &Focus, const std::vector<TDiffLines *> &Others)
{
    // Only fPending changes here: if the caller's change throws before End, the history and its
    // undone steps remain as they were.
    fPending = TMergeStep();
    fPending.Before = Snapshot(Merge, Start, Length);
    for (const TDiffLines *other : Others)
        fPending.OthersBefore.push_back(Snapshot(*other, Start, Length));
    fPending.FocusBefore = Focus;
}

void TMergeHistory::End(const TDiffLines &Merge, const TMergeFocus &Focus, int NewLength,
                        const std::vector<TDiffLines *> &Others)
{
    const TMergeRowsSnapshot &Before = fPending.Before;
    const int length = NewLength < 0 ? Before.Count() : NewLength;
    fPending.After = Snapshot(Merge, Before.Start, length);
    if (length == Before.Count())
        fPending.OthersBefore.clear(); // the other lists kept their rows
    else
        for (const TDiffLines *other : Others)
            fPending.OthersAfter.push_back(Snapshot(*other, Before.Start, length));
    fPending.FocusAfter = Focus;
    fPending.Id = ++fLastId;
    // With 5 steps of which 2 are undone, fDone is 3: the last two are dropped and the new step
    // becomes the fourth.
    fSteps.resize(fDone);
    fSteps.push_back(std::move(fPending));
    fDone = fSteps.size();
    fPending = TMergeStep();
}

void TMergeHistory::AmendLast(const TDiffLines &Merge, const TMergeFocus &Focus)
{
    LX_ASSERT(CanUndo());
    TMergeStep &step = fSteps[fDone - 1];
    // Before and FocusBefore are left alone, so a single undo takes back the whole run of typing.
    step.After = Snapshot(Merge, step.After.Start, step.After.Count());
    step.FocusAfter = Focus;
    step.Id = ++fLastId;
    fSteps.resize(fDone);
}

const TMergeStep *TMergeHistory::Undo(TDiffLines &Merge, const std::vector<TDiffLines *> &Others)
{
    if (!CanUndo())
        return nullptr;
    const TMergeStep &Step = fSteps[fDone - 1];
    Restore(Merge, Step.After, Step.Before);
    RestoreOthers(Others, Step.OthersAfter, Step.OthersBefore);
    --fDone;
    // The step stays in the list for Redo; the pointer holds until a later End, AmendLast or Clear
    // changes the list.
    return &Step;
}

const TMergeStep *TMergeHistory::Redo(TDiffLines &Merge, const std::vector<TDiffLines *> &Others)
{
    if (!CanRedo())
        return nullptr;
    // The step at fDone is the one undone last, since Undo lowers fDone by one each time.
    const TMergeStep &Step = fSteps[fDone];
    Restore(Merge, Step.Before, Step.After);
    RestoreOthers(Others, Step.OthersBefore, Step.OthersAfter);
    ++fDone;
    return &Step;
}
