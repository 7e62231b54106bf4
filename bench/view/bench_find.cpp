// Find on a million rows: how long one step of the search holds the event loop (the find
// bar gives each step TFindBar::StepBudget, 8 ms), and how long the whole count and a
// search that finds nothing take when run in such steps, for a plain text, whole words and
// a regular expression. The rows are held as a read file holds them (one byte a character).
#include "DiffLines.h"
#include "FindMatches.h"
#include "LineStore.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

namespace {

constexpr int csRows = 1000000;
constexpr auto csBudget = std::chrono::milliseconds(8);

const TDiffLines &Rows()
{
    static const TDiffLines Lines = [] {
        QStringList Texts;
        Texts.reserve(csRows);
        for (int I = 0; I < csRows; ++I)
            Texts.append(QStringLiteral("    %1: value = compute(%2, \"item %3\"); // step %4")
                             .arg(I, 7)
                             .arg(I % 977)
                             .arg(I % 31)
                             .arg(I % 13));
        const TLineStore Store(Texts);
        TDiffLines L;
        L.Reserve(csRows);
        for (int I = 0; I < csRows; ++I)
            L.AddLineInfo(Store, I, quint32(I + 1), 0);
        return L;
    }();
    return Lines;
}

TFindOptions Mode(int M, const char *Text)
{
    TFindOptions O;
    O.Text = QString::fromLatin1(Text);
    O.WholeWords = M == 1;
    O.RegularExpression = M == 2;
    return O;
}

const char *const csFound[] = {"item 7\"", "item", "item [0-9]+\""};
const char *const csMissing[] = {"no such text", "nosuchword", "no such [0-9]+"};
const char *const csModeNames[] = {"plain", "whole words", "regular expression"};

struct TSteps
{
    int Count = 0;
    double Longest = 0; // ms
};

template <typename F>
TSteps RunInSteps(F &&Step)
{
    TSteps S;
    for (bool Done = false; !Done; ++S.Count) {
        const auto Start = TFindClock::now();
        Done = Step(Start + csBudget);
        const std::chrono::duration<double, std::milli> Took = TFindClock::now() - Start;
        S.Longest = std::max(S.Longest, Took.count());
    }
    return S;
}

void Report(benchmark::State &State, const TSteps &S, int Mode)
{
    State.counters["steps"] = S.Count;
    State.counters["longest_step_ms"] = S.Longest;
    State.SetLabel(csModeNames[Mode]);
}

// The whole count, as the bar runs it after a match was shown.
void BM_FullCount(benchmark::State &State)
{
    const int M = int(State.range(0));
    const auto Pattern = std::make_shared<TFindPattern>(Mode(M, csFound[M]));
    TSteps S;
    qint64 Total = 0;
    for (auto _ : State) {
        TMatchCount Count(Pattern, {&Rows()});
        S = RunInSteps([&](TFindClock::time_point Deadline) { return Count.Step(Deadline); });
        Total = Count.Total();
    }
    State.counters["matches"] = double(Total);
    Report(State, S, M);
}

// A search for a text that is nowhere: every row, round the end, back to the caret.
void BM_SearchNothing(benchmark::State &State)
{
    const int M = int(State.range(0));
    const auto Pattern = std::make_shared<TFindPattern>(Mode(M, csMissing[M]));
    TSteps S;
    for (auto _ : State) {
        TFindScan Scan(Pattern, {&Rows()}, TMatchPos{csRows / 2, 0, 0, 0}, true);
        S = RunInSteps([&](TFindClock::time_point Deadline) {
            return Scan.Step(Deadline) != TFindScan::Running;
        });
    }
    Report(State, S, M);
}

// One step of that search: the time the event loop is held.
void BM_OneStep(benchmark::State &State)
{
    const int M = int(State.range(0));
    const auto Pattern = std::make_shared<TFindPattern>(Mode(M, csMissing[M]));
    TFindScan Scan(Pattern, {&Rows()}, TMatchPos{0, 0, 0, 0}, true);
    for (auto _ : State) {
        if (Scan.Step(TFindClock::now() + csBudget) != TFindScan::Running)
            Scan = TFindScan(Pattern, {&Rows()}, TMatchPos{0, 0, 0, 0}, true);
    }
    State.SetLabel(csModeNames[M]);
}

} // namespace

BENCHMARK(BM_OneStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCount)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchNothing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
