// Painting read back from the rendered view, and the point-to-text mapping checked
// against where the glyphs were drawn.
#include "ViewTestUtil.h"

using namespace viewtest;

namespace {

const QColor csBack(0xF0, 0xF0, 0xFF);
const QColor csAdded(0xA0, 0xFF, 0xA0);
const QColor csModified(0xA0, 0xA0, 0xFF);
const QColor csDeleted(0xFF, 0xA0, 0xA0);
const QColor csGutter(0xC0, 0xC0, 0xC0);
const QColor csGutterFocused(0xD9, 0xD9, 0xD9);

struct TPaintView : TView
{
    TPaintView()
    {
        View->SetColor(csBack);
        View->SetColor(1, csAdded);
        View->SetColor(2, csModified);
        View->SetColor(3, csDeleted);
        View->SetColor(9, Qt::darkCyan);
    }
    int G() const { return View->Geometry().GutterWidth(); }
    int Top(int Row) const { return View->Geometry().RowTop(Row); }
};

QColor Inverted(const QColor &C)
{
    return QColor(255 - C.red(), 255 - C.green(), 255 - C.blue());
}

// Columns of ink in the pixel rows Y0..Y1 between X0 and X1: first and last, or -1.
std::pair<int, int> InkSpan(const QImage &Img, int X0, int X1, int Y0, int Y1)
{
    int First = -1;
    int Last = -1;
    for (int X = X0; X <= X1; ++X)
        for (int Y = Y0; Y <= Y1; ++Y)
            if (IsInk(Img.pixel(X, Y))) {
                if (First < 0)
                    First = X;
                Last = X;
                break;
            }
    return {First, Last};
}

TEST(DiffControlPaint, GutterEdgesAndEmptySpace)
{
    TPaintView T;
    T.SetClient(300, 100);
    const int G = T.G();
    EXPECT_EQ(G, QFontMetrics(T.View->font()).horizontalAdvance(QLatin1Char('0')) + 10);

    struct Case
    {
        const char *Name;
        bool Focused;
        QColor Gutter;
    } Cases[] = {{"unfocused", false, csGutter}, {"focused", true, csGutterFocused}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Focused)
            T.Focus();
        else
            T.View->clearFocus();
        const QImage Img = T.Render();
        for (int Y : {0, 1, 50, 99}) {
            EXPECT_EQ(Pixel(Img, 0, Y), C.Gutter);
            EXPECT_EQ(Pixel(Img, G - 4, Y), C.Gutter);
            EXPECT_EQ(Pixel(Img, G - 3, Y), QColor(0xC0, 0xC0, 0xC0));
            EXPECT_EQ(Pixel(Img, G - 2, Y), QColor(0xFF, 0xFF, 0xFF));
            EXPECT_EQ(Pixel(Img, G - 1, Y), QColor(0x80, 0x80, 0x80));
            EXPECT_EQ(Pixel(Img, G, Y), csBack);
            EXPECT_EQ(Pixel(Img, 299, Y), csBack);
        }
    }
}

TEST(DiffControlPaint, BandsNumbersAndFillers)
{
    TPaintView T;
    T.SetClient(300, 200);
    T.View->SetMaxLineNum(1234);
    TDiffLines &L = T.View->Lines();
    {
        TDiffLinesUpdate Bracket(L);
        L.AddLineInfo(QStringLiteral("same"), 7, 0);
        L.AddLineInfo(QString(), 0, 1); // filler opposite an added line
        L.AddLineInfo(QStringLiteral("changed"), 8, 2);
        L.AddLineInfo(QStringLiteral("gone"), 9, 3);
        L.AddLineInfo(QStringLiteral("odd"), 12345, 9);
    }
    const QImage Img = T.Render();
    const int G = T.G();
    const int W0 = QFontMetrics(T.View->font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(G, 4 * W0 + 10);

    // Strip above the first row, then each band in its colour over its full pitch.
    EXPECT_EQ(Pixel(Img, 250, 0), csBack);
    EXPECT_EQ(Pixel(Img, 250, 1), csBack);
    const QColor Bands[] = {csBack, csAdded, csModified, csDeleted, QColor(Qt::darkCyan)};
    for (int Row = 0; Row < 5; ++Row) {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Pixel(Img, 250, T.Top(Row)), Bands[Row]);
        EXPECT_EQ(Pixel(Img, 250, T.Top(Row) + 15), Bands[Row]);
        EXPECT_EQ(Pixel(Img, G, T.Top(Row) + 8), Bands[Row]);
    }
    // The last band is one pixel taller than the pitch; below it the view's colour.
    EXPECT_EQ(Pixel(Img, 250, T.Top(5)), QColor(Qt::darkCyan));
    EXPECT_EQ(Pixel(Img, 250, T.Top(5) + 1), csBack);
    EXPECT_EQ(Pixel(Img, 250, 199), csBack);

    // "0007": four digits starting at x = 4; the filler's cell stays empty; a number
    // wider than the gutter is cut at its cell.
    const auto [First, Last] = InkSpan(Img, 0, G - 4, T.Top(0), T.Top(0) + 15);
    EXPECT_GE(First, 4);
    EXPECT_LT(First, 4 + W0);
    EXPECT_GT(Last, 4 + 3 * W0);
    EXPECT_LE(Last, 4 + 4 * W0);
    EXPECT_EQ(InkSpan(Img, 0, G - 4, T.Top(1), T.Top(1) + 15).first, -1);
    EXPECT_LE(InkSpan(Img, 0, G - 4, T.Top(4), T.Top(4) + 15).second, G - 4);
    EXPECT_EQ(Pixel(Img, G - 3, T.Top(4) + 8), QColor(0xC0, 0xC0, 0xC0));
    // Texts start at G + 4.
    const auto Text = InkSpan(Img, G, 299, T.Top(0), T.Top(0) + 15);
    EXPECT_GE(Text.first, G + 4);
    EXPECT_LT(Text.first, G + 4 + W0);
}

TEST(DiffControlPaint, RowsAreCutAtTheBottom)
{
    TPaintView T;
    ASSERT_EQ(T.View->LineHeight(), 16);
    T.SetClient(300, 55);
    T.Fill({1, 2, 3, 1, 2, 3, 1, 2});
    T.View->SetTopVisibleLine(2);
    ASSERT_EQ(T.View->TopVisibleLine(), 2);
    const QImage Img = T.Render();
    // Rows 2..5 drawn (three whole rows and a part); row 5 fills the last pixels.
    EXPECT_EQ(Pixel(Img, 250, T.Top(2)), csDeleted);
    EXPECT_EQ(Pixel(Img, 250, T.Top(4)), csModified);
    EXPECT_EQ(T.Top(5), 50);
    EXPECT_EQ(Pixel(Img, 250, 50), csDeleted);
    EXPECT_EQ(Pixel(Img, 250, 54), csDeleted);
}

TEST(DiffControlPaint, HorizontalOffsetMovesTextsButNotTheGutter)
{
    TPaintView T;
    T.SetClient(300, 60);
    T.View->Lines().AddLineInfo(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), 1, 0);
    const int G = T.G();
    const QImage Before = T.Render();
    T.View->SetHorzScroll(30);
    const QImage After = T.Render();
    const auto A = InkSpan(Before, G, 299, T.Top(0), T.Top(0) + 15);
    const auto B = InkSpan(After, G, 299, T.Top(0), T.Top(0) + 15);
    EXPECT_EQ(B.second, A.second - 30);
    EXPECT_LE(B.first, G + 2) << "cut at the gutter edge";
    for (int X = 0; X < G; ++X)
        EXPECT_EQ(Before.pixel(X, T.Top(0) + 8), After.pixel(X, T.Top(0) + 8)) << X;
}

TEST(DiffControlPaint, AHugeRowLooksAndMapsLikeItsVisibleStart)
{
    // Only a bounded start of a very long row is laid out; what shows and where a press
    // lands must not change.
    const QString Start = QStringLiteral("abcdefghij").repeated(30);
    TPaintView Short, Long;
    for (TPaintView *T : {&Short, &Long}) {
        T->SetClient(300, 60);
        T->View->SetHorzScroll(40);
    }
    Short.View->Lines().AddLineInfo(Start, 1, 2);
    Long.View->Lines().AddLineInfo(Start + QString(2'000'000, QLatin1Char('x')), 1, 2);
    EXPECT_EQ(Short.Render(), Long.Render());
    for (int X : {0, 60, 150, 299})
        EXPECT_EQ(Short.View->ClientPtToTextPoint(QPoint(X, 10)),
                  Long.View->ClientPtToTextPoint(QPoint(X, 10)))
            << X;
}

TEST(DiffControlPaint, ZeroWidthCharactersHideNoText)
{
    // Thousands of zero-width spaces before a row's text: the text shows as it does without
    // them, at every offset, and a press on its last glyph maps to the end of the row.
    const QString Visible = QStringLiteral("HIDDEN TEXT HERE");
    for (int Spaces : {5000, 300000}) {
        SCOPED_TRACE(Spaces);
        TPaintView Hidden, Plain;
        for (TPaintView *T : {&Hidden, &Plain})
            T->SetClient(400, 60);
        const QString Text = QString(Spaces, QChar(0x200B)) + Visible;
        Hidden.View->Lines().AddLineInfo(Text, 1, 2);
        Plain.View->Lines().AddLineInfo(Visible, 1, 2);
        const int G = Hidden.G();
        const auto Shown = InkSpan(Hidden.Render(), G, 399, Hidden.Top(0), Hidden.Top(0) + 15);
        const auto Expected = InkSpan(Plain.Render(), G, 399, Plain.Top(0), Plain.Top(0) + 15);
        ASSERT_GE(Expected.first, 0);
        EXPECT_EQ(Shown, Expected);
        EXPECT_EQ(Hidden.View->ClientPtToTextPoint(QPoint(Shown.second, 10)).x(), Text.size());
    }
}

// Characters that draw as nothing (NUL and the other controls, the line and paragraph
// separators) show as symbols, one for one, in rows held either way; a tab stays a tab.
TEST(DiffControlPaint, ControlsAndSeparatorsShowAsSymbols)
{
    const struct
    {
        char16_t Char, Symbol;
    } Cases[] = {{0x0000, 0x2400}, {0x001B, 0x241B}, {0x007F, 0x2421},
                 {0x2028, 0x21B5}, {0x2029, 0x00B6}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(int(C.Char));
        TPaintView T;
        T.SetClient(400, 60);
        const QString Row = QString(3, QChar(C.Char));
        T.View->Lines().AddLineInfo(Row, 1, 0);
        T.View->Lines().AddLineInfo(TLineStore(QStringList{Row}), 0, 2, 0);
        for (int R = 0; R < 2; ++R) {
            EXPECT_EQ(T.View->Lines().Strings(R), QString(3, QChar(C.Symbol)));
            EXPECT_EQ(T.View->Lines().Text(R).ToString(), Row); // the text itself stays
            EXPECT_GE(InkSpan(T.Render(), T.G(), 399, T.Top(R), T.Top(R) + 15).first, 0);
        }
    }
    TPaintView Tab;
    Tab.SetClient(400, 60);
    Tab.View->Lines().AddLineInfo(QStringLiteral("\t\t"), 1, 0);
    EXPECT_EQ(Tab.View->Lines().Strings(0), QStringLiteral("\t\t"));
}

TEST(DiffControlPaint, TheLastCharacterOfTheWidestRowCanBeScrolledIntoView)
{
    // The horizontal range ends where the widest row does, in whatever characters: average,
    // wider or narrower than the average, tabs, beyond the part laid out exactly or not.
    struct Case
    {
        const char *Name;
        const char *Family;
        QString Row;
    } Cases[] = {
        {"3000 characters", "DejaVu Sans Mono", QStringLiteral("abcdefghij").repeated(300)},
        {"a change at column 200000", "DejaVu Sans Mono", QString(200000, u'x') + "CHANGED"},
        {"characters wider than the average", "DejaVu Sans", QString(3000, u'W') + "end"},
        {"tabs", "DejaVu Sans Mono", QString(500, u'\t') + "end"},
        {"228,000 wide characters", "DejaVu Sans", QString(228000 - 3, u'W') + "end"},
        {"228,000 narrow characters", "DejaVu Sans", QString(228000 - 3, u'i') + "end"},
        {"3000 narrow characters", "DejaVu Sans", QString(3000, u'i') + "end"},
        {"mixed widths and tabs", "DejaVu Sans",
         QStringLiteral("aW\t iMm.").repeated(228000 / 9) + "end"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TPaintView T;
        QFont Font = T.View->font();
        Font.setFamily(QString::fromLatin1(C.Family));
        T.View->setFont(Font);
        T.SetClient(400, 60);
        int Announced = -1;
        T.View->OnScroll = [&Announced](TDiffControl *V) { Announced = V->HorzScroll(); };
        T.View->Lines().AddLineInfo(QStringLiteral("short"), 1, 0);
        T.View->Lines().AddLineInfo(C.Row, 2, 2);
        const int Ave = T.View->AveCharWidth();
        QScrollBar *Bar = T.View->horizontalScrollBar();

        // The thumb dragged to the far end; should painting find the rows wider than the
        // range, the view moves on to the end of the wider one and says so.
        T.View->HScroll(TDiffControl::sbThumbPosition, Bar->maximum());
        int Paints = 0;
        for (int Before = -1; Bar->maximum() != Before && Paints < 5; ++Paints) {
            Before = Bar->maximum();
            T.Render();
            QCoreApplication::processEvents();
        }
        EXPECT_LE(Paints, 3);
        EXPECT_EQ(T.View->HorzScroll(), Bar->maximum());
        EXPECT_EQ(Announced, T.View->HorzScroll());
        const int Y = T.Top(1) + 8;
        const QImage Img = T.Render();
        const auto [First, Last] = InkSpan(Img, T.G(), 399, T.Top(1), T.Top(1) + 15);
        ASSERT_GE(Last, 0);
        EXPECT_GT(Last, 399 - 4 * Ave) << "the end stands at the right edge";
        EXPECT_LT(Last, 399 - Ave / 2) << "room after the end";
        EXPECT_EQ(T.View->ClientPtToTextPoint(QPoint(Last, Y)).x(), C.Row.size());

        // Right at the end moves no further; page left and right come back to it.
        QTest::keyClick(T.View.get(), Qt::Key_Right);
        EXPECT_EQ(T.View->HorzScroll(), Bar->maximum());
        Bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        for (int Pages = 0; Pages < 3; ++Pages)
            Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(T.View->HorzScroll(), Bar->maximum());
    }
}

TEST(DiffControlPaint, FocusRectangleOnlyWithFocusAndBlocksOn)
{
    TPaintView T;
    T.SetClient(300, 120);
    T.Fill({0, 2, 2, 0, 0});
    // Dots inverted on the rectangle's top edge (row 1's top) along the band.
    auto Dots = [&](const QImage &Img, int Y, const QColor &Band) {
        int N = 0;
        for (int X = 150; X < 300; ++X)
            if (Pixel(Img, X, Y) == Inverted(Band))
                ++N;
        return N;
    };
    struct Case
    {
        const char *Name;
        bool Blocks;
        bool Focused;
        bool Drawn;
    } Cases[] = {
        {"blocks on, focused", true, true, true},
        {"blocks on, not focused", true, false, false},
        {"blocks off, focused", false, true, false},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        T.View->SetUseFocusRect(true);
        T.View->SetFocusStart(2);
        ASSERT_EQ(T.View->FocusStart(), 1);
        ASSERT_EQ(T.View->FocusLength(), 2);
        T.View->SetUseFocusRect(C.Blocks);
        if (C.Focused)
            T.Focus();
        else
            T.View->clearFocus();
        const QImage Img = T.Render();
        const int Top = T.Top(1);
        const int Bottom = T.Top(3) - 1;
        EXPECT_EQ(Dots(Img, Top, csModified), C.Drawn ? 75 : 0);
        EXPECT_EQ(Dots(Img, Bottom, csModified), C.Drawn ? 75 : 0);
        // Every other pixel: the neighbours of a dot keep the band colour.
        if (C.Drawn) {
            const int X = (Top % 2 == 0) ? 200 : 201;
            EXPECT_EQ(Pixel(Img, X, Top), Inverted(csModified));
            EXPECT_EQ(Pixel(Img, X + 1, Top), csModified);
            const int Y = (299 + Top + 1) % 2 == 0 ? Top + 1 : Top + 2;
            EXPECT_EQ(Pixel(Img, 299, Y), Inverted(csModified));
            EXPECT_EQ(Pixel(Img, 299, Y + 1), csModified);
        }
        EXPECT_EQ(Dots(Img, T.Top(0), csBack), 0);
        EXPECT_EQ(Dots(Img, T.Top(3) + 1, csBack), 0);
    }

    // A block starting above the top row: only its lower edge and sides show.
    T.Focus();
    T.View->SetUseFocusRect(true);
    T.Fill({2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0});
    T.View->SetTopVisibleLine(2);
    T.View->SetFocusStart(3);
    ASSERT_EQ(T.View->FocusStart(), 0);
    const QImage Img = T.Render();
    EXPECT_EQ(Dots(Img, T.Top(5) - 1, csModified), 75);
    EXPECT_EQ(Dots(Img, 0, csBack), 0);
}

TEST(DiffControlPaint, ClientPointMapsToRowAndColumnWhereTheTextIsDrawn)
{
    TPaintView T;
    T.SetClient(400, 55); // three whole rows
    const QString Text = QStringLiteral("Wide iiii mmmm text");
    T.Fill({0, 0, 0, 0, 0, 0, 0, 0});
    T.View->Lines().SetString(6, Text);
    T.View->Lines().SetString(5, QString());
    T.View->SetTopVisibleLine(5);
    ASSERT_EQ(T.View->TopVisibleLine(), 5);
    const TDiffGeometry Geo = T.View->Geometry();
    const int TextLeft = Geo.TextLeft();
    std::vector<int> Offsets;
    ASSERT_TRUE(T.View->GetCharOffsets(Text, Offsets));
    const int Mid = T.Top(6) + 8;

    struct Case
    {
        const char *Name;
        QPoint Pt;
        QPoint Expected;
    } Cases[] = {
        {"second row's band", QPoint(TextLeft, Mid), QPoint(0, 6)},
        {"top strip belongs to the top row", QPoint(TextLeft + 200, 0), QPoint(0, 5)},
        {"over the gutter", QPoint(2, Mid), QPoint(0, 6)},
        {"middle of the first character", QPoint(TextLeft + Offsets[1] / 2, Mid), QPoint(1, 6)},
        {"inside character 5", QPoint(TextLeft + Offsets[5] + 1, Mid), QPoint(6, 6)},
        {"beyond the end", QPoint(399, Mid), QPoint(int(Text.size()), 6)},
        {"below the last row: middle row on screen", QPoint(50, 54), QPoint(0, 6)},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(T.View->ClientPtToTextPoint(C.Pt), C.Expected);
    }

    // A short text: points under it map to the middle of the rows on screen.
    T.View->Lines().Delete(7);
    EXPECT_EQ(T.View->ClientPtToTextPoint(QPoint(50, 54)), QPoint(0, 6));

    // The glyphs drawn: the first ink column is in character 0, the last one in the last
    // character, with the view scrolled sideways too.
    T.View->SetHorzScroll(3);
    const QImage Img = T.Render();
    const auto [First, Last] = InkSpan(Img, T.G(), 399, T.Top(6), T.Top(6) + 15);
    ASSERT_GE(First, 0);
    EXPECT_LE(T.View->ClientPtToTextPoint(QPoint(First, Mid)).x(), 1);
    EXPECT_EQ(T.View->ClientPtToTextPoint(QPoint(Last, Mid)).x(), int(Text.size()));

    // A tab is laid out for hit-testing as it is drawn: the glyph after it is found.
    T.View->SetHorzScroll(0);
    T.View->Lines().SetString(6, QStringLiteral("x\ty"));
    const QImage Tabbed = T.Render();
    const auto Ink = InkSpan(Tabbed, T.G(), 399, T.Top(6), T.Top(6) + 15);
    EXPECT_EQ(T.View->ClientPtToTextPoint(QPoint(Ink.second, Mid)).x(), 3);
    EXPECT_GT(Ink.second, Geo.TextLeft() + 3 * QFontMetrics(T.View->font()).horizontalAdvance('x'));
}

} // namespace

// A found range is scrolled into view wherever it lies in a long row of wide characters:
// in the part laid out exactly from the start, in the middle, in the exact tail.
TEST(DiffControlPaint, ShownRangeLandsInViewAnywhereInALongRow)
{
    TPaintView T;
    QFont Font = T.View->font();
    Font.setFamily(QStringLiteral("DejaVu Sans"));
    T.View->setFont(Font);
    T.SetClient(400, 60);
    QString Row(228000, u'W');
    const int Starts[] = {3000, 150000, 227000, 227990};
    for (int Start : Starts)
        Row.replace(Start, 4, QStringLiteral("iiii"));
    T.View->Lines().AddLineInfo(Row, 1, 0);
    for (int Start : Starts) {
        SCOPED_TRACE(Start);
        T.View->ShowRange(0, Start, 4);
        T.Render();
        bool Shown = false;
        for (int X = T.G() + 2; X < 400 && !Shown; ++X) {
            const int Column = T.View->ClientPtToTextPoint(QPoint(X, T.Top(0) + 8)).x();
            Shown = Column > Start && Column <= Start + 4;
        }
        EXPECT_TRUE(Shown);
    }
}
