// Tab stops and whitespace marks: where a tab takes the text, as painting, hit-testing, the
// caret and the within-line marks see it, and the visible blanks.
#include "ViewTestUtil.h"

#include "LineChanges.h"

using namespace viewtest;

namespace
{

// Antialiasing is off so that glyph pixels come out fully dark on the white background. IsInk
// tests against a fixed grey level, and softened edges would make its counts depend on the
// rasteriser.
struct TTabView : TView {
    TTabView()
    {
        QFont F = View->font();
        F.setStyleStrategy(QFont::NoAntialias);
        View->setFont(F);
        View->SetColor(QColor(Qt::white));
        SetClient(600, 60);
    }
    void Show(const QString &Text)
    {
        TDiffLinesUpdate Bracket(View->Lines());
        View->Lines().Clear();
        // Colour word 0 is used here, while the marking test below fills its rows itself with
        // colour word 2.
        View->Lines().AddLineInfo(Text, 1, 0);
    }
    int Caret(const QString &Text, int Index) const
    {
        std::vector<int> Offsets;
        EXPECT_TRUE(View->GetCharOffsets(Text, Offsets));
        return Offsets[size_t(Index)];
    }
    // The first column of ink right of the text origin on row 0, in text pixels.
    int FirstInk(const QImage &Img) const
    {
        // Columns are scanned from left to right and each one from top to bottom, so the first hit
        // is the leftmost ink whatever its height. A blank row gives -1.
        const TDiffGeometry Geo = View->Geometry();
        for (int X = Geo.TextLeft(); X < Img.width(); ++X)
            for (int Y = Geo.RowTop(0); Y < Geo.RowTop(0) + View->LineHeight(); ++Y)
                if (IsInk(Img.pixel(X, Y)))
                    return X - Geo.TextLeft();
        return -1;
    }
    // Ink pixels of row 0 between the text positions X1 and X2.
    int InkBetween(const QImage &Img, int X1, int X2) const
    {
        // X2 is exclusive. Unlike FirstInk this does not stop at the image edge, so the range must
        // lie within the client width.
        const TDiffGeometry Geo = View->Geometry();
        int N = 0;
        for (int X = Geo.TextLeft() + X1; X < Geo.TextLeft() + X2; ++X)
            for (int Y = Geo.RowTop(0); Y < Geo.RowTop(0) + View->LineHeight(); ++Y)
                N += IsInk(Img.pixel(X, Y));
        return N;
    }
};

} // namespace

TEST(Tabs, StopsEveryWidthColumnsOfTheAverageCharacter)
{
    TTabView T;
    // The default is read before the cases change the width on this same view.
    EXPECT_EQ(T.View->TabWidth(), 8);
    const int Ave = T.View->AveCharWidth();
    // A tab always advances at least one column. With width 8, "abcdefgh" ends exactly on stop 8,
    // so its tab goes on to 16; with width 2, "a" ends at 1 and the two tabs reach 2 and then 4.
    struct Case {
        int Width;
        QString Text;
        int Index;   // of the character after the tab
        int Columns; // where it stands
    } Cases[] = {
        {8, "\tx", 1, 8},    {8, "abc\tx", 4, 8}, {8, "abcdefgh\tx", 9, 16},
        {8, "\t\tx", 2, 16}, {4, "ab\tx", 3, 4},  {4, "abcd\tx", 5, 8},
        {1, "ab\tx", 3, 3},  {16, "a\tx", 2, 16}, {2, "a\t\tx", 3, 4},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(QStringLiteral("width %1, %2").arg(C.Width).arg(C.Text).toStdString());
        T.View->SetTabWidth(C.Width);
        EXPECT_EQ(T.Caret(C.Text, C.Index), C.Columns * Ave);
        // Painting puts the x there, and a press on it finds it.
        T.Show(C.Text);
        const QImage Img = T.Render();
        const int Ink = T.FirstInk(Img);
        // Only a leading tab makes the x the first ink on the row. The one pixel of slack lets the
        // glyph start just left of its cell.
        if (C.Text.startsWith('\t'))
            EXPECT_GE(Ink, C.Columns * Ave - 1);
        // The range is the tab just before the x, less a pixel at each end for neighbouring glyphs
        // that overhang their cells.
        EXPECT_EQ(T.InkBetween(Img, T.Caret(C.Text, C.Index - 1) + 1, C.Columns * Ave - 1), 0)
            << "nothing drawn in the tab";
        EXPECT_GT(T.InkBetween(Img, C.Columns * Ave, (C.Columns + 1) * Ave), 0);
        const TDiffGeometry Geo = T.View->Geometry();
        const QPoint OnX(Geo.TextLeft() + C.Columns * Ave + Ave / 2,
                         Geo.RowTop(0) + T.View->LineHeight() / 2);
        // The expected column is one more than the zero-based index, so the x of "abc\tx" at index
        // 4 gives 5; the row counts from 0.
        EXPECT_EQ(T.View->ClientPtToTextPoint(OnX), QPoint(C.Index + 1, 0));
        // The caret's place, which also brings a find match into view.
        EXPECT_EQ(CaretX(C.Text, C.Index, Ave, T.View->MeasureFn()), C.Columns * Ave);
    }
    // Widths are held to 1..16, so 0 reads back as 1 and 40 as 16.
    T.View->SetTabWidth(0);
    EXPECT_EQ(T.View->TabWidth(), 1);
    T.View->SetTabWidth(40);
    EXPECT_EQ(T.View->TabWidth(), 16);
}

TEST(Tabs, ChangedCharactersAfterATabAreMarkedWhereTheyAreDrawn)
{
    TTabView Side1, Side2;
    TLineChanges Changes(Side1.View->Lines(), Side2.View->Lines());
    const QColor Modified(0x80, 0x80, 0xFF);
    for (TTabView *T : {&Side1, &Side2}) {
        // Index 2 is the colour word the rows get below, so the shade expected from Modified
        // belongs to these rows.
        T->View->SetColor(2, Modified);
        T->View->SetTabWidth(4);
    }
    Side1.View->SetLineChanges(&Changes, 1);
    Side2.View->SetLineChanges(&Changes, 2);
    Changes.SetEnabled(true);
    // The texts differ only at index 9, the digit: the tab is 0, "count" 1 to 5, then blank,
    // equals sign and blank.
    const QString Text1 = "\tcount = 1;";
    const QString Text2 = "\tcount = 2;";
    for (auto [T, Text] : {std::pair{&Side1, Text1}, std::pair{&Side2, Text2}}) {
        TDiffLinesUpdate Bracket(T->View->Lines());
        T->View->Lines().Clear();
        T->View->Lines().AddLineInfo(Text, 1, 2);
    }
    const QImage Img = Side1.Render();
    const TDiffGeometry Geo = Side1.View->Geometry();
    const QColor Shade = ChangedCharsShade(Modified);
    std::vector<int> Shaded;
    // Only the top pixel line of the row is sampled, and the colour must match exactly, so a glyph
    // pixel there would not count as shaded.
    for (int X = 0; X < Img.width(); ++X)
        if (Pixel(Img, X, Geo.RowTop(0)) == Shade)
            Shaded.push_back(X - Geo.TextLeft());
    ASSERT_FALSE(Shaded.empty());
    // After the tab's four columns and "count = ".
    EXPECT_EQ(Side1.Caret(Text1, 1), 4 * Side1.View->AveCharWidth());
    // With Ave the average character width, the digit starts at (4 + 8) * Ave and its last shaded
    // pixel is 13 * Ave - 1, just before the semicolon.
    EXPECT_EQ(Shaded.front(), Side1.Caret(Text1, 9));
    EXPECT_EQ(Shaded.back(), Side1.Caret(Text1, 10) - 1);
    // Changes is declared after the views and so is destroyed before them; detaching it first
    // leaves neither view with a pointer to a dead object.
    Side1.View->SetLineChanges(nullptr, 0);
    Side2.View->SetLineChanges(nullptr, 0);
}

TEST(Whitespace, BlanksShowOnlyWhenSwitchedOnAndKeepTheirPlaces)
{
    TTabView T;
    // The tab stands at column 3 and takes the c to the stop at 8, so the gap checked for ink is
    // five columns wide.
    const QString Text = "a b\tc";
    T.Show(Text);
    EXPECT_FALSE(T.View->ShowWhitespace());
    const int Ave = T.View->AveCharWidth();
    const int Space = T.Caret(Text, 1);
    const int Tab = T.Caret(Text, 3);
    const int C = T.Caret(Text, 4);
    EXPECT_EQ(C, 8 * Ave);
    QImage Img = T.Render();
    // Both gaps must be empty first, or the ink found after switching on would not prove that
    // marks were drawn.
    EXPECT_EQ(T.InkBetween(Img, Space, Space + Ave), 0);
    EXPECT_EQ(T.InkBetween(Img, Tab, C), 0);

    T.View->SetShowWhitespace(true);
    EXPECT_EQ(T.Caret(Text, 4), C) << "the marks take no room of their own";
    Img = T.Render();
    EXPECT_GT(T.InkBetween(Img, Space, Space + Ave), 0) << "the space";
    EXPECT_GT(T.InkBetween(Img, Tab, C), 0) << "the tab";
    // The letters stay where they were.
    EXPECT_GT(T.InkBetween(Img, C, C + Ave), 0);
    EXPECT_GT(T.InkBetween(Img, 0, Ave), 0);

    T.View->SetShowWhitespace(false);
    Img = T.Render();
    EXPECT_EQ(T.InkBetween(Img, Tab, C), 0);
}
