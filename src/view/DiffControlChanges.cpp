// Changes within modified lines, as the view paints them: a darker band under each changed
// character, drawn before the row's text. The bands sit on the caret positions that
// hit-testing uses, so a changed character is marked exactly where it is drawn.
#include "DiffControl.h"

#include "LineChanges.h"

#include <QPainter>
#include <QTextLayout>

void TDiffControl::SetLineChanges(TLineChanges *Changes, int Side)
{
    fLineChanges = Changes;
    fLineChangesSide = Side;
    Repaint();
}

void TDiffControl::PaintChangedChars(QPainter &P, int Row, const QString &Text, qsizetype Shown,
                                     int Left, int Top) const
{
    const TCharRanges *Ranges = fLineChanges->Changed(fLineChangesSide, Row);
    if (!Ranges || Ranges->empty())
        return;
    // Laid out as GetCharOffsets lays a row out, asking only for the ends of the ranges.
    QTextLayout Layout(Shown == Text.size() ? Text : Text.left(Shown), font());
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (!Line.isValid()) {
        Layout.endLayout();
        return;
    }
    Line.setNumColumns(int(Shown));
    Layout.endLayout();
    const QColor Shade = ChangedCharsShade(fColors[2]);
    for (const TCharRange &Range : *Ranges) {
        if (Range.Start >= Shown)
            break;
        const int X1 = qRound(Line.cursorToX(Range.Start));
        const int X2 = qRound(Line.cursorToX(int(std::min<qsizetype>(Range.End, Shown))));
        // Right-to-left runs put the end of a range left of its start.
        P.fillRect(QRect(Left + std::min(X1, X2), Top, std::abs(X2 - X1), fLineHeight + 1),
                   Shade);
    }
}
