// The merge rows: what each merge mode starts from, block merges, block edits, the merged
// text and its bytes.
#include "DiffLines.h"
#include "LxError.h"
#include "MergeRows.h"
#include "TextReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Side rows of "a b c" against "a x c" with one line "n" added after a on side 2.
void SideRows(TDiffLines &s1, TDiffLines &s2)
{
    // Five rows a side: a and c unchanged (0), n added on side 2 (1), b against x modified (2) and
    // d deleted from side 1 (3). A line without a partner faces a filler with number 0, which
    // keeps the two sides level row by row.
    s1.Clear();
    s2.Clear();
    s1.AddLineInfo("a", 1, 0);   s2.AddLineInfo("a", 1, 0);
    s1.AddLineInfo("", 0, 1);    s2.AddLineInfo("n", 2, 1);
    s1.AddLineInfo("b", 2, 2);   s2.AddLineInfo("x", 3, 2);
    s1.AddLineInfo("d", 3, 3);   s2.AddLineInfo("", 0, 3);
    s1.AddLineInfo("c", 4, 0);   s2.AddLineInfo("c", 4, 0);
}

} // namespace

TEST(MergeRows, EachModeStartsFromItsText)
{
    TDiffLines s1, s2, m;
    SideRows(s1, s2);
    // The merged text is shorter than the rows, as fillers give no line: five rows come to four
    // lines in each of these modes. An empty string in the list is a real blank line.
    const struct
    {
        TMergeMode mode;
        QStringList merged;
    } cases[] = {
        {TMergeMode::FromFile1, {"a", "b", "d", "c"}},
        {TMergeMode::FromFile2, {"a", "n", "x", "c"}},
        {TMergeMode::Intersection, {"a", "", "", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        int notifications = 0;
        // The callback refers to a counter that lives for one round, so it is set anew before the
        // rows are built in each round.
        m.OnChange = [&] { ++notifications; };
        BuildMergeRows(c.mode, s1, s2, m);
        EXPECT_EQ(MergedText(m), c.merged);
        EXPECT_EQ(m.Count(), s1.Count());
        for (int r = 0; r < m.Count(); ++r)
            EXPECT_EQ(m.ColorIndex(r), s1.ColorIndex(r));
        // The limit does not depend on the number of rows: five rows built must not mean five
        // notifications.
        EXPECT_LE(notifications, 2);
    }
}

TEST(MergeRows, BlockMergesTakeOverAndRestore)
{
    TDiffLines s1, s2, m;
    SideRows(s1, s2);
    BuildMergeRows(TMergeMode::FromFile1, s1, s2, m);
    // The arguments after the source are a row index and a row count, not line numbers. Row 3 is
    // d, opposite which side 2 has a filler.
    MergeBlock(s2, 3, 1, m); // deleted block from side 2: the line leaves the text
    EXPECT_EQ(MergedText(m), (QStringList{"a", "b", "c"}));
    MergeBlock(s2, 1, 1, m); // added block from side 2: its line and number come in
    EXPECT_EQ(MergedText(m), (QStringList{"a", "n", "b", "c"}));
    EXPECT_EQ(m.LineNum(1), 2);
    MergeBlock(s1, 1, 1, m); // the same block from side 1 restores the filler
    EXPECT_EQ(MergedText(m), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(m.ColorIndex(1), 1);
}

TEST(MergeRows, RebuildKeepsRowCountAndNumbersOn)
{
    const struct
    {
        const char *name;
        QStringList edited;
        QStringList rows;
    } cases[] = {
        {"five lines into three rows", {"1", "2", "3", "4", "5"}, {"1", "2", "3"}},
        {"one line into three rows", {"only"}, {"only", "", ""}},
        {"nothing", {}, {"", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDiffLines m;
        // Rows before and after frame the block, so a write past either end or a change in the row
        // count would show.
        m.AddLineInfo("before", 9, 0);
        for (int i = 0; i < 3; ++i)
            m.AddLineInfo(QString("old%1").arg(i), 10 + i, 2);
        m.AddLineInfo("after", 13, 0);
        int notifications = 0;
        m.OnChange = [&] { ++notifications; };
        RebuildBlock(m, 1, 3, c.edited);
        EXPECT_EQ(notifications, 1);
        ASSERT_EQ(m.Count(), 5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.Strings(1 + i), c.rows[i]);
            // Rows left empty are numbered on as well: "only" gets 10 and the two blanks 11 and
            // 12, so they count as blank lines and not as fillers with number 0.
            EXPECT_EQ(m.LineNum(1 + i), 10 + i);
            EXPECT_EQ(m.ColorIndex(1 + i), 2);
        }
        EXPECT_EQ(m.Strings(4), "after");
    }
}

TEST(MergeRows, BuildersRefuseRowsOfOtherTexts)
{
    // Only ELxError with this exact message counts as a refusal. An exception of another type is
    // not caught here and fails the test.
    auto expectRefused = [](const std::function<void()> &build) {
        try {
            build();
            ADD_FAILURE() << "not refused";
        } catch (const ELxError &e) {
            EXPECT_EQ(e.message(), "The rows of the two sides do not belong to one "
                                   "comparison. Compare the texts again.");
        }
    };
    TDiffLines s1, s2, m;
    SideRows(s1, s2);
    // Gives the target some content, so that a refused build that had already cleared it would be
    // noticed.
    m.AddLineInfo("merged", 1, 0);
    const QStringList merged = MergedText(m);

    // Side 2 replaced by a pasted text: plain rows, as many or more.
    const struct
    {
        // The first paste has five rows, just as many as side 1, so comparing the row counts is
        // not enough to refuse it.
        const char *name;
        QStringList pasted;
    } pastes[] = {{"as many rows", {"1", "2", "3", "4", "5"}},
                  {"more rows", {"1", "2", "3", "4", "5", "6", "7"}}};
    for (const auto &p : pastes) {
        SCOPED_TRACE(p.name);
        TDiffLines plain;
        plain.Assign(p.pasted);
        for (TMergeMode mode : {TMergeMode::FromFile1, TMergeMode::FromFile2})
            expectRefused([&] { BuildMergeRows(mode, s1, plain, m); });
        expectRefused([&] { MergeBlock(plain, 1, 1, m); });
        EXPECT_EQ(MergedText(m), merged);
    }

    // Blocks outside the rows change nothing, also not half of them.
    BuildMergeRows(TMergeMode::FromFile1, s1, s2, m);
    // Texts is compared here and not MergedText, which leaves fillers out and could miss a change
    // to one of them.
    const QStringList rows = m.Texts();
    expectRefused([&] { MergeBlock(s2, 4, 2, m); });
    expectRefused([&] { MergeBlock(s2, -1, 1, m); });
    // The block would cover rows 3 to 5, but the last row is 4. Writing before checking would
    // leave x and y in rows 3 and 4.
    expectRefused([&] { RebuildBlock(m, 3, 3, {"x", "y", "z"}); });
    EXPECT_EQ(m.Texts(), rows);
}

TEST(MergeRows, FileBytesAreUtf8WithTheGivenBreakAfterEveryLine)
{
    // The blank line in the middle must still get its break, and the last letter must come out as
    // the two bytes C3 A9.
    const QStringList lines{"a", "", QString::fromUtf8("\xC3\xA9")};
    // TLineBreak::None is written with LF, so lines never run together.
    const struct
    {
        TLineBreak brk;
        QByteArray bytes;
    } cases[] = {
        {TLineBreak::CRLF, "a\r\n\r\n\xC3\xA9\r\n"},
        {TLineBreak::LF, "a\n\n\xC3\xA9\n"},
        {TLineBreak::CR, "a\r\r\xC3\xA9\r"},
        {TLineBreak::None, "a\n\n\xC3\xA9\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.brk));
        EXPECT_EQ(MergedFileBytes(lines, c.brk), c.bytes);
        // No lines give no bytes at all, not a lone break.
        EXPECT_EQ(MergedFileBytes(QStringList{}, c.brk), QByteArray());
    }
}

