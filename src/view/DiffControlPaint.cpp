// Painting and hit-testing of TDiffControl. Both go through TDiffGeometry, and caret
// positions come from QTextLayout in the view's font, the engine QPainter::drawText uses,
// so a press maps to the character drawn under it.
#include "DiffControl.h"

#include <algorithm>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// Gutter greys; the focused one is lighter so the active view stands out.
const QColor csGutterFocused(0xD9, 0xD9, 0xD9);
const QColor csGutterUnfocused(0xC0, 0xC0, 0xC0);
// The three edge columns G-1, G-2, G-3: a raised bevel between gutter and rows.
const QColor csEdgeDark(0x80, 0x80, 0x80);
const QColor csEdgeLight(0xFF, 0xFF, 0xFF);
const QColor csEdgeMid(0xC0, 0xC0, 0xC0);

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
    QColor TextColor;
};

void TDiffControl::paintEvent(QPaintEvent *Event)
{
    QPainter P(viewport());
    TPaintContext C;
    C.Geo = Geometry();
    C.Gutter = C.Geo.GutterWidth();
    C.Count = fLines.Count();
    C.GutterColor = hasFocus() ? csGutterFocused : csGutterUnfocused;
    C.TextColor = palette().color(QPalette::Text);

    PaintFrame(P, C);
    const QRect Update = Event->rect();
    int First = 0;
    int End = 0;
    C.Geo.RowsInSpan(C.Count, Update.top(), Update.bottom(), First, End);
    PaintRows(P, C, First, End);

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
    P.fillRect(QRect(G - 1, 0, 1, H), csEdgeDark);
    P.fillRect(QRect(G - 2, 0, 1, H), csEdgeLight);
    P.fillRect(QRect(G - 3, 0, 1, H), csEdgeMid);
    const int Bottom = C.Geo.PaintedBottom(C.Count);
    if (Bottom < H)
        P.fillRect(QRect(G, Bottom, W - G, H - Bottom), fColor);
}

void TDiffControl::PaintRows(QPainter &P, const TPaintContext &C, int First, int End) const
{
    P.setFont(font());
    P.setPen(C.TextColor);
    const QRect TextArea(C.Gutter, 0, C.Geo.ClientWidth - C.Gutter, C.Geo.ClientHeight + 1);
    const int TextLeft = C.Geo.TextLeft();
    for (int Row = First; Row < End; ++Row) {
        const quint32 Word = fLines.Word(Row);
        const int ClrIndex = int(Word >> DIFF_COLOR_SHIFT);
        const int LineNum = int(Word & DIFF_NUM_MASK);
        const int Top = C.Geo.RowTop(Row);

        // Band in the row's colour with its text, cut at the gutter edge.
        const QRect Band = C.Geo.BandRect(Row);
        P.fillRect(Band, ClrIndex == 0 ? fColor : fColors[size_t(ClrIndex)]);
        const QString &Text = fLines.Strings(Row);
        if (!Text.isEmpty()) {
            P.setClipRect(Band & TextArea);
            const qsizetype Shown = DrawnLength(Text);
            if (fLineChanges && ClrIndex == 2)
                PaintChangedChars(P, Row, Text, Shown, TextLeft, Top);
            P.drawText(QPoint(TextLeft, Top + fAscent),
                       Shown == Text.size() ? Text : Text.left(Shown));
            P.setClipping(false);
        }

        // Number cell; filler lines keep it empty.
        const QRect Cell = C.Geo.NumberCell(Row);
        P.fillRect(Cell, C.GutterColor);
        if (LineNum != 0) {
            P.setClipRect(Cell);
            P.drawText(QPoint(TDiffGeometry::LEFTOFFSET, Top + fAscent),
                       FormatLineNum(LineNum, fNumWidth));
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

qsizetype TDiffControl::DrawnLength(const QString &Text) const
{
    // Laying out a row costs time in its whole length, and a 50 MB line would freeze the
    // view. The view never scrolls further than a few hundred characters, so a prefix
    // twice the pixels that can come into view (and at least 4096 characters) shows all
    // that can be seen, for any font whose characters are at least half a pixel wide.
    const qsizetype Limit =
        std::max<qsizetype>(4096, 2 * qsizetype(fHorzDelta + viewport()->width()));
    if (Text.size() <= Limit)
        return Text.size();
    qsizetype N = Limit;
    if (Text[N - 1].isHighSurrogate())
        --N;
    return N;
}

bool TDiffControl::GetCharOffsets(const QString &Text, std::vector<int> &Offsets) const
{
    const int Length = int(Text.size());
    Offsets.assign(size_t(Length) + 1, 0);
    QTextLayout Layout(Text, font());
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (!Line.isValid()) {
        Layout.endLayout();
        return false;
    }
    Line.setNumColumns(Length);
    Layout.endLayout();
    for (int I = 0; I < Length; ++I)
        Offsets[size_t(I)] = qRound(Line.cursorToX(I));
    Offsets[size_t(Length)] = qRound(Line.naturalTextWidth());
    return Offsets[size_t(Length)] != 0;
}

QPoint TDiffControl::ClientPtToTextPoint(QPoint Pt) const
{
    const TDiffGeometry Geo = Geometry();
    const int Count = fLines.Count();
    const int Row = Geo.RowAtY(Pt.y());
    // Outside the rows (under a short text, say): the middle row on screen.
    if (Row < 0 || Row >= Count)
        return QPoint(0, Geo.MiddleRow(Count));
    const QString &Text = fLines.Strings(Row);
    if (Text.isEmpty())
        return QPoint(0, Row);
    std::vector<int> Offsets;
    const QString Shown =
        DrawnLength(Text) == Text.size() ? Text : Text.left(DrawnLength(Text));
    if (!GetCharOffsets(Shown, Offsets))
        return QPoint(0, Row);
    // Columns whose caret lies left of the point: 0 left of the text, k + 1 inside
    // character k, the length beyond the end.
    const int X = Geo.XInText(Pt.x());
    const int Length = int(Shown.size());
    int Column = 0;
    while (Column < Length && Offsets[size_t(Column)] < X)
        ++Column;
    return QPoint(Column, Row);
}
