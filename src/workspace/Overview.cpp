#include "Overview.h"

#include "DiffLines.h"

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
        const int top = int(float(i) * heightRatio);
        const int bottom = int(float(j) * heightRatio);
        if (bottom > top)
            bars.push_back({top, bottom, c});
        i = j;
    }
    return bars;
}

int MarkerY(int TopVisibleLine, int VisibleLines, int RowCount, int ClientHeight)
{
    if (RowCount <= 0)
        return 0;
    const qint64 middle = TopVisibleLine + VisibleLines / 2;
    return int(qint64(ClientHeight) * middle / RowCount);
}

int StripClickRow(int RowCount, int Y, int StripHeight)
{
    if (StripHeight <= 0)
        return 0;
    return int(double(RowCount - 1) * (double(Y) / double(StripHeight)));
}
