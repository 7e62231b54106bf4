// Focus block of TDiffControl (the maximal run of same-coloured rows that the merge
// commands act on) and the steps between differences. A start row outside the list ends
// a step with false and no change; nothing here raises.
#include "DiffControl.h"

#include <QScopedValueRollback>

void TDiffControl::SetFocusStart(int FocusStart)
{
    const int OldStart = fFocusStart;
    const int OldEnd = fFocusEnd;
    fFocusStart = 0;
    fFocusEnd = 0;
    const int Count = fRows->Count();
    if (!fUseFocusRect || FocusStart < 0 || FocusStart >= Count) {
        // A block that disappears must not leave its rectangle on screen.
        if (OldStart != OldEnd)
            Repaint();
        CurrentRowMoved();
        return;
    }
    int Start = FocusStart;
    int End = FocusStart + 1;
    const int Clr = fRows->GetClrIndex(FocusStart);
    while (Start > 0 && fRows->GetClrIndex(Start - 1) == Clr)
        --Start;
    while (End <= Count - 1 && fRows->GetClrIndex(End) == Clr)
        ++End;
    fFocusStart = Start;
    fFocusEnd = End;
    if (Start != OldStart || End != OldEnd)
        Repaint();
    CurrentRowMoved();
}

void TDiffControl::KillFocus()
{
    if (fFocusEnd != fFocusStart)
        Repaint();
    fFocusStart = 0;
    fFocusEnd = 0;
    CurrentRowMoved();
}

// New rows may no longer hold the block; an empty block always fits. A block whose ends
// are no longer the ends of one same-coloured run is emptied too (checked at its ends
// only, so a change notification stays cheap for long blocks).
void TDiffControl::ClampFocusToRows()
{
    if (fFocusStart == fFocusEnd)
        return;
    const int Count = fRows->Count();
    bool Fits = fFocusStart >= 0 && fFocusStart < fFocusEnd && fFocusEnd <= Count;
    if (Fits) {
        const int Clr = fRows->GetClrIndex(fFocusStart);
        Fits = fRows->GetClrIndex(fFocusEnd - 1) == Clr &&
               (fFocusStart == 0 || fRows->GetClrIndex(fFocusStart - 1) != Clr) &&
               (fFocusEnd == Count || fRows->GetClrIndex(fFocusEnd) != Clr);
    }
    if (!Fits) {
        fFocusStart = 0;
        fFocusEnd = 0;
    }
}

void TDiffControl::UpdateFocus(bool FromTop)
{
    Repaint();
    if (!fUseFocusRect)
        return;
    if (fVertDelta <= fFocusStart && fFocusStart < fVertDelta + VisibleLines())
        return;
    PickFocus(FromTop);
}

// The first coloured row on screen from the top, or the last one from the bottom. The
// search may stop one row beyond the screen and takes that row when it is coloured.
void TDiffControl::PickFocus(bool FromTop)
{
    const int Count = fRows->Count();
    const int Bottom = fVertDelta + VisibleLines();
    int Row = 0;
    if (Count > 0) {
        if (FromTop) {
            Row = fVertDelta;
            while (Row < Count && Row < Bottom && fRows->GetClrIndex(Row) == 0)
                ++Row;
        } else {
            Row = std::min(Bottom, Count) - 1;
            while (Row >= 0 && Row >= fVertDelta && fRows->GetClrIndex(Row) == 0)
                --Row;
        }
    }
    if (Row >= 0 && Row < Count && fRows->GetClrIndex(Row) != 0)
        SetFocusStart(Row);
    else
        SetFocusStart(-1);
}

bool TDiffControl::NextVisibleFocus()
{
    if (!fUseFocusRect)
        return false;
    const int Count = fRows->Count();
    int Row = std::max(fFocusStart, fVertDelta);
    if (Row >= Count)
        return false;
    Row = NextDifferenceRow(Row);
    if (Row >= Count || Row >= fVertDelta + VisibleLines())
        return false;
    SetFocusStart(Row);
    return true;
}

bool TDiffControl::PriorVisibleFocus()
{
    if (!fUseFocusRect)
        return false;
    int Row = std::min(fFocusStart, fVertDelta + VisibleLines() - 1);
    if (Row <= fVertDelta || Row >= fRows->Count())
        return false;
    const int Clr = fRows->GetClrIndex(Row);
    while (Row >= fVertDelta && fRows->GetClrIndex(Row) == Clr)
        --Row;
    while (Row >= fVertDelta && fRows->GetClrIndex(Row) == 0)
        --Row;
    if (Row < fVertDelta)
        return false;
    // The block reaches up to the start of the row's run, even above the top row.
    SetFocusStart(Row);
    return true;
}

int TDiffControl::NextDifferenceRow(int Row) const
{
    // Leave the run Row is in, whatever its colour, then the unchanged rows after it.
    const int Count = fRows->Count();
    const int Clr = fRows->GetClrIndex(Row);
    while (Row < Count && fRows->GetClrIndex(Row) == Clr)
        ++Row;
    while (Row < Count && fRows->GetClrIndex(Row) == 0)
        ++Row;
    return Row;
}

int TDiffControl::PriorDifferenceRow(int Row) const
{
    int Clr = fRows->GetClrIndex(Row);
    if (Clr != 0)
        while (Row >= 0 && fRows->GetClrIndex(Row) == Clr)
            --Row;
    while (Row >= 0 && fRows->GetClrIndex(Row) == 0)
        --Row;
    if (Row < 0)
        return -1;
    Clr = fRows->GetClrIndex(Row);
    while (Row >= 0 && fRows->GetClrIndex(Row) == Clr)
        --Row;
    return Row + 1;
}

void TDiffControl::ReachDifference(int Row)
{
    // Kept through the scroll below, so that a screen reader goes to the difference and
    // not to the top row the scroll leaves.
    fReachedRow = Row;
    {
        const QScopedValueRollback Navigating(fNavigating, true);
        if (fUseFocusRect)
            SetFocusStart(Row);
        SetTopVisibleLine(Row - csDiffTopLines);
    }
    SetCaret(Row, 0);
    CurrentRowMoved();
}

int TDiffControl::DifferenceStartAt(int Row) const
{
    const int Clr = fRows->GetClrIndex(Row);
    if (Clr == 0)
        return -1;
    while (Row > 0 && fRows->GetClrIndex(Row - 1) == Clr)
        --Row;
    return Row;
}

int TDiffControl::DifferenceAtOrAfter(int Row) const
{
    const int Start = DifferenceStartAt(Row);
    return Start >= 0 ? Start : NextDifferenceRow(Row);
}

int TDiffControl::DifferenceAtOrBefore(int Row) const
{
    const int Start = DifferenceStartAt(Row);
    return Start >= 0 ? Start : PriorDifferenceRow(Row);
}

bool TDiffControl::GotoNextDiff()
{
    const int Count = fRows->Count();
    int Row = Count;
    if (Count == 0) {
        // nothing to reach
    } else if (fUseFocusRect && fFocusStart < fFocusEnd) {
        Row = fFocusStart < Count ? NextDifferenceRow(fFocusStart) : Count;
    } else if (fUseFocusRect) {
        // No block yet: the first difference from the top of the screen, one on the top
        // row included, so that a difference on the first line can be taken by keys alone.
        Row = DifferenceAtOrAfter(std::clamp(fVertDelta, 0, Count - 1));
    } else if (fVertDelta == 0 && fReachedRow < 0) {
        // From the top of the text, a difference on its first lines is the first one.
        Row = DifferenceAtOrAfter(0);
    } else if (fVertDelta + VisibleLines() < Count) { // else the last row is already on screen
        const int From = fReachedRow >= 0 ? fReachedRow : fVertDelta + csDiffTopLines;
        Row = From < Count ? NextDifferenceRow(From) : Count;
    }
    if (Row >= Count) {
        ReachOnScreen(true);
        return false;
    }
    ReachDifference(Row);
    return true;
}

bool TDiffControl::GotoPrioDiff()
{
    const int Count = fRows->Count();
    int Row = -1;
    if (Count == 0) {
        // nothing to reach
    } else if (fUseFocusRect && fFocusStart < fFocusEnd) {
        Row = fFocusStart < Count ? PriorDifferenceRow(fFocusStart) : -1;
    } else if (fUseFocusRect) {
        // No block yet: the last difference up to the bottom of the screen, so that one on
        // the last line can be taken by keys alone.
        Row = DifferenceAtOrBefore(std::min(fVertDelta + VisibleLines(), Count) - 1);
    } else if (fVertDelta > 0) {
        const int From = fReachedRow >= 0 ? fReachedRow : fVertDelta + csDiffTopLines;
        Row = From < Count ? PriorDifferenceRow(From) : -1;
    }
    if (Row < 0) {
        ReachOnScreen(false);
        return false;
    }
    ReachDifference(Row);
    return true;
}
