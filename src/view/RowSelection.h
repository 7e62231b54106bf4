// Where the caret of a view stands and which rows are selected, in plain values, and the
// line numbers of a view's own text that the status bar, "Go to Line" and copying speak of.
//
// A side view numbers its rows with their LineNum once compared; before that its rows are
// the plain text (every word 0), so row r is line r + 1. The merge view's rows carry the
// numbers of the side they came from, and the merged text is the rows with a LineNum in
// order, so there line n is the n-th such row. Filler rows have no line.
#pragma once

#include <QString>
#include <algorithm>

class TDiffLines;

enum class TLineNumbering { SideText, MergedText };

// Line of the view's text that row Row shows, 1-based; 0 for a filler row.
// Prerequisites: 0 <= Row < Rows.Count().
int RowLine(const TDiffLines &Rows, int Row, TLineNumbering Numbering);
// The row showing line Line; -1 when no row shows it (out of range, or left out by Only
// Difference).
int LineRow(const TDiffLines &Rows, int Line, TLineNumbering Numbering);
// The texts of rows First .. End-1 that are lines of the view's text, LF between them;
// filler rows are left out.
QString RowsText(const TDiffLines &Rows, int First, int End, TLineNumbering Numbering);

// The caret (a row and a character column) and the rows selected: from the anchor row to
// the caret row, both included, once a drag, Shift+click or Shift+key made a selection.
struct TRowSelection
{
    int Anchor = 0;
    int Caret = 0;
    int Column = 0;
    bool Active = false;

    int First() const { return std::min(Anchor, Caret); }
    int End() const { return std::max(Anchor, Caret) + 1; }
    bool Contains(int Row) const { return Active && Row >= First() && Row < End(); }
    // Moves the caret; Extend keeps (or sets) the anchor, otherwise the selection goes.
    void MoveTo(int Row, int NewColumn, bool Extend)
    {
        if (Extend && !Active) {
            Anchor = Caret;
            Active = true;
        } else if (!Extend) {
            Anchor = Row;
            Active = false;
        }
        Caret = Row;
        Column = NewColumn;
    }
    // Keeps caret and anchor within Count rows.
    void Clamp(int Count)
    {
        const int Last = std::max(Count - 1, 0);
        Anchor = std::clamp(Anchor, 0, Last);
        Caret = std::clamp(Caret, 0, Last);
        if (Count == 0) {
            Column = 0;
            Active = false;
        }
    }
};
