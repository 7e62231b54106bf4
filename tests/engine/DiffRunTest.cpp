// The run around the search: missing arrays, the line limit, cancellation and progress,
// driven through the pump hook and a fake clock instead of an event loop.
#include "DiffTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint32_t> Distinct(int count, uint32_t base)
{
    std::vector<uint32_t> v(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        v[std::size_t(i)] = base + uint32_t(i);
    return v;
}

} // namespace

TEST(DiffRun, MissingArrayClearsThePreviousScript)
{
    TDiff diff;
    const auto a = Lines("a b"), b = Lines("c");
    RunDiff(diff, a, b);
    ASSERT_GT(diff.ChangeCount(), 0);
    EXPECT_FALSE(diff.Execute(a.data(), nullptr, 2, 1));
    EXPECT_EQ(diff.ChangeCount(), 0);
    RunDiff(diff, a, b);
    EXPECT_FALSE(diff.Execute(nullptr, b.data(), 2, 1));
    EXPECT_EQ(diff.ChangeCount(), 0);
}

TEST(DiffRun, GetChangesOutOfRangeRaises)
{
    TDiff diff;
    RunDiff(diff, Lines("a"), Lines("b"));
    EXPECT_EQ(diff.GetChanges(0), (TChangeRec{ckModify, 0, 0, 1}));
    for (int index : {-1, 1}) {
        try {
            diff.GetChanges(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EDiffError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
    }
}

// The limit is checked before either array is read, so tiny arrays stand in for huge ones.
TEST(DiffRun, TextsBeyondTheLineLimitRaise)
{
    const uint32_t one = 1;
    TDiff diff;
    RunDiff(diff, Lines("a"), Lines("b"));
    for (auto [n1, n2] : {std::pair{TDiff::MAX_LINES + 1, 1}, {1, TDiff::MAX_LINES + 1}}) {
        try {
            diff.Execute(&one, &one, n1, n2);
            ADD_FAILURE() << "no error for " << n1 << " x " << n2;
        } catch (const EDiffError &e) {
            EXPECT_EQ(e.message(), "The texts are too long to compare: at most 268435455 "
                                   "lines per text.");
        }
        EXPECT_EQ(diff.ChangeCount(), 0);
    }
}

// Texts longer than 1,048,575 lines (the old fixed search bound) compare like any other.
TEST(DiffRun, TextsOverAMillionLinesCompare)
{
    auto a = Distinct(1'200'000, 0);
    auto b = a;
    b.erase(b.begin() + 5);
    b[1'100'000] = 0xFFFFFFFFu;
    b.insert(b.end(), {0xFFFFFFF0u, 0xFFFFFFF1u});
    TDiff diff;
    const auto script = RunDiff(diff, a, b);
    EXPECT_EQ(CheckScript(a, b, script), "");
    EXPECT_EQ(ScriptCost(script), 5);
}

TEST(DiffRun, CancelFromThePumpReturnsFalseWithNoScript)
{
    TDiff diff;
    RunDiff(diff, Lines("a"), Lines("b"));
    // Wholly different texts give the search the most iterations; they are searched only
    // with the shortcut for them off.
    diff.setUnrelatedShortcut(false);
    int pumps = 0;
    diff.setPumpHook([&] {
        if (++pumps == 3)
            diff.Cancel();
    });
    const auto a = Distinct(50, 0), b = Distinct(50, 1000);
    EXPECT_FALSE(diff.Execute(a.data(), b.data(), 50, 50));
    EXPECT_EQ(pumps, 3); // stopped at the iteration that saw the flag
    EXPECT_EQ(diff.ChangeCount(), 0);
}

TEST(DiffRun, CancelBeforeExecuteHasNoEffect)
{
    TDiff diff;
    diff.Cancel();
    const auto a = Distinct(50, 0), b = Distinct(50, 1000);
    EXPECT_TRUE(diff.Execute(a.data(), b.data(), 50, 50));
    EXPECT_EQ(diff.ChangeCount(), 1);
}

TEST(DiffRun, ProgressFormulas)
{
    EXPECT_EQ(TDiff::FrontPercent(1000, 300, 700), 27);
    EXPECT_EQ(TDiff::FrontPercent(0, 0, 1), 0);
    // 268M lines: the product no longer fits 32 bits.
    EXPECT_EQ(TDiff::FrontPercent(TDiff::MAX_LINES, 1, 2), 45);
    EXPECT_EQ(TDiff::TimePercent(100, 600, 600), 46);
    EXPECT_EQ(TDiff::TimePercent(100, 600, 1100), 92);
    EXPECT_EQ(TDiff::TimePercent(100, 100, 5000), 46);
    EXPECT_EQ(TDiff::TimePercent(0, 1, INT64_MAX), INT32_MAX);
}

// 8 wholly different lines: the fronts close in by one line per iteration, meet in the
// fourth, and the recursion then runs further iterations. The hook doubles the fake
// clock at every pump, so every pump ticks and each tick is twice as far from the start.
TEST(DiffRun, ProgressTicksThroughTheClockSeam)
{
    TDiff diff;
    diff.setUnrelatedShortcut(false); // as above: the search itself
    int64_t now = 0;
    diff.setClock([&] { return now; });
    diff.setPumpHook([&] { now = now == 0 ? 1'000'000'000 : now * 2; });
    std::vector<int> reports;
    diff.setOnProgress([&](TDiff &sender, int percent) {
        EXPECT_EQ(&sender, &diff);
        reports.push_back(percent);
    });
    const auto a = Distinct(8, 0), b = Distinct(8, 100);
    ASSERT_TRUE(diff.Execute(a.data(), b.data(), 8, 8));
    ASSERT_GE(reports.size(), 7u);
    const std::vector<int> head(reports.begin(), reports.begin() + 7);
    EXPECT_EQ(head, (std::vector<int>{0, 11, 23, 34, 46, 92, 184}));
}

TEST(DiffRun, ProgressFollowsTheInterval)
{
    TDiff diff;
    diff.setUnrelatedShortcut(false); // as above: the search itself
    int64_t now = 0;
    diff.setClock([&] { return now; });
    diff.setPumpHook([&] { now += 400'000'000; }); // 0.4 s per iteration
    int reports = 0;
    diff.setOnProgress([&](TDiff &, int) { ++reports; });
    const auto a = Distinct(8, 0), b = Distinct(8, 100);
    ASSERT_TRUE(diff.Execute(a.data(), b.data(), 8, 8));
    const int pumps = int(now / 400'000'000);
    EXPECT_EQ(reports, pumps * 4 / 10); // one report per full second of fake time
}

TEST(DiffRun, WithoutACounterProgressIsNeverReported)
{
    TDiff diff;
    diff.setUnrelatedShortcut(false); // as above: the search itself
    int64_t now = 0;
    diff.setClock([&] { return now; });
    diff.setPumpHook([&] { now += 2'000'000'000; });
    diff.setHpfcEnabled(false);
    int reports = 0;
    diff.setOnProgress([&](TDiff &, int) { ++reports; });
    const auto a = Distinct(8, 0), b = Distinct(8, 100);
    ASSERT_TRUE(diff.Execute(a.data(), b.data(), 8, 8));
    EXPECT_EQ(reports, 0);
}
