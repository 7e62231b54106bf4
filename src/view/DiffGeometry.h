// Pixel geometry of a difference view, shared by painting and hit-testing so that a row is
// found exactly where it was drawn. Pure values: no widget, no painter.
// Rectangles follow Qt (right/bottom inclusive); "exclusive" ends are stated where used.
#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>

struct TDiffGeometry
{
    // Left margin of the numbers and of the texts inside their column.
    static constexpr int LEFTOFFSET = 4;
    // Strip above the first row.
    static constexpr int TOPOFFSET = 2;

    int DigitWidth = 0;   // width of "0" in the view's font
    int NumWidth = 1;     // digits in the gutter
    int LineHeight = 10;  // row pitch
    int VertDelta = 0;    // top row
    int HorzDelta = 0;    // horizontal offset, pixels
    int ClientWidth = 0;
    int ClientHeight = 0;

    // Gutter: the digits, a margin each side and two of the three edge columns.
    int GutterWidth() const { return DigitWidth * NumWidth + 2 * LEFTOFFSET + 2; }
    int RowTop(int Row) const { return (Row - VertDelta) * LineHeight + TOPOFFSET; }
    // One pixel taller than the pitch; the next row's band paints over that pixel.
    QRect BandRect(int Row) const
    {
        return QRect(GutterWidth(), RowTop(Row), ClientWidth - GutterWidth(), LineHeight + 1);
    }
    // Number cell: x from 0 up to (not including) the third edge column G - 3.
    QRect NumberCell(int Row) const
    {
        return QRect(0, RowTop(Row), GutterWidth() - 3, LineHeight + 1);
    }
    int TextLeft() const { return GutterWidth() + LEFTOFFSET - HorzDelta; }
    // Whole rows that fit.
    int VisibleLines() const { return LineHeight > 0 ? ClientHeight / LineHeight : 0; }

    // Rows a full paint draws: from the top row while Row - VertDelta <= VisibleLines
    // (so one more, cut at the bottom), below Count. Returns one past the last row.
    int PaintEnd(int Count) const
    {
        return std::max(VertDelta, std::min(Count, VertDelta + VisibleLines() + 1));
    }
    // First pixel row below the last band of a full paint (TOPOFFSET when none is drawn).
    int PaintedBottom(int Count) const
    {
        const int End = PaintEnd(Count);
        return End > VertDelta ? RowTop(End - 1) + LineHeight + 1 : TOPOFFSET;
    }
    // Rows of the full paint whose bands meet the pixel rows Top..Bottom (inclusive),
    // as [First, End). Conservative by one row above, which costs nothing visible.
    void RowsInSpan(int Count, int Top, int Bottom, int &First, int &End) const
    {
        const int Pitch = std::max(LineHeight, 1);
        First = VertDelta + std::max(0, (Top - TOPOFFSET) / Pitch - 1);
        End = std::min(PaintEnd(Count), VertDelta + std::max(0, (Bottom - TOPOFFSET) / Pitch + 1));
        if (End < First)
            End = First;
    }

    // Row under a client y, truncating toward zero like the original integer division
    // (so y = 0 and y = 1 still belong to the top row).
    int RowAtY(int Y) const { return (Y - TOPOFFSET) / std::max(LineHeight, 1) + VertDelta; }
    // Row used for a point outside the rows: the middle of the rows on screen.
    int MiddleRow(int Count) const
    {
        return std::min(Count - VertDelta, VisibleLines()) / 2 + VertDelta;
    }
    // A client x measured from the text origin.
    int XInText(int X) const { return X - TextLeft(); }
};
