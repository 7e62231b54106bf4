// The caret, the row selection and the find marks of TDiffControl. They live beside the
// focus block and never move it: the block stays what clicks, scrolls and navigation make
// it, and the merge commands act on it alone; the selection is only read by copying.
#include "DiffControl.h"

#include "Contrast.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace
{

// Every match on screen, and the current one: opaque, so that the text stays readable
// whichever band colour (added, modified, deleted, the user's own) lies beside. Under
// light text, or beside a row of a like colour, they are shaded until both hold.
const QColor csMatchColor(0xFF, 0xE4, 0x5C);
const QColor csCurrentMatchColor(0xFF, 0x96, 0x32);
const QColor csCurrentMatchEdge(0x40, 0x20, 0x00);
// The selection tints the band, so the row's colour still shows through.
constexpr int csSelectionAlpha = 90;

} // namespace

void TDiffControl::SetCaret(int Row, int Column, bool Extend)
{
    const int Count = fRows->Count();
    Row = std::clamp(Row, 0, std::max(Count - 1, 0));
    const TRowSelection Old = fSelection;
    if (!Extend || Count == 0)
        fAnchorColumn = std::max(Column, 0);
    else if (!fSelection.Active)
        fAnchorColumn = fSelection.Column;
    fSelection.MoveTo(Row, std::max(Column, 0), Extend && Count > 0);
    const bool Moved = Old.First() != fSelection.First() || Old.End() != fSelection.End() ||
                       (fSelectsCharacters && Old.Column != fSelection.Column);
    if (Old.Active != fSelection.Active || (fSelection.Active && Moved))
        Repaint();
    CaretMoved();
}

void TDiffControl::SetSelectsCharacters(bool On)
{
    if (On == fSelectsCharacters)
        return;
    fSelectsCharacters = On;
    if (fSelection.Active)
        SetCaret(fSelection.Caret, fSelection.Column);
}

bool TDiffControl::SelectedChars(QPoint &From, QPoint &To) const
{
    if (!fSelectsCharacters || !fSelection.Active || fRows->IsEmpty())
        return false;
    From = QPoint(fAnchorColumn, fSelection.Anchor);
    To = QPoint(fSelection.Column, fSelection.Caret);
    if (To.y() < From.y() || (To.y() == From.y() && To.x() < From.x()))
        std::swap(From, To);
    // A column past a row's end (or on a filler row) is its end.
    const auto length = [this](int Row) {
        return fRows->LineNum(Row) != 0 ? int(fRows->Text(Row).Size()) : 0;
    };
    From.setX(std::min(From.x(), length(From.y())));
    To.setX(std::min(To.x(), length(To.y())));
    return From != To;
}

void TDiffControl::CaretMoved()
{
    if (OnCaretMoved)
        OnCaretMoved(this);
}

int TDiffControl::CaretLine() const
{
    if (fRows->IsEmpty())
        return -1;
    if (fLineNumbering == TLineNumbering::MergedText) {
        // The gutter's number: counted as painting counts it.
        const int Row = fSelection.Caret;
        return fRows->LineNum(Row) == 0 ? 0 : NumberedRowsBefore(Row) + 1;
    }
    return RowLine(*fRows, fSelection.Caret, fLineNumbering);
}

int TDiffControl::NumberedRowsBefore(int Row) const
{
    Row = std::clamp(Row, 0, fRows->Count());
    // Counted on or back from the row asked last, from the top when that is nearer: a
    // million rows scrolled through a screen at a time cost a screen of rows each.
    if (Row < fNumberedRow - Row) {
        fNumberedRow = 0;
        fNumberedCount = 0;
    }
    for (; fNumberedRow < Row; ++fNumberedRow)
        fNumberedCount += (fRows->Word(fNumberedRow) & DIFF_NUM_MASK) != 0;
    for (; fNumberedRow > Row; --fNumberedRow)
        fNumberedCount -= (fRows->Word(fNumberedRow - 1) & DIFF_NUM_MASK) != 0;
    return fNumberedCount;
}

QString TDiffControl::SelectedText() const
{
    if (fRows->IsEmpty())
        return QString();
    if (QPoint From, To; SelectedChars(From, To)) {
        // Filler rows hold no line of the text.
        QStringList Lines;
        for (int Row = From.y(); Row <= To.y(); ++Row) {
            if (fRows->LineNum(Row) == 0)
                continue;
            const QString Text = fRows->Text(Row).ToString();
            const int End = Row == To.y() ? To.x() : int(Text.size());
            const int Start = Row == From.y() ? From.x() : 0;
            Lines.append(Text.mid(Start, End - Start));
        }
        return Lines.join(u'\n');
    }
    if (fSelectsCharacters)
        return RowsText(*fRows, fSelection.Caret, fSelection.Caret + 1, fLineNumbering);
    if (fSelection.Active)
        return RowsText(*fRows, fSelection.First(), fSelection.End(), fLineNumbering);
    return RowsText(*fRows, fSelection.Caret, fSelection.Caret + 1, fLineNumbering);
}

void TDiffControl::SelectionRowsChanged()
{
    fSelection.Clamp(fRows->Count());
    if (fCurrentMatch.Row >= fRows->Count())
        fCurrentMatch = TMatchPos();
    CaretMoved();
    if (OnRowsChanged)
        OnRowsChanged(this);
}

QPoint TDiffControl::CaretAt(QPoint Pt) const
{
    const int Count = fRows->Count();
    const int Row = std::clamp(Geometry().RowAtY(Pt.y()), 0, std::max(Count - 1, 0));
    if (Count == 0 || Row != Geometry().RowAtY(Pt.y()))
        return QPoint(0, Row);
    // The caret goes to the nearer edge of the character under the point: half a
    // character to the left, a press maps to the boundary the point is closest to.
    return QPoint(ClientPtToTextPoint(Pt - QPoint(fAveCharWidth / 2, 0)).x(), Row);
}

void TDiffControl::SelectionPress(QMouseEvent *Event)
{
    const QPoint At = CaretAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        fDragging = true;
        SetCaret(At.y(), At.x(), Event->modifiers() & Qt::ShiftModifier);
    } else if (Event->button() == Qt::RightButton && !fSelection.Contains(At.y())) {
        // The context menu copies what is under the mouse unless that is selected.
        SetCaret(At.y(), At.x());
    }
}

void TDiffControl::mouseMoveEvent(QMouseEvent *Event)
{
    if (!fDragging || !(Event->buttons() & Qt::LeftButton) || fRows->IsEmpty()) {
        Event->ignore();
        return;
    }
    Event->accept();
    const QPoint Pt = Event->position().toPoint();
    // Dragged past the top or bottom edge: the view follows one row per move.
    if (Pt.y() < 0)
        VScroll(sbLineUp);
    else if (Pt.y() >= viewport()->height())
        VScroll(sbLineDown);
    const QPoint At = CaretAt(Pt);
    if (At.y() != fSelection.Caret || fSelection.Active ||
        (fSelectsCharacters && At.x() != fSelection.Column))
        SetCaret(At.y(), At.x(), true);
}

bool TDiffControl::SelectionKey(QKeyEvent *Event)
{
    if (Event->modifiers() != Qt::ShiftModifier || fRows->IsEmpty())
        return false;
    int Row = fSelection.Caret;
    switch (Event->key()) {
    case Qt::Key_Up:
        Row -= 1;
        break;
    case Qt::Key_Down:
        Row += 1;
        break;
    case Qt::Key_PageUp:
        Row -= std::max(VisibleLines(), 1);
        break;
    case Qt::Key_PageDown:
        Row += std::max(VisibleLines(), 1);
        break;
    default:
        return false;
    }
    Row = std::clamp(Row, 0, fRows->Count() - 1);
    SetCaret(Row, std::min<int>(fSelection.Column, int(fRows->Text(Row).Size())), true);
    // The least scroll that shows the caret, as an editor does.
    if (Row < fVertDelta)
        SetTopVisibleLine(Row);
    else if (Row >= fVertDelta + VisibleLines())
        SetTopVisibleLine(Row - VisibleLines() + 1);
    Event->accept();
    return true;
}

qint64 TDiffControl::ColumnX(const QString &Text, int Column) const
{
    Column = std::clamp(Column, 0, int(Text.size()));
    if (Column <= csExactChars) {
        QTextLayout Layout(Text.left(Column), font());
        const QTextLine Line = LayOutAsOneRun(Layout);
        if (Line.isValid())
            return qRound64(Line.cursorToX(Column));
    }
    return CaretX(Text, Column, fAveCharWidth, MeasureFn());
}

void TDiffControl::ShowRange(int Row, int Start, int Length)
{
    if (Row < 0 || Row >= fRows->Count())
        return;
    if (Row < fVertDelta || Row >= fVertDelta + VisibleLines())
        SetTopVisibleLine(Row - VisibleLines() / 2);

    // Horizontally: the range's ends in text pixels, where painting puts them.
    const QString Text = fRows->Strings(Row);
    qint64 X1 = CaretX(Text, Start, fAveCharWidth, MeasureFn());
    qint64 X2 = CaretX(Text, Start + Length, fAveCharWidth, MeasureFn());
    if (Start + Length <= csExactChars) {
        QTextLayout Layout(Text.left(Start + Length), font());
        const QTextLine Line = LayOutAsOneRun(Layout);
        if (Line.isValid()) {
            X1 = qRound64(Line.cursorToX(Start));
            X2 = qRound64(Line.cursorToX(Start + Length));
        }
    }
    const TDiffGeometry Geo = Geometry();
    const qint64 Width = Geo.ClientWidth - Geo.GutterWidth() - TDiffGeometry::LEFTOFFSET;
    const qint64 Left = fHorzDelta;
    if (X1 >= Left && X2 <= Left + Width)
        return;
    const int Old = fHorzDelta;
    // A quarter of the width in from the left edge where the whole range then fits, else
    // as far left as its end needs, but never past its start.
    const qint64 To = std::min(X1, std::max(X1 - Width / 4, X2 - Width));
    SetHorzScroll(int(std::clamp<qint64>(To, 0, std::numeric_limits<int>::max())));
    // The views scrolled together follow a horizontal move as they follow the scroll bar.
    if (fHorzDelta != Old && OnScroll)
        OnScroll(this);
}

void TDiffControl::SetFindPattern(TFindPatternPtr Pattern)
{
    if (Pattern == fFindPattern)
        return;
    fFindPattern = std::move(Pattern);
    if (!fFindPattern)
        fCurrentMatch = TMatchPos();
    Repaint();
}

void TDiffControl::SetCurrentMatch(int Row, int Start, int Length)
{
    TMatchPos Match;
    if (Row >= 0 && Row < fRows->Count())
        Match = {Row, 0, Start, Length};
    if (Match.Row == fCurrentMatch.Row && Match.Start == fCurrentMatch.Start &&
        Match.Length == fCurrentMatch.Length)
        return;
    fCurrentMatch = Match;
    Repaint();
}

void TDiffControl::PaintRowMarks(QPainter &P, int Row, const QString &Text, int Left,
                                 const QRect &Band, const QColor &BandColor,
                                 const QColor &TextColor) const
{
    QRect Selected = Band;
    bool InSelection = fSelection.Contains(Row);
    if (QPoint From, To; fSelectsCharacters && SelectedChars(From, To)) {
        // The selected characters of the row, and past its end half a character for the
        // break when the selection goes on below.
        InSelection = Row >= From.y() && Row <= To.y();
        const int Start = Row == From.y() ? From.x() : 0;
        const qint64 X1 = ColumnX(Text, Start);
        const qint64 X2 = Row == To.y() ? ColumnX(Text, To.x())
                                        : ColumnX(Text, int(Text.size())) + fAveCharWidth / 2;
        Selected.setLeft(int(std::clamp<qint64>(Left + X1, Band.left(), Band.right() + 1)));
        Selected.setRight(int(std::clamp<qint64>(Left + X2, Band.left(), Band.right() + 1)) - 1);
    }
    if (InSelection && Selected.width() > 0) {
        // A tint that would leave the text unreadable is replaced by a shade of it that
        // keeps the text readable.
        QColor Tint = palette().color(QPalette::Highlight);
        const double A = csSelectionAlpha / 255.0;
        const QColor Blend(int(BandColor.red() * (1 - A) + Tint.red() * A),
                           int(BandColor.green() * (1 - A) + Tint.green() * A),
                           int(BandColor.blue() * (1 - A) + Tint.blue() * A));
        const QColor Readable = DistinctShade(BandColor, TextColor, Blend, false);
        if (Readable == Blend)
            Tint.setAlpha(csSelectionAlpha);
        else
            Tint = Readable;
        P.fillRect(Selected, Tint);
    }
    if (!fFindPattern || !fFindPattern->IsValid() || Text.isEmpty())
        return;
    // Marks are drawn within the part of a row that is laid out exactly from its start.
    const QStringView Marked = QStringView(Text).left(std::min(Text.size(), csExactChars));
    std::vector<TCharRange> Found;
    fFindPattern->Matches(Marked, Found);
    const bool Current = fCurrentMatch.Row == Row;
    if (Found.empty() && !Current)
        return;
    QTextLayout Layout(Marked.toString(), font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    if (!Line.isValid())
        return;
    P.save();
    P.setClipRect(Band);
    auto Span = [&](int Start, int End) {
        const int X1 = qRound(Line.cursorToX(std::min<int>(Start, int(Marked.size()))));
        const int X2 = qRound(Line.cursorToX(std::min<int>(End, int(Marked.size()))));
        return QRect(Left + std::min(X1, X2), Band.top(), std::abs(X2 - X1), fLineHeight + 1);
    };
    const QColor Match = DistinctShade(BandColor, TextColor, csMatchColor);
    for (const TCharRange &R : Found)
        P.fillRect(Span(R.Start, R.End), Match);
    if (Current && fCurrentMatch.Start < Marked.size()) {
        const QRect R = Span(fCurrentMatch.Start, fCurrentMatch.Start + fCurrentMatch.Length);
        const QColor CurrentMatch = DistinctShade(BandColor, TextColor, csCurrentMatchColor);
        P.fillRect(R, CurrentMatch);
        P.setPen(QPen(ReadableOn(CurrentMatch, csCurrentMatchEdge), 1));
        P.drawRect(R.adjusted(0, 0, -1, -1));
    }
    P.restore();
}
