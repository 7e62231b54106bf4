// Painting and hit-testing of TDiffControl. Both go through TDiffGeometry, and caret
// positions come from QTextLayout in the view's font, the engine QPainter::drawText uses,
// so a press maps to the character drawn under it.
#include "DiffControl.h"

#include "Contrast.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// "%*.*d": at least NumWidth digits, zero-padded; longer numbers are kept whole.
QString FormatLineNum(int LineNum, int NumWidth)
{
    return QString::number(LineNum).rightJustified(NumWidth, QLatin1Char('0'));
}

} // namespace

struct TDiffControl::TPaintContext
{
    TDiffGeometry Geo;
    int Gutter = 0;
    int Count = 0;
    QColor GutterColor;
    QColor GutterText;
    TBevel Bevel; // the three edge columns G-1, G-2, G-3: raised between gutter and rows
    QColor TextColor;
};

void TDiffControl::paintEvent(QPaintEvent *Event)
{
    QPainter P(viewport());
    TPaintContext C;
    C.Geo = Geometry();
    C.Gutter = C.Geo.GutterWidth();
    C.Count = fRows->Count();
    // The focused gutter is lighter, so the active view stands out.
    C.GutterColor = GutterGrey(palette(), hasFocus());
    C.TextColor = palette().color(QPalette::Text);
    C.GutterText = ReadableOn(C.GutterColor, C.TextColor);
    C.Bevel = GutterBevel(palette());

    PaintFrame(P, C);
    const QRect Update = Event->rect();
    int First = 0;
    int End = 0;
    C.Geo.RowsInSpan(C.Count, Update.top(), Update.bottom(), First, End);
    // Scrolled to the end of the range, the rows on screen say whether their ends really
    // lie within it: the range counts average widths, and wide characters need more.
    const bool AtEnd = fHorzDelta >= MaxHorzDelta();
    qint64 RowEnds = 0;
    PaintRows(P, C, First, End, AtEnd ? &RowEnds : nullptr);
    if (RowEnds > fMeasuredEnd) {
        fMeasuredEnd = RowEnds;
        ExtentMayHaveChanged();
        // The thumb was dragged to the end to see the end of the rows: it stays at the end
        // of the wider range, once this paint is over, and the views that scroll with this
        // one follow it there.
        QMetaObject::invokeMethod(
            this, [this] { HScroll(sbThumbPosition, MaxHorzDelta()); }, Qt::QueuedConnection);
    }

    // The rectangle is decided on the rows a full paint shows, so a partial repaint
    // draws the same part of it as a full one would.
    const int ShownEnd = C.Geo.PaintEnd(C.Count);
    if (fUseFocusRect && hasFocus() && fFocusStart < fFocusEnd && fFocusStart < ShownEnd &&
        fFocusEnd > fVertDelta)
        PaintFocusRect(P, C);
}

// Everything but the rows: the strip above them, the gutter with its edges, and the
// space below the last row.
void TDiffControl::PaintFrame(QPainter &P, const TPaintContext &C) const
{
    const int W = C.Geo.ClientWidth;
    const int H = C.Geo.ClientHeight;
    const int G = C.Gutter;
    P.fillRect(QRect(G, 0, W - G, TDiffGeometry::TOPOFFSET), fColor);
    P.fillRect(QRect(0, 0, G, H), C.GutterColor);
    P.fillRect(QRect(G - 1, 0, 1, H), C.Bevel.Dark);
    P.fillRect(QRect(G - 2, 0, 1, H), C.Bevel.Light);
    P.fillRect(QRect(G - 3, 0, 1, H), C.Bevel.Mid);
    const int Bottom = C.Geo.PaintedBottom(C.Count);
    if (Bottom < H)
        P.fillRect(QRect(G, Bottom, W - G, H - Bottom), fColor);
}

void TDiffControl::PaintRows(QPainter &P, const TPaintContext &C, int First, int End,
                             qint64 *RowEnds) const
{
    P.setFont(font());
    const QRect TextArea(C.Gutter, 0, C.Geo.ClientWidth - C.Gutter, C.Geo.ClientHeight + 1);
    const int TextLeft = C.Geo.TextLeft();
    // A merged text is numbered as the file it becomes, as the status bar counts it.
    const bool Merged = fLineNumbering == TLineNumbering::MergedText;
    int Shown = Merged ? NumberedRowsBefore(First) : 0;
    for (int Row = First; Row < End; ++Row) {
        const quint32 Word = fRows->Word(Row);
        const int ClrIndex = int(Word >> DIFF_COLOR_SHIFT);
        const int LineNum = int(Word & DIFF_NUM_MASK);
        const int Top = C.Geo.RowTop(Row);

        // Band in the row's colour with its text, cut at the gutter edge.
        const QRect Band = C.Geo.BandRect(Row);
        const QColor BandColor = ClrIndex == 0 ? fColor : fColors[size_t(ClrIndex)];
        P.fillRect(Band, BandColor);
        // The palette's text where it reads on the row's colour (always, on a light
        // desktop's default colours), else black or white.
        const QColor RowText = ReadableOn(BandColor, C.TextColor);
        P.setPen(RowText);
        const QString &Text = fRows->Strings(Row);
        // The marks go over the changed characters' shade, and under the text.
        const bool Marks = fSelection.Active || fFindPattern;
        if (Marks && Text.isEmpty())
            PaintRowMarks(P, Row, Text, TextLeft, Band & TextArea, BandColor, RowText);
        if (!Text.isEmpty()) {
            P.setClipRect(Band & TextArea);
            const TRowLayout L = RowLayout(Text);
            const int Baseline = Top + fAscent;
            if (fLineChanges && ClrIndex == 2)
                PaintChangedChars(P, Row, Text, TextLeft, Top, RowText);
            if (Marks)
                PaintRowMarks(P, Row, Text, TextLeft, Band & TextArea, BandColor, RowText);
            if (L.PrefixWidth < 0 || L.PrefixWidth > fHorzDelta - TDiffGeometry::LEFTOFFSET)
                DrawRun(P, QPoint(TextLeft, Baseline),
                        L.PrefixLength == Text.size() ? Text : Text.left(L.PrefixLength));
            const bool Tail = L.TailLength > 0 && L.TailWidth >= 0;
            if (L.SegmentLength > 0) {
                // Characters wider than the average would run on over the tail.
                if (Tail)
                    P.setClipRect(Band & TextArea &
                                  QRect(C.Gutter, Top, int(std::max<qint64>(
                                                           0, TextLeft + L.TailX - C.Gutter)),
                                        fLineHeight + 1));
                DrawRun(P, QPoint(TextLeft + int(L.SegmentX), Baseline),
                        Text.mid(L.SegmentStart, L.SegmentLength));
                P.setClipRect(Band & TextArea);
            }
            if (Tail)
                DrawRun(P, QPoint(TextLeft + int(L.TailX), Baseline), Text.mid(L.TailStart));
            P.setClipping(false);
            if (RowEnds)
                *RowEnds = std::max(*RowEnds, RowEnd(Text, fAveCharWidth, MeasureFn()));
        }

        // Number cell; filler lines keep it empty.
        const QRect Cell = C.Geo.NumberCell(Row);
        P.fillRect(Cell, C.GutterColor);
        if (LineNum != 0) {
            P.setPen(C.GutterText);
            P.setClipRect(Cell);
            P.drawText(QPoint(TDiffGeometry::LEFTOFFSET, Top + fAscent),
                       FormatLineNum(Merged ? ++Shown : LineNum, fNumWidth));
            P.setClipping(false);
        }
    }
}

// Dotted rectangle drawn by inverting every other pixel of its outline, so it shows on
// any band colour and can be told from the bands. Only the part inside the client area
// is visited, however long the block.
void TDiffControl::PaintFocusRect(QPainter &P, const TPaintContext &C) const
{
    const int Left = C.Gutter;
    const int Right = C.Geo.ClientWidth - 1;
    const int Top = C.Geo.RowTop(fFocusStart);
    const int Bottom = C.Geo.RowTop(fFocusEnd) - 1;
    if (Right < Left || Bottom < Top)
        return;
    const int YFrom = std::max(Top, 0);
    const int YTo = std::min(Bottom, C.Geo.ClientHeight - 1);

    QList<QPoint> Dots;
    auto Dot = [&Dots](int X, int Y) {
        if ((X + Y) % 2 == 0)
            Dots.append(QPoint(X, Y));
    };
    for (int Y : {Top, Bottom}) {
        if (Y < 0 || Y >= C.Geo.ClientHeight || (Y == Bottom && Bottom == Top))
            continue;
        for (int X = Left; X <= Right; ++X)
            Dot(X, Y);
    }
    for (int X : {Left, Right}) {
        if (X == Right && Right == Left)
            continue;
        for (int Y = std::max(YFrom, Top + 1); Y <= std::min(YTo, Bottom - 1); ++Y)
            Dot(X, Y);
    }
    P.save();
    P.setCompositionMode(QPainter::RasterOp_NotDestination);
    P.setPen(QPen(Qt::black, 0));
    P.drawPoints(Dots.constData(), int(Dots.size()));
    P.restore();
}

// --- Hit-testing ------------------------------------------------------------------------

TRowLayout TDiffControl::RowLayout(const QString &Text) const
{
    // Text positions from the gutter edge to the right edge of the client area.
    const TDiffGeometry Geo = Geometry();
    const qint64 Left = qint64(fHorzDelta) - TDiffGeometry::LEFTOFFSET;
    const qint64 Right = Left + std::max(Geo.ClientWidth - Geo.GutterWidth(), 1);
    return LayoutRow(Text, Left, Right, fAveCharWidth, MeasureFn());
}

TMeasure TDiffControl::MeasureFn() const
{
    return [this](const QString &T, qsizetype Start, qsizetype Length) {
        // Far into a screen of long rows every paint needs their prefixes and tails.
        if (Length < csShortRow || (Start != 0 && Start + Length != T.size()))
            return TextWidth(T, Start, Length);
        if (fPrefixWidths.size() > 4096)
            fPrefixWidths.clear();
        const QPair<const void *, qsizetype> Key(T.constData() + Start, Length);
        auto It = fPrefixWidths.constFind(Key);
        if (It == fPrefixWidths.cend())
            It = fPrefixWidths.insert(Key, TextWidth(T, Start, Length));
        return It.value();
    };
}

QTextLine TDiffControl::LayOutAsOneRun(QTextLayout &Layout) const
{
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTabStopDistance(qreal(fTabWidth) * std::max(fAveCharWidth, 1));
    if (fShowWhitespace)
        Option.setFlags(QTextOption::ShowTabsAndSpaces);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (Line.isValid())
        Line.setNumColumns(int(Layout.text().size()));
    Layout.endLayout();
    return Line;
}

void TDiffControl::DrawRun(QPainter &P, QPoint Origin, const QString &Text) const
{
    // Rows without a tab draw as the painter lays them out, which is the same layout
    // without the cost of keeping one.
    if (!fShowWhitespace && !Text.contains(QLatin1Char('\t'))) {
        P.drawText(Origin, Text);
        return;
    }
    QTextLayout Layout(Text, font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    if (!Line.isValid())
        return;
    Line.draw(&P, QPointF(Origin.x(), Origin.y() - Line.ascent()));
    if (!fShowWhitespace)
        return;
    // The layout dots the spaces but leaves tabs blank: each gets an arrow across its cell,
    // at the height of the dots.
    const qreal Mid = Origin.y() - QFontMetricsF(font()).xHeight() / 2;
    const qreal Head = std::max<qreal>(2, fAveCharWidth / 3.0);
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(QPen(P.pen().color(), 0));
    for (qsizetype I = Text.indexOf(QLatin1Char('\t')); I >= 0;
         I = Text.indexOf(QLatin1Char('\t'), I + 1)) {
        const qreal X1 = Origin.x() + Line.cursorToX(int(I)) + 1;
        const qreal X2 = Origin.x() + Line.cursorToX(int(I + 1)) - 2;
        if (X2 - X1 < 2)
            continue;
        P.drawLine(QPointF(X1, Mid), QPointF(X2, Mid));
        P.drawLine(QPointF(X2 - Head, Mid - Head), QPointF(X2, Mid));
        P.drawLine(QPointF(X2 - Head, Mid + Head), QPointF(X2, Mid));
    }
    P.restore();
}

qint64 TDiffControl::TextWidth(const QString &Text, qsizetype Start, qsizetype Length) const
{
    QTextLayout Layout(Start == 0 && Length == Text.size() ? Text : Text.mid(Start, Length),
                       font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    return Line.isValid() ? qRound64(Line.naturalTextWidth()) : 0;
}

bool TDiffControl::GetCharOffsets(const QString &Text, std::vector<int> &Offsets) const
{
    const int Length = int(Text.size());
    Offsets.assign(size_t(Length) + 1, 0);
    QTextLayout Layout(Text, font());
    const QTextLine Line = LayOutAsOneRun(Layout);
    if (!Line.isValid())
        return false;
    for (int I = 0; I < Length; ++I)
        Offsets[size_t(I)] = qRound(Line.cursorToX(I));
    Offsets[size_t(Length)] = qRound(Line.naturalTextWidth());
    return Offsets[size_t(Length)] != 0;
}

QPoint TDiffControl::ClientPtToTextPoint(QPoint Pt) const
{
    const TDiffGeometry Geo = Geometry();
    const int Count = fRows->Count();
    const int Row = Geo.RowAtY(Pt.y());
    // Outside the rows (under a short text, say): the middle row on screen.
    if (Row < 0 || Row >= Count)
        return QPoint(0, Geo.MiddleRow(Count));
    const QString &Text = fRows->Strings(Row);
    if (Text.isEmpty())
        return QPoint(0, Row);
    return QPoint(ColumnAt(Text, Geo.XInText(Pt.x())), Row);
}

// Columns whose caret lies left of X: 0 left of the text, k + 1 inside character k, the
// length beyond the end. The carets are those of the row's layout at the current offset,
// so a press maps to the character drawn under it.
int TDiffControl::ColumnAt(const QString &Text, int X) const
{
    const TRowLayout L = RowLayout(Text);
    auto CaretsBelow = [this, &Text, X](qsizetype Start, qsizetype Length, qint64 Origin) {
        std::vector<int> Offsets;
        const QString Run = Start == 0 && Length == Text.size() ? Text : Text.mid(Start, Length);
        if (!GetCharOffsets(Run, Offsets))
            return qsizetype(-1);
        qsizetype Column = 0;
        while (Column < Length && Origin + Offsets[size_t(Column)] < X)
            ++Column;
        return Column;
    };
    const qsizetype Length = Text.size();
    if (L.PrefixWidth < 0 || X <= L.PrefixWidth || L.PrefixLength == Length) {
        const qsizetype Column = CaretsBelow(0, L.PrefixLength, 0);
        return int(std::max<qsizetype>(Column, 0));
    }
    if (L.TailLength > 0 && L.TailWidth >= 0 && X >= L.TailX) {
        const qsizetype InTail = CaretsBelow(L.TailStart, L.TailLength, L.TailX);
        return int(L.TailStart + std::max<qsizetype>(InTail, 0));
    }
    // The characters between the exact prefix and the segment (or the tail), one average
    // width apart, then the invisible ones passed over, all at the segment's start.
    const qsizetype VirtualEnd = L.SegmentLength > 0 ? L.SkipStart
                                 : L.TailLength > 0  ? L.TailStart
                                                     : Length;
    const qint64 Ave = std::max(fAveCharWidth, 1);
    const qsizetype Column =
        L.PrefixLength + qsizetype(std::min<qint64>((X - L.PrefixWidth + Ave - 1) / Ave,
                                                    VirtualEnd - L.PrefixLength));
    if (Column < VirtualEnd || L.SegmentLength == 0)
        return int(Column);
    if (X <= L.SegmentX)
        return int(L.SkipStart);
    const qsizetype InSegment = CaretsBelow(L.SegmentStart, L.SegmentLength, L.SegmentX);
    return int(L.SegmentStart + std::max<qsizetype>(InSegment, 0));
}
