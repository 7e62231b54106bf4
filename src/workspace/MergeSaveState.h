// Whether the merged text holds work that no save has written: a block taken over or
// edited since the merge began or since the last save. Plain state apart from the window.
// States are those of the merge history (TMergeHistory::State): an undo or redo that
// returns to the state last saved, or to the start of the merge, leaves nothing unsaved.
#pragma once

#include <cstdint>

struct TMergeSaveState
{
    bool Unsaved = false;
    std::uint64_t SavedState = 0; // the history's state at the last save (0: the start)

    void Began()
    {
        Unsaved = false;
        SavedState = 0;
    }
    // After a step, an undo or a redo that left the history at State.
    void Changed(std::uint64_t State) { Unsaved = State != SavedState; }
    void Saved(std::uint64_t State)
    {
        Unsaved = false;
        SavedState = State;
    }
};
