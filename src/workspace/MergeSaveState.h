// Whether the merged text holds work that no save has written: a block taken over or
// edited since the merge began or since the last save. Plain state apart from the window,
// so that a history of merge steps can mark an undo or redo that returns to the saved text.
#pragma once

struct TMergeSaveState
{
    bool Unsaved = false;

    void Began() { Unsaved = false; }
    void Changed() { Unsaved = true; }
    void Saved() { Unsaved = false; }
};
