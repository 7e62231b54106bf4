// Changes within modified lines: the character match, which pairs get it and when it is
// made, and the darker marks as the side view paints them.
#include "LineChanges.h"
#include "ViewTestUtil.h"

#include "Diff.h"

#include <random>

using namespace viewtest;

namespace {

// The text with each changed range in brackets: "count = [1];".
QString Marked(const QString &Text, const TCharRanges &Ranges)
{
    // The ranges must be in ascending order and apart. Working from the last one to the first
    // keeps the offsets of the ranges still to come valid, since each insertion moves only the
    // text behind it.
    QString Out = Text;
    for (auto It = Ranges.rbegin(); It != Ranges.rend(); ++It) {
        // The end goes in before the start, as a bracket at Start would push End one place on.
        // Range {8, 9} of "count = 1;" puts one bracket at 9, then the other at 8, which gives
        // "count = [1];".
        Out.insert(It->End, QLatin1Char(']'));
        Out.insert(It->Start, QLatin1Char('['));
    }
    return Out;
}

TEST(LineChanges, MatchMarksTheFewestCharacters)
{
    // Marked1 and Marked2 are the expected texts with brackets. A text without brackets stands for
    // an empty range list, which is the answer both for texts that count as equal under the
    // options and for a pair given up as too different.
    struct Case
    {
        const char *Name;
        QString Text1, Text2;
        bool IgnoreCase, IgnoreBlanks;
        QString Marked1, Marked2;
    } Cases[] = {
        {"one character", "count = 1;", "count = 2;", false, false, "count = [1];",
         "count = [2];"},
        {"inserted", "f(a)", "f(a, b)", false, false, "f(a)", "f(a[, b])"},
        {"deleted at the start", "xxabc", "abc", false, false, "[xx]abc", "abc"},
        {"runs apart", "a1b2c", "a3b4c", false, false, "a[1]b[2]c", "a[3]b[4]c"},
        {"against nothing", "", "new", false, false, "", "[new]"},
        {"case", "Count = 1;", "count = 1;", false, false, "[C]ount = 1;", "[c]ount = 1;"},
        {"case ignored", "Count = 1;", "count = 2;", true, false, "Count = [1];",
         "count = [2];"},
        {"blanks", "a = b", "a=b", false, false, "a[ ]=[ ]b", "a=b"},
        {"blanks ignored", "a = b", "a=c", false, true, "a = [b]", "a=[c]"},
        {"blanks ignored, only blanks differ", "\tx  y", "x y", false, true, "\tx  y", "x y"},
        // A comment facing a statement is a line replaced, not edited: no speckles.
        {"too different", "// the total", "int b = 2;", false, false, "// the total",
         "int b = 2;"},
        {"half kept is an edit", "ab", "ax", false, false, "a[b]", "a[x]"},
        {"changed accent marks its letter", QStringLiteral("cafe\u0301!"),
         QStringLiteral("cafe\u0300!"), false, false, QStringLiteral("caf[e\u0301]!"),
         QStringLiteral("caf[e\u0300]!")},
        {"surrogate pair is one character", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"),
         QString::fromUtf8("a\xF0\x9F\x98\x81" "b"), false, false,
         QString::fromUtf8("a[\xF0\x9F\x98\x80]b"), QString::fromUtf8("a[\xF0\x9F\x98\x81]b")},
    };
    // One engine runs through all the cases, so each case after the first also shows that nothing
    // of an earlier match leaks into the next.
    TDiff Engine;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        const TLineMatch M = MatchWithinLine(C.Text1, C.Text2, C.IgnoreCase, C.IgnoreBlanks,
                                             Engine);
        EXPECT_EQ(Marked(C.Text1, M.Changed1), C.Marked1);
        EXPECT_EQ(Marked(C.Text2, M.Changed2), C.Marked2);
    }
}

// Unmarked characters of both texts are one common subsequence, and a longest one: no
// smaller set of marks exists.
TEST(LineChanges, UnmarkedCharactersAreALongestCommonSubsequence)
{
    // A fixed seed repeats the same texts on every run, so a failing round can be run again.
    std::mt19937 Rng(14);
    TDiff Engine;
    auto RandomText = [&Rng](int Length) {
        QString S;
        // With only the letters a to d, characters repeat often and many alignments compete, which
        // is where a match that is common but not longest would show up.
        for (int I = 0; I < Length; ++I)
            S.append(QChar(u'a' + char16_t(Rng() % 4)));
        return S;
    };
    // The opposite of Marked: it drops the characters inside the ranges and keeps the rest. Range
    // {1, 2} of "abc" leaves "ac". One cursor walks the ranges along with the text, so they must
    // be ascending.
    auto Unmarked = [](const QString &Text, const TCharRanges &Ranges) {
        QString Out;
        size_t R = 0;
        for (int I = 0; I < Text.size(); ++I) {
            while (R < Ranges.size() && Ranges[R].End <= I)
                ++R;
            if (R == Ranges.size() || I < Ranges[R].Start)
                Out.append(Text[I]);
        }
        return Out;
    };
    for (int Round = 0; Round < 300; ++Round) {
        const QString A = RandomText(int(Rng() % 30));
        const QString B = RandomText(int(Rng() % 30));
        SCOPED_TRACE((A + " / " + B).toStdString());
        std::vector<std::vector<int>> Lcs(size_t(A.size()) + 1,
                                          std::vector<int>(size_t(B.size()) + 1, 0));
        for (int I = 1; I <= A.size(); ++I)
            for (int J = 1; J <= B.size(); ++J)
                Lcs[I][J] = A[I - 1] == B[J - 1] ? Lcs[I - 1][J - 1] + 1
                                                 : std::max(Lcs[I - 1][J], Lcs[I][J - 1]);
        const TLineMatch M = MatchWithinLine(A, B, false, false, Engine);
        const int Longest = Lcs[A.size()][B.size()];
        // A pair given up has no ranges at all, so Unmarked would return both texts whole and the
        // subsequence checks below would not apply to it.
        if (TooDifferent(Longest, int(A.size()), int(B.size()))) {
            EXPECT_TRUE(M.Changed1.empty() && M.Changed2.empty());
            continue;
        }
        // Equality alone would also hold if both texts were marked from end to end, with nothing
        // left over. The length check rules that out.
        const QString Common = Unmarked(A, M.Changed1);
        EXPECT_EQ(Common, Unmarked(B, M.Changed2));
        EXPECT_EQ(Common.size(), Longest);
    }
}

TEST(LineChanges, OnlyModifiedPairsWithinTheBoundAreMatched)
{
    TDiffLines Rows1, Rows2;
    // One character over the bound and exactly at it, so that a comparison off by one fails in one
    // of the two rows that use them.
    const QString Long(TLineChanges::MaxLength + 1, QLatin1Char('x'));
    const QString AtBound(TLineChanges::MaxLength, QLatin1Char('x'));
    const struct
    {
        QString Text1, Text2;
        int Colour1, Colour2;
        bool Matched;
    } Rows[] = {
        {"a1", "a2", 2, 2, true},          // a modified pair
        {"a1", "a2", 0, 0, false},         // unchanged
        {"a1", "a2", 2, 0, false},         // side 2 pasted over: unpaired
        {Long, Long + "y", 2, 2, false},   // beyond the bound
        {AtBound, "y", 2, 2, true},        // at the bound
        {"a1", "", 3, 3, false},           // deleted opposite a filler
    };
    for (const auto &R : Rows) {
        Rows1.AddLineInfo(R.Text1, 1, quint32(R.Colour1));
        Rows2.AddLineInfo(R.Text2, 1, quint32(R.Colour2));
    }
    // Side 1 now has seven rows and side 2 six, which leaves row 6 without a partner.
    Rows1.AddLineInfo("only side 1", 1, 2);
    TLineChanges Changes(Rows1, Rows2);
    // Row 0 is a pair that does get matched later on, so the null here can come only from the
    // switch.
    EXPECT_EQ(Changes.Changed(1, 0), nullptr) << "off";
    Changes.SetEnabled(true);
    for (int Row = 0; Row < int(std::size(Rows)); ++Row) {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Changes.Changed(1, Row) != nullptr, Rows[Row].Matched);
        EXPECT_EQ(Changes.Changed(2, Row) != nullptr, Rows[Row].Matched);
    }
    EXPECT_EQ(Changes.Changed(1, 6), nullptr) << "no row opposite";
    EXPECT_EQ(*Changes.Changed(2, 0), (TCharRanges{TCharRange{1, 2}}));

    // Kept until the rows, the options or the switch change.
    EXPECT_EQ(Changes.CachedPairs(), 2);
    // The two pairs are rows 0 and 4: refused rows are not counted, and asking from side 2 adds
    // nothing to what side 1 asked for. Setting the options already in force must not drop them.
    Changes.SetOptions(false, false);
    EXPECT_EQ(Changes.CachedPairs(), 2);
    // Flipped inside the first change below, so that SetOptions gets a value that differs from the
    // one in force. The third change switches on what is already on, and that too must empty the
    // cache.
    bool IgnoreCase = false;
    for (const std::function<void()> &Change : std::vector<std::function<void()>>{
             [&] { Changes.SetOptions(IgnoreCase = !IgnoreCase, false); },
             [&] { Changes.RowsChanged(); }, [&] { Changes.SetEnabled(true); }}) {
        // Every round starts from an empty cache and matches just row 0. The count of 1 is
        // asserted first, so the 0 afterwards is the work of Change alone.
        Changes.RowsChanged();
        Changes.Changed(1, 0);
        ASSERT_EQ(Changes.CachedPairs(), 1);
        Change();
        EXPECT_EQ(Changes.CachedPairs(), 0);
    }
}

// Two side views of modified pairs, as the window wires them.
struct TPairViews
{
    // The order of the members matters: Changes is built from the rows of both views, so the views
    // must be declared before it. It is also destroyed before them.
    TView Side1, Side2;
    TLineChanges Changes{Side1.View->Lines(), Side2.View->Lines()};
    const QColor Modified{0x80, 0x80, 0xFF};

    TPairViews()
    {
        for (TView *T : {&Side1, &Side2}) {
            T->SetClient(300, 100);
            T->View->SetColor(QColor(Qt::white));
            T->View->SetColor(2, Modified);
        }
        Side1.View->SetLineChanges(&Changes, 1);
        Side2.View->SetLineChanges(&Changes, 2);
        Changes.SetEnabled(true);
    }
    // Changes goes before the two views do, so they are detached first and hold no pointer to an
    // object already destroyed.
    ~TPairViews()
    {
        Side1.View->SetLineChanges(nullptr, 0);
        Side2.View->SetLineChanges(nullptr, 0);
    }
    void Fill(const QStringList &Texts1, const QStringList &Texts2, int Colour = 2)
    {
        for (auto [T, Texts] : {std::pair{&Side1, &Texts1}, std::pair{&Side2, &Texts2}}) {
            // Lives for one pass of the loop: it spans the clearing and refilling of one side and
            // is closed before the other side is touched.
            TDiffLinesUpdate Bracket(T->View->Lines());
            T->View->Lines().Clear();
            for (int I = 0; I < Texts->size(); ++I)
                T->View->Lines().AddLineInfo(Texts->at(I), quint32(I + 1), quint32(Colour));
        }
    }
};

// Pixel columns of the band's middle pixel row that show Colour.
std::vector<int> ColumnsOf(const QImage &Img, int Y, const QColor &Colour)
{
    // Only pixel row Y is read, and only exact matches count, so blended glyph edges are left out.
    // The columns come out ascending, which lets a caller find gaps by comparing neighbours.
    std::vector<int> Columns;
    for (int X = 0; X < Img.width(); ++X)
        if (Pixel(Img, X, Y) == Colour)
            Columns.push_back(X);
    return Columns;
}

// A changed range that runs from left-to-right text into right-to-left text: its two
// characters are drawn far apart, and only they are marked, not the letters between.
TEST(LineChanges, MarksLandOnTheChangedGlyphsInMixedDirections)
{
    TPairViews P;
    // x is character 6 and the first right-to-left letter is character 7. Both differ from side 2,
    // while the three letters after them agree. The two changes touch, so they form the single
    // range {6, 8}.
    P.Fill({QStringLiteral("value x\u05D0\u05D1\u05D2\u05D3")},
           {QStringLiteral("value y\u05D4\u05D1\u05D2\u05D3")});
    const TCharRanges *Ranges = P.Changes.Changed(1, 0);
    ASSERT_TRUE(Ranges);
    ASSERT_EQ(*Ranges, (TCharRanges{{6, 8}}));
    const QImage Img = P.Side1.Render();
    const int Y = P.Side1.View->Geometry().RowTop(0) + 1;
    const std::vector<int> Shaded = ColumnsOf(Img, Y, ChangedCharsShade(P.Modified));
    ASSERT_FALSE(Shaded.empty());
    // Each column that does not directly follow the one before opens a new span: columns 10, 11
    // and 40 would count as 2.
    int Spans = 1;
    for (size_t I = 1; I < Shaded.size(); ++I)
        Spans += Shaded[I] != Shaded[I - 1] + 1;
    EXPECT_EQ(Spans, 2); // x, and alef at the far end of the right-to-left run
    // Two characters stay below three average widths. A mark drawn in one piece from x to the far
    // letter would take in the three unchanged letters as well.
    EXPECT_LT(int(Shaded.size()), 3 * P.Side1.View->AveCharWidth());
}

TEST(LineChanges, PaintedPairShowsTheShadeUnderTheChangedCharacterOnly)
{
    TPairViews P;
    P.Fill({"count = 1;"}, {"count = 2;"});
    const QColor Shade = ChangedCharsShade(P.Modified);
    // If the shade equalled the band colour, the pixel checks below would pass without any mark
    // being painted.
    ASSERT_LT(Shade.value(), P.Modified.value());
    for (TView *T : {&P.Side1, &P.Side2}) {
        SCOPED_TRACE(T == &P.Side1 ? "side 1" : "side 2");
        // The same view is painted with the marks off and then on, so any difference between the
        // images comes from the marks.
        P.Changes.SetEnabled(false);
        const QImage Plain = T->Render();
        P.Changes.SetEnabled(true);
        const QImage Img = T->Render();
        const TDiffGeometry Geo = T->View->Geometry();
        // Offsets count from the start of the text, so TextLeft is added to get view columns.
        // Character 8 is the digit, and its cell runs from Offsets[8] up to, but not including,
        // Offsets[9].
        std::vector<int> Offsets;
        ASSERT_TRUE(T->View->GetCharOffsets(T->View->Lines().Strings(0), Offsets));
        const int X1 = Geo.TextLeft() + Offsets[8];
        const int X2 = Geo.TextLeft() + Offsets[9];
        // Against the unmarked paint: inside character 8's cell every pixel of the band
        // colour turns to the shade; nothing else changes anywhere.
        int Shaded = 0;
        for (int Y = 0; Y < Img.height(); ++Y)
            for (int X = 0; X < Img.width(); ++X) {
                const bool Under = X >= X1 && X < X2 && Y >= Geo.RowTop(0) &&
                                   Y <= Geo.RowTop(0) + T->View->LineHeight();
                // Pixels in the cell that were not in the band colour before, such as those of the
                // digit itself, are compared by neither branch.
                if (Under && Pixel(Plain, X, Y) == P.Modified) {
                    EXPECT_EQ(Pixel(Img, X, Y), Shade) << X << "," << Y;
                    ++Shaded;
                } else if (!Under) {
                    EXPECT_EQ(Img.pixel(X, Y), Plain.pixel(X, Y)) << X << "," << Y;
                }
            }
        // Keeps the loop from passing on nothing: more than half of the cell must have been band
        // colour that turned into the shade.
        EXPECT_GT(Shaded, (X2 - X1) * T->View->LineHeight() / 2);
    }

    // A new modified colour is followed at the next paint.
    const QColor Green(0x80, 0xE0, 0x80);
    P.Side1.View->SetColor(2, Green);
    std::vector<int> Expected;
    std::vector<int> Offsets;
    ASSERT_TRUE(P.Side1.View->GetCharOffsets("count = 1;", Offsets));
    // The whole cell without a gap is expected, so the columns must match one by one and not just
    // in number.
    for (int X = Offsets[8]; X < Offsets[9]; ++X)
        Expected.push_back(P.Side1.View->Geometry().TextLeft() + X);
    EXPECT_EQ(ColumnsOf(P.Side1.Render(), P.Side1.View->Geometry().RowTop(0),
                        ChangedCharsShade(Green)),
              Expected);
}

TEST(LineChanges, SwitchedOffTheViewPaintsAsWithout)
{
    TPairViews P;
    P.Fill({"count = 1;", "same"}, {"count = 2;", "sane"});
    TView Plain;
    Plain.SetClient(300, 100);
    Plain.View->SetColor(QColor(Qt::white));
    Plain.View->SetColor(2, P.Modified);
    // Plain has the same rows and colours but is never given a TLineChanges, so it shows what a
    // view without the feature paints.
    Plain.View->Lines().Assign(P.Side1.View->Lines());
    const QImage Marked = P.Side1.Render();
    // Proves that marks were visible before the switch. Without it the equality below would also
    // hold if they were never painted.
    EXPECT_NE(Marked, Plain.Render());
    P.Changes.SetEnabled(false);
    EXPECT_EQ(P.Side1.Render(), Plain.Render());
    // Caret positions do not depend on the marks.
    P.Changes.SetEnabled(true);
    for (int X : {0, 40, 60, 80, 120})
        EXPECT_EQ(P.Side1.View->ClientPtToTextPoint(QPoint(X, 10)),
                  Plain.View->ClientPtToTextPoint(QPoint(X, 10)))
            << X;
}

TEST(LineChanges, OnlyPaintedRowsAreMatchedAndNewRowsStartAfresh)
{
    TPairViews P;
    QStringList Texts1, Texts2;
    for (int I = 0; I < 5000; ++I) {
        Texts1.append(QStringLiteral("value %1 = old;").arg(I));
        Texts2.append(QStringLiteral("value %1 = new;").arg(I));
    }
    P.Fill(Texts1, Texts2);
    P.Side1.Render();
    // One row more than the whole ones, for the part row at the bottom edge.
    const int OnScreen = P.Side1.View->VisibleLines() + 1;
    EXPECT_GT(P.Changes.CachedPairs(), 0);
    EXPECT_LE(P.Changes.CachedPairs(), OnScreen);
    // The other side's paint finds its pairs already matched.
    P.Side2.Render();
    EXPECT_LE(P.Changes.CachedPairs(), OnScreen);
    // Row 4000 lies far from the first screenful, so this paint may add one more screenful of
    // pairs to those already kept, hence the doubled limit.
    P.Side1.View->SetTopVisibleLine(4000);
    P.Side1.Render();
    EXPECT_LE(P.Changes.CachedPairs(), 2 * OnScreen);

    // New rows on either side drop what was matched on the old ones.
    P.Side2.View->Lines().SetString(4000, QStringLiteral("value 4000 = old;"));
    EXPECT_EQ(P.Changes.CachedPairs(), 0);
    const QImage Img = P.Side1.Render();
    EXPECT_TRUE(ColumnsOf(Img, P.Side1.View->Geometry().RowTop(4000),
                          ChangedCharsShade(P.Modified))
                    .empty());
}

} // namespace
