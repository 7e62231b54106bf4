// Geometry of the overview strip and its position marker, apart from any painting: the
// strip's bars at screen-height resolution, where the marker sits, and which row a click
// on the strip asks for.
#pragma once

#include <QColor>
#include <vector>

class TDiffLines;

struct TStripBar
{
    int Top;        // first pixel row of the bar
    int Bottom;     // one past its last pixel row
    int ColorIndex; // colour of the run
};

// One bar per run of rows with the same non-zero colour index, scaled so that Count rows
// fill Height pixels (a single-precision ratio, as the strip always used). A run whose two
// edges fall on the same pixel row still gets that one row.
std::vector<TStripBar> StripBars(const TDiffLines &Rows, int Height);

// The marker's pixel row: the middle of the rows on screen, scaled to the marker column's
// height; always inside the column.
int MarkerY(int TopVisibleLine, int VisibleLines, int RowCount, int ClientHeight);

// The row a click at Y on a strip StripHeight high stands for.
int StripClickRow(int RowCount, int Y, int StripHeight);
