// Finding text in rows: what one row matches under each switch, the stepped search with
// its wrap round the ends, the count and ordinals, and the line numbers and copied text
// of rows with fillers.
#include "DiffLines.h"
#include "FindMatches.h"
#include "RowSelection.h"

#include <gtest/gtest.h>

namespace {

std::vector<TCharRange> MatchesOf(const TFindOptions &O, const QString &Line, bool Narrow)
{
    std::vector<TCharRange> Out;
    TFindPattern P(O);
    if (Narrow) {
        const QByteArray Bytes = Line.toLatin1();
        P.Matches(TLineView(QLatin1StringView(Bytes)), Out);
    } else {
        P.Matches(TLineView(QStringView(Line)), Out);
    }
    return Out;
}

QString Show(const std::vector<TCharRange> &Ranges)
{
    QStringList S;
    for (const TCharRange &R : Ranges)
        S << QStringLiteral("%1-%2").arg(R.Start).arg(R.End);
    return S.join(' ');
}

TEST(FindPattern, MatchesOfOneRowUnderEachSwitch)
{
    struct Case
    {
        const char *Name;
        TFindOptions Options;
        QString Line;
        QString Expected;
    } Cases[] = {
        {"plain ignores case", {"ab"}, "Ab xab AB", "0-2 4-6 7-9"},
        {"match case", {"ab", true}, "Ab xab AB", "4-6"},
        {"non-overlapping from the start", {"aa"}, "aaaaa", "0-2 2-4"},
        {"whole words", {"ab", false, true}, "ab xab ab_ ab-ab", "0-2 11-13 14-16"},
        {"whole words around non-word text", {"-", false, true}, "a-b - c", "4-5"},
        {"regular expression", {"b+", false, false, true}, "abbbcb", "1-4 5-6"},
        {"empty matches do not count", {"x*", false, false, true}, "axxb", "1-3"},
        {"regex whole words", {"a.", false, true, true}, "ab abc xab ax", "0-2 11-13"},
        {"regex metacharacters are plain text", {"a.c"}, "abc a.c", "4-7"},
        {"regex metacharacters, whole words", {"a.c", false, true}, "abc a.c", "4-7"},
        {"accented letters fold", {"\u00C9t\u00E9"}, "l'\u00E9T\u00C9", "2-5"},
    };
    for (const Case &C : Cases) {
        for (const bool Narrow : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Narrow ? " (Latin-1 row)" : " (UTF-16 row)"));
            EXPECT_EQ(Show(MatchesOf(C.Options, C.Line, Narrow)), C.Expected);
        }
    }
}

TEST(FindPattern, BadOrEmptyPatternsFindNothing)
{
    const TFindPattern Bad(TFindOptions{"(ab", false, false, true});
    EXPECT_FALSE(Bad.IsValid());
    EXPECT_TRUE(Bad.ErrorText().contains("at character 4")) << Bad.ErrorText().toStdString();
    std::vector<TCharRange> Out{{1, 2}};
    Bad.Matches(QStringView(u"(ab"), Out);
    EXPECT_TRUE(Out.empty());
    // The same text as plain text is fine; so is a bad one with whole words wrapped round.
    EXPECT_TRUE(TFindPattern(TFindOptions{"(ab"}).IsValid());
    EXPECT_FALSE(TFindPattern(TFindOptions{"[", false, true, true}).IsValid());
    const TFindPattern Empty(TFindOptions{});
    EXPECT_FALSE(Empty.IsValid());
    EXPECT_TRUE(Empty.ErrorText().isEmpty());
}

// Rows of two sides with fillers, as a comparison lays them out.
struct TwoSides
{
    TDiffLines Side1, Side2;
    TwoSides()
    {
        // side 1: "a x", "b", -, "x x";  side 2: "a", -, "x", "x"
        Side1.AddLineInfo("a x", 1, 2);
        Side1.AddLineInfo("b", 2, 3);
        Side1.AddLineInfo("", 0, 1);
        Side1.AddLineInfo("x x", 3, 2);
        Side2.AddLineInfo("a", 1, 2);
        Side2.AddLineInfo("", 0, 3);
        Side2.AddLineInfo("x", 2, 1);
        Side2.AddLineInfo("x", 3, 2);
    }
    std::vector<const TDiffLines *> Both() const { return {&Side1, &Side2}; }
};

QString Pos(const TMatchPos &M)
{
    return M.IsValid() ? QStringLiteral("%1/%2/%3").arg(M.Row).arg(M.List).arg(M.Start)
                       : QStringLiteral("none");
}

// Runs a scan to its end in steps whose deadline has always passed: one clock check per
// step at most, so the walk must carry its place from step to step.
TFindScan RunInSteps(TFindScan Scan, int &Steps)
{
    Steps = 0;
    while (Scan.Step(TFindClock::now() - std::chrono::seconds(1)) == TFindScan::Running)
        ++Steps;
    return Scan;
}

TEST(FindScan, WalksRowByRowSideBySideAndWrapsOnce)
{
    const TwoSides T;
    const auto Pattern = std::make_shared<TFindPattern>(TFindOptions{"x"});
    struct Case
    {
        const char *Name;
        TMatchPos From;
        bool Forward;
        QString Expected;
        bool Wrapped;
    } Cases[] = {
        {"from the caret, inclusive", {0, 0, 2}, true, "0/0/2", false},
        {"past a match on the row", {0, 0, 3}, true, "2/1/0", false},
        {"side 1 before side 2 on a row", {3, 0, 1}, true, "3/0/2", false},
        {"then side 2", {3, 0, 3}, true, "3/1/0", false},
        {"passes the end", {3, 1, 1}, true, "0/0/2", true},
        {"backward: before the start", {3, 0, 2}, false, "3/0/0", false},
        {"backward across rows", {3, 0, 0}, false, "2/1/0", false},
        {"passes the start", {0, 0, 2}, false, "3/1/0", true},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        int Steps = 0;
        const TFindScan Scan = RunInSteps(TFindScan(Pattern, T.Both(), C.From, C.Forward), Steps);
        EXPECT_EQ(Scan.State(), TFindScan::Found);
        EXPECT_EQ(Pos(Scan.Match()), C.Expected);
        EXPECT_EQ(Scan.Wrapped(), C.Wrapped);
    }
    // One match in all the rows is found from itself, going round either way.
    const auto Only = std::make_shared<TFindPattern>(TFindOptions{"b"});
    int Steps = 0;
    const TFindScan Round = RunInSteps(TFindScan(Only, T.Both(), {1, 0, 1}, true), Steps);
    EXPECT_EQ(Pos(Round.Match()), "1/0/0");
    EXPECT_TRUE(Round.Wrapped());
    const TFindScan None =
        RunInSteps(TFindScan(std::make_shared<TFindPattern>(TFindOptions{"q"}), T.Both(),
                             {2, 1, 0}, false),
                   Steps);
    EXPECT_EQ(None.State(), TFindScan::NotFound);
}

// Stepping forward from the first match meets every match once, in order, and the count's
// ordinals number them 1..N: the search and the count agree on what a match is.
TEST(FindScan, NextFromEachMatchMeetsTheCountedOrdinals)
{
    TDiffLines Rows;
    for (int I = 0; I < 5000; ++I)
        Rows.AddLineInfo(I % 7 == 0 ? QStringLiteral("foo foo %1").arg(I)
                                    : QStringLiteral("bar %1").arg(I),
                         I + 1, 0);
    const auto Pattern = std::make_shared<TFindPattern>(TFindOptions{"foo"});
    TMatchCount Count(Pattern, {&Rows});
    int CountSteps = 0;
    while (!Count.Step(TFindClock::now() - std::chrono::seconds(1)))
        ++CountSteps;
    EXPECT_GT(CountSteps, 10); // it really went in steps
    ASSERT_EQ(Count.Total(), 2 * ((5000 + 6) / 7));

    TMatchPos At{0, 0, 0, 0};
    for (qint64 N = 1; N <= Count.Total(); ++N) {
        int Steps = 0;
        const TFindScan Scan = RunInSteps(TFindScan(Pattern, {&Rows}, At, true), Steps);
        ASSERT_EQ(Scan.State(), TFindScan::Found);
        ASSERT_FALSE(Scan.Wrapped()) << N;
        ASSERT_EQ(Count.Ordinal(Scan.Match()), N) << Pos(Scan.Match()).toStdString();
        At = Scan.Match();
        At.Start += At.Length;
    }
    int Steps = 0;
    EXPECT_TRUE(RunInSteps(TFindScan(Pattern, {&Rows}, At, true), Steps).Wrapped());
}

TEST(RowLines, NumbersCopiesAndFindsLinesOfEachKindOfView)
{
    const TwoSides T;
    // Compared side: LineNum, fillers have none.
    EXPECT_EQ(RowLine(T.Side1, 1, TLineNumbering::SideText), 2);
    EXPECT_EQ(RowLine(T.Side1, 2, TLineNumbering::SideText), 0);
    EXPECT_EQ(LineRow(T.Side1, 3, TLineNumbering::SideText), 3);
    EXPECT_EQ(LineRow(T.Side1, 4, TLineNumbering::SideText), -1);
    EXPECT_EQ(RowsText(T.Side1, 0, 4, TLineNumbering::SideText), "a x\nb\nx x");
    EXPECT_EQ(RowsText(T.Side2, 1, 3, TLineNumbering::SideText), "x");
    // A plain text before comparing: every word 0, row r is line r + 1, nothing is a filler.
    TDiffLines Plain;
    Plain.Assign(QStringList{"one", "", "three"});
    EXPECT_EQ(RowLine(Plain, 1, TLineNumbering::SideText), 2);
    EXPECT_EQ(LineRow(Plain, 3, TLineNumbering::SideText), 2);
    EXPECT_EQ(RowsText(Plain, 0, 3, TLineNumbering::SideText), "one\n\nthree");
    // Merged text: the n-th row with a number is line n, whatever number it carries.
    TDiffLines Merge;
    Merge.AddLineInfo("a", 1, 0);
    Merge.AddLineInfo("", 0, 1);
    Merge.AddLineInfo("c", 7, 2);
    EXPECT_EQ(RowLine(Merge, 2, TLineNumbering::MergedText), 2);
    EXPECT_EQ(LineRow(Merge, 2, TLineNumbering::MergedText), 2);
    EXPECT_EQ(RowsText(Merge, 0, 3, TLineNumbering::MergedText), "a\nc");
}

} // namespace
