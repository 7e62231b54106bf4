// From the search's single-line calls to the change script. The search emits its calls
// left to right, and the added lines of a replaced block before its deleted lines, so a
// pending add that meets a delete at the same x becomes a modify, and runs grow in place:
// the list holds one record per run, not per line.
#include "Diff.h"

void TDiff::AddToScript(int x1, int y1, int x2, int y2, TScriptKind ScriptKind)
{
    switch (ScriptKind) {
    case skAddRange:
        for (int y = y1; y < y2; ++y)
            Add(x1, y);
        break;
    case skDelRange:
        for (int x = x1; x < x2; ++x)
            Delete(x);
        break;
    case skDelDiagDel:
        Delete(x1);
        Delete(x2 - 1);
        break;
    case skAddDiagAdd:
        Add(x1, y1);
        Add(x2, y2 - 1);
        break;
    case skAddDel:
    case skAddDiagDel:
        Add(x1, y1);
        Delete(x2 - 1);
        break;
    case skDelDiagAdd:
        Delete(x1);
        Add(x2, y2 - 1);
        break;
    }
}

// Line y of file 2 inserted before line x of file 1.
void TDiff::Add(int x, int y)
{
    if (fLastAdd) {
        if (fLastAdd->x == x && fLastAdd->y + fLastAdd->Range == y) {
            ++fLastAdd->Range;
        } else {
            PushAdd();
            NewAdd(x, y);
        }
    } else if (fLastDel) {
        PushDel();
        NewAdd(x, y);
    } else {
        NewAdd(x, y); // a pending modify stays pending: a delete may still extend it
    }
}

// Line x of file 1 removed.
void TDiff::Delete(int x)
{
    if (fLastDel) {
        if (fLastDel->x + fLastDel->Range == x) {
            ++fLastDel->Range;
        } else {
            PushDel();
            NewDel(x);
        }
        return;
    }
    if (!fLastAdd) {
        NewDel(x);
        return;
    }
    if (fLastAdd->x != x) {
        PushAdd();
        NewDel(x);
        return;
    }
    // Line x is replaced by the first pending added line.
    if (fLastMod && fLastMod->x + fLastMod->Range == x) {
        ++fLastMod->Range;
    } else {
        PushMod();
        NewMod(x, fLastAdd->y);
    }
    if (fLastAdd->Range == 1) {
        TrashAdd();
    } else {
        --fLastAdd->Range;
        ++fLastAdd->x;
        ++fLastAdd->y;
    }
}

void TDiff::PushPending(std::optional<TChangeRec> &pending)
{
    if (pending) {
        fChangeList.push_back(*pending);
        pending.reset();
    }
}

void TDiff::PushMod()
{
    PushPending(fLastMod);
}

void TDiff::PushAdd()
{
    PushMod();
    PushPending(fLastAdd);
}

void TDiff::PushDel()
{
    PushMod();
    PushPending(fLastDel);
}
