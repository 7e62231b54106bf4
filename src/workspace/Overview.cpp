#include "Overview.h"

#include "DiffLines.h"

#include <algorithm>

std::vector<TStripBar> StripBars(const TDiffLines &Rows, int Height)
{
    std::vector<TStripBar> bars;
    const int n = Rows.Count();
    if (n == 0)
        return bars;
    const float heightRatio = float(Height) / float(n);
    int i = 0;
    while (i < n) {
        const int c = Rows.ColorIndex(i);
        if (c == 0) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && Rows.ColorIndex(j) == c)
            ++j;
        // Every run shows, if only as one pixel row: a single changed line in a long
        // text is what the strip is there to find.
        const int top = std::min(int(float(i) * heightRatio), Height - 1);
        const int bottom = std::max(int(float(j) * heightRatio), top + 1);
        bars.push_back({top, std::min(bottom, Height), c});
        i = j;
    }
    return bars;
}

int MarkerY(int TopVisibleLine, int VisibleLines, int RowCount, int ClientHeight)
{
    if (RowCount <= 0)
        return 0;
    // The middle of the rows on screen: of a text shorter than the view, the middle of
    // the text, so that the marker stays inside the strip.
    const qint64 shown = std::max(0, std::min(VisibleLines, RowCount - TopVisibleLine));
    const qint64 middle = TopVisibleLine + shown / 2;
    return int(qint64(ClientHeight) * middle / RowCount);
}

int StripClickRow(int RowCount, int Y, int StripHeight)
{
    if (StripHeight <= 0)
        return 0;
    return int(double(RowCount - 1) * (double(Y) / double(StripHeight)));
}
