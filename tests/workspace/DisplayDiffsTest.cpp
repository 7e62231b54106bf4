// Laying a script out as rows: what a person reads in the two views after a comparison.
#include "Diff.h"
#include "DiffLines.h"
#include "DisplayDiffs.h"
#include "HashLine.h"
#include "LxError.h"

#include <gtest/gtest.h>

namespace {

// One laid-out row as the tests compare it. A num of 0 marks a filler. In the scripts used here
// color is 0 for unchanged, 1 for added, 2 for modified and 3 for deleted, and a filler takes the
// color of the row it faces.
struct TRow
{
    QString text;
    int num;
    int color;
    bool operator==(const TRow &) const = default;
};

std::vector<TRow> Rows(const TDiffLines &lines)
{
    std::vector<TRow> rows;
    for (int i = 0; i < lines.Count(); ++i)
        rows.push_back({lines.Strings(i), lines.LineNum(i), lines.ColorIndex(i)});
    return rows;
}

// The engine sees only one hash per line, never the texts, so ignoring case is settled here,
// before it runs. The function returns void because ASSERT_TRUE leaves it with a plain return.
void Compare(TDiff &diff, const QStringList &a, const QStringList &b, bool ignoreCase = false)
{
    std::vector<uint32_t> f1, f2;
    for (const QString &s : a)
        f1.push_back(HashLine(s, ignoreCase, false));
    for (const QString &s : b)
        f2.push_back(HashLine(s, ignoreCase, false));
    ASSERT_TRUE(diff.Execute(f1.data(), f2.data(), int(f1.size()), int(f2.size())));
}

// Script and rows come from the same a and b, so they fit each other. Rows left from an earlier
// call are replaced, which the tests rely on when they pass the same lists again.
void Layout(const QStringList &a, const QStringList &b, bool onlyDiff, TDiffLines &left,
            TDiffLines &right, bool ignoreCase = false)
{
    TDiff diff;
    Compare(diff, a, b, ignoreCase);
    DisplayDiffs(diff, TLineStore(a), TLineStore(b), onlyDiff, left, right);
}

} // namespace

TEST(DisplayDiffs, AlignsModifiedAndAddedRowsWithFillers)
{
    TDiffLines left, right;
    // b against x shares one row in color 2. e has no partner, so the left side gets a filler with
    // number 0 in its place and both sides keep five rows.
    Layout({"a", "b", "c", "d"}, {"a", "x", "c", "d", "e"}, false, left, right);
    EXPECT_EQ(Rows(left), (std::vector<TRow>{{"a", 1, 0}, {"b", 2, 2}, {"c", 3, 0}, {"d", 4, 0},
                                             {"", 0, 1}}));
    EXPECT_EQ(Rows(right), (std::vector<TRow>{{"a", 1, 0}, {"x", 2, 2}, {"c", 3, 0},
                                              {"d", 4, 0}, {"e", 5, 1}}));

    Layout({"a", "b", "c", "d"}, {"a", "x", "c", "d", "e"}, true, left, right);
    EXPECT_EQ(Rows(left), (std::vector<TRow>{{"b", 2, 2}, {"", 0, 1}}));
    EXPECT_EQ(Rows(right), (std::vector<TRow>{{"x", 2, 2}, {"e", 5, 1}}));
}

TEST(DisplayDiffs, DeletedLinesAtTheStartShiftTheNumbers)
{
    TDiffLines left, right;
    Layout({"p", "q", "a", "b"}, {"a", "b"}, false, left, right);
    EXPECT_EQ(Rows(left),
              (std::vector<TRow>{{"p", 1, 3}, {"q", 2, 3}, {"a", 3, 0}, {"b", 4, 0}}));
    EXPECT_EQ(Rows(right),
              (std::vector<TRow>{{"", 0, 3}, {"", 0, 3}, {"a", 1, 0}, {"b", 2, 0}}));
}

TEST(DisplayDiffs, IdenticalTextsAndIgnoredCase)
{
    TDiffLines left, right;
    Layout({"a", "b"}, {"a", "b"}, false, left, right);
    EXPECT_EQ(Rows(left), (std::vector<TRow>{{"a", 1, 0}, {"b", 2, 0}}));
    Layout({"a", "b"}, {"a", "b"}, true, left, right);
    // Both lists held two rows from the layout before, so a count of 0 also shows that they were
    // emptied.
    EXPECT_EQ(left.Count(), 0);
    EXPECT_EQ(right.Count(), 0);

    // Each side keeps its own text when case is ignored.
    Layout({"Hello"}, {"hello"}, false, left, right, true);
    EXPECT_EQ(Rows(left), (std::vector<TRow>{{"Hello", 1, 0}}));
    EXPECT_EQ(Rows(right), (std::vector<TRow>{{"hello", 1, 0}}));
}

TEST(DisplayDiffs, RefusesAScriptOfOtherTexts)
{
    // The script of a b c against a x c d, laid over texts it was not computed for.
    const QStringList a{"a", "b", "c"}, b{"a", "x", "c", "d"};
    TDiff diff;
    Compare(diff, a, b);

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QString::number(i);
    // In each case at least one text has another line count than the script, which was made for 3
    // and 4 lines. The last case is off by a single line: 4 instead of 3 in text 1.
    const struct
    {
        const char *name;
        QStringList lines1, lines2;
    } cases[] = {
        {"shorter text 1", {"one", "two"}, b},
        {"longer text 1", twenty, b},
        {"shorter text 2", a, {"a"}},
        {"longer text 2", a, twenty},
        {"one line more in text 1 only", a + QStringList{"e"}, b},
    };
    for (const auto &c : cases) {
        for (bool onlyDiff : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (onlyDiff ? ", only differences" : ""));
            TDiffLines left, right;
            // A row put in beforehand shows that the refusal comes before either list is cleared
            // or written to.
            left.AddLineInfo("kept", 1, 0);
            right.AddLineInfo("kept", 1, 0);
            try {
                DisplayDiffs(diff, TLineStore(c.lines1), TLineStore(c.lines2), onlyDiff, left,
                             right);
                // Reached only if nothing was thrown. It records the failure and carries on, so
                // the checks of the kept rows still run.
                ADD_FAILURE() << "not refused";
            } catch (const ELxError &e) {
                EXPECT_EQ(e.message(), "The comparison does not fit the texts as they are now. "
                                       "Compare them again.");
            }
            EXPECT_EQ(Rows(left), (std::vector<TRow>{{"kept", 1, 0}}));
            EXPECT_EQ(Rows(right), (std::vector<TRow>{{"kept", 1, 0}}));
        }
    }
}

TEST(DisplayDiffs, StatusTexts)
{
    // The count is followed by one blank, and an option text opens with two of its own, which
    // makes the three blanks in the next line.
    EXPECT_EQ(ChangesText(3, CompareOptionText(false, false)), "  Changes: 3 ");
    EXPECT_EQ(ChangesText(0, CompareOptionText(true, false)), "  Changes: 0   (Case Ignored)");
    EXPECT_EQ(CompareOptionText(false, true), "  (Blanks Ignored)");
    EXPECT_EQ(CompareOptionText(true, true), "  (Case Ignored, Blanks Ignored)");
    EXPECT_EQ(ApproxText(23), "Approx. 23% complete");
}
