// Changes within modified lines, as the view paints them: a darker band under each changed
// character, drawn before the row's text. The bands sit on the caret positions that
// hit-testing uses, so a changed character is marked exactly where it is drawn.
#include "DiffControl.h"

#include "LineChanges.h"

#include <QPainter>
#include <QTextLayout>

// Painting lays out up to this many characters of a row exactly, from the text origin, and
// draws them (or as many as reach past the right edge). So a marked row, laid out whole
// here, has every character that shows where its mark is.
static_assert(TLineChanges::MaxLength <= csExactChars);

void TDiffControl::SetLineChanges(TLineChanges *Changes, int Side)
{
    fLineChanges = Changes;
    fLineChangesSide = Side;
    Repaint();
}

void TDiffControl::PaintChangedChars(QPainter &P, int Row, const QString &Text, int Left,
                                     int Top) const
{
    const TCharRanges *Ranges = fLineChanges->Changed(fLineChangesSide, Row);
    if (!Ranges || Ranges->empty())
        return;
    // Only the ends of the ranges are asked of the layout.
    QTextLayout Layout(Text, font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    if (!Line.isValid())
        return;
    const QColor Shade = ChangedCharsShade(fColors[2]);
    for (const TCharRange &Range : *Ranges) {
        const int X1 = qRound(Line.cursorToX(Range.Start));
        const int X2 = qRound(Line.cursorToX(Range.End));
        // Right-to-left runs put the end of a range left of its start.
        P.fillRect(QRect(Left + std::min(X1, X2), Top, std::abs(X2 - X1), fLineHeight + 1),
                   Shade);
    }
}
