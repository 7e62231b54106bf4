// Changes within modified lines, as the view paints them: a darker band under each changed
// character, drawn before the row's text. The bands sit on the caret positions that
// hit-testing uses, so a changed character is marked exactly where it is drawn.
#include "DiffControl.h"

#include "LineChanges.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

// Painting lays out up to this many characters of a row exactly, from the text origin, and
// draws them (or as many as reach past the right edge). So a marked row, laid out whole
// here, has every character that shows where its mark is.
static_assert(TLineChanges::MaxLength <= csExactChars);

namespace {

bool HasRightToLeft(const QString &Text)
{
    for (QChar C : Text) {
        // Hebrew and later blocks hold every right-to-left script; most rows never get here.
        if (C.unicode() < 0x0590)
            continue;
        const QChar::Direction D = C.direction();
        if (D == QChar::DirR || D == QChar::DirAL || D == QChar::DirRLE || D == QChar::DirRLO ||
            D == QChar::DirRLI)
            return true;
    }
    return false;
}

} // namespace

void TDiffControl::SetLineChanges(TLineChanges *Changes, int Side)
{
    fLineChanges = Changes;
    fLineChangesSide = Side;
    Repaint();
}

void TDiffControl::PaintChangedChars(QPainter &P, int Row, const QString &Text, int Left,
                                     int Top, const QColor &TextColor) const
{
    const TCharRanges *Ranges = fLineChanges->Changed(fLineChangesSide, Row);
    if (!Ranges || Ranges->empty())
        return;
    // Only the ends of the ranges are asked of the layout.
    QTextLayout Layout(Text, font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    if (!Line.isValid())
        return;
    const QColor Shade = ChangedCharsShade(fColors[2], TextColor);
    const bool Bidi = HasRightToLeft(Text);
    for (const TCharRange &Range : *Ranges) {
        if (Bidi) {
            // A range may cross from one direction into the other, where its two caret
            // positions say nothing of what lies between: its glyphs are marked where they
            // were placed.
            for (const QGlyphRun &Run : Layout.glyphRuns(Range.Start, Range.End - Range.Start)) {
                const QList<QPointF> Positions = Run.positions();
                const QList<QPointF> Advances =
                    Run.rawFont().advancesForGlyphIndexes(Run.glyphIndexes());
                for (qsizetype G = 0; G < Positions.size() && G < Advances.size(); ++G) {
                    const int X1 = qRound(Positions[G].x());
                    const int X2 = qRound(Positions[G].x() + Advances[G].x());
                    P.fillRect(QRect(Left + X1, Top, X2 - X1, fLineHeight + 1), Shade);
                }
            }
            continue;
        }
        const int X1 = qRound(Line.cursorToX(Range.Start));
        const int X2 = qRound(Line.cursorToX(Range.End));
        P.fillRect(QRect(Left + std::min(X1, X2), Top, std::abs(X2 - X1), fLineHeight + 1),
                   Shade);
    }
}
