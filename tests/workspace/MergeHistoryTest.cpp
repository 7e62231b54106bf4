// The merge history over a big block: steps put back exactly, one notification each, and
// going back and forth any number of times keeps the memory where it was.
#include "DiffLines.h"
#include "MergeHistory.h"
#include "MergeRows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

QStringList Numbered(const QString &Pattern, int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << Pattern.arg(i);
    return lines;
}

std::vector<quint32> Words(const TDiffLines &Rows)
{
    std::vector<quint32> words;
    for (int r = 0; r < Rows.Count(); ++r)
        words.push_back(Rows.Word(r));
    return words;
}

} // namespace

TEST(MergeHistory, ABigBlockGoesBackAndForthInFlatMemory)
{
    // Each step back or forth once copied every text of the block anew: 20,000 rows made
    // a few megabytes a step.
    constexpr int rows = 20'000;
    const QStringList side1 = Numbered("side one, line %1 of a text with longer lines", rows);
    const QStringList side2 = Numbered("side two, line %1 of a text with longer lines", rows);
    const QStringList edited = Numbered("edited by hand %1", rows);
    const TLineStore store1(side1), store2(side2);
    TDiffLines source, merge;
    for (int r = 0; r < rows; ++r) {
        source.AddLineInfo(store1, r, r + 1, 2);
        merge.AddLineInfo(store2, r, r + 1, 2);
    }
    const std::vector<quint32> startWords = Words(merge);
    TMergeHistory history;
    const TMergeFocus focus{};
    // A hand edit first, whose texts the merge rows own, then the block taken from a side.
    history.Begin(merge, 0, rows, focus);
    RebuildBlock(merge, 0, rows, edited);
    history.End(merge, focus);
    history.Begin(merge, 0, rows, focus);
    MergeBlock(source, 0, rows, merge);
    history.End(merge, focus);
    ASSERT_EQ(merge.Texts(), side1);

    int changes = 0;
    merge.OnChange = [&] { ++changes; };
    const long before = ResidentBytes();
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_TRUE(history.Undo(merge));
        ASSERT_TRUE(history.Undo(merge));
        ASSERT_TRUE(history.Redo(merge));
        ASSERT_TRUE(history.Redo(merge));
    }
    const long grown = ResidentBytes() - before;
    EXPECT_EQ(changes, 400);
    EXPECT_LT(grown, 4L << 20) << grown << " bytes more after 400 steps";

    EXPECT_EQ(merge.Texts(), side1);
    ASSERT_TRUE(history.Undo(merge));
    EXPECT_EQ(merge.Texts(), edited);
    ASSERT_TRUE(history.Undo(merge));
    EXPECT_EQ(merge.Texts(), side2);
    EXPECT_EQ(Words(merge), startWords);
    EXPECT_FALSE(history.CanUndo());
}
