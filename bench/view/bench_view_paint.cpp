// Difference view speed: a full paint must cost the same for a short and a huge text (only
// the rows on screen are visited), also with the changes within lines marked, a wheel notch
// with its repaint must stay well inside a frame, and a bulk fill inside one update bracket
// must stay quick. The scrolling and the navigation cost the same with the accessibility
// layer on (second argument 1), as under a screen reader.
// Run with QT_QPA_PLATFORM=offscreen (the default set below).
#include "BenchAccessible.h"
#include "Diff.h"
#include "DiffControl.h"
#include "LineChanges.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {

// 64 distinct texts of about 80 characters, shared by all rows (as rows share their
// texts with the line lists they come from). Side 2's texts differ from side 1's in two
// words. Sides 3 and 4 are unrelated random letters as long as a marked line can be, the
// dearest pairs to match.
QStringList SourceTexts(int Rows, int Side = 1)
{
    QStringList Distinct;
    std::mt19937 Random{uint32_t(Side)};
    for (int I = 0; I < 64; ++I) {
        if (Side >= 3) {
            QString Letters(TLineChanges::MaxLength, QLatin1Char(' '));
            for (QChar &C : Letters)
                C = QChar(u'a' + char16_t(Random() % 26));
            Distinct.append(Letters);
            continue;
        }
        Distinct.append(QStringLiteral("%1: the quick brown %2 jumps over the lazy dog; "
                                       "pack my box with %3 dozen liquor jugs")
                            .arg(I, 4)
                            .arg(Side == 1 ? "fox" : "cat", Side == 1 ? "five" : "six"));
    }
    QStringList Texts;
    Texts.reserve(Rows);
    for (int I = 0; I < Rows; ++I)
        Texts.append(Distinct.at(I % 64));
    return Texts;
}

struct TBenchView
{
    TDiffControl View;
    QImage Image;

    // AllModified: every row is side Side's half of a modified pair; else rows of side 1
    // coloured 0..3 in runs of 7.
    explicit TBenchView(int Rows, bool AllModified = false, int Side = 1)
    {
        View.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        View.SetColor(1, QColor(0xA0, 0xFF, 0xA0));
        View.SetColor(2, QColor(0xA0, 0xA0, 0xFF));
        View.SetColor(3, QColor(0xFF, 0xA0, 0xA0));
        // The same gutter for every size, so that only the row count differs.
        View.SetMaxLineNum(10000000);
        const QSize Extra = View.size() - View.viewport()->size();
        View.resize(QSize(1000, 800) + Extra);
        View.show();
        QApplication::setActiveWindow(&View);
        View.setFocus();

        const QStringList Texts = SourceTexts(Rows, Side);
        TDiffLinesUpdate Bracket(View.Lines());
        View.Lines().Reserve(Rows);
        for (int I = 0; I < Rows; ++I)
            View.Lines().AddLineInfo(Texts.at(I), quint32(I + 1),
                                     AllModified ? 2u : quint32((I / 7) % 4));
        View.SetUseFocusRect(true);
        Image = QImage(View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Paint() { View.viewport()->render(&Image); }
};

void BM_FullPaint(benchmark::State &State)
{
    TBenchView B(int(State.range(0)));
    // A full screen of rows in both cases: the middle of the long text, the top of the short.
    B.View.SetTopVisibleLine(State.range(0) > 1000 ? int(State.range(0)) / 2 : 0);
    B.View.SetFocusStart(B.View.TopVisibleLine() + 10);
    for (auto _ : State) {
        B.Paint();
        benchmark::DoNotOptimize(B.Image.constBits());
    }
    State.counters["rows_on_screen"] = B.View.VisibleLines();
}
BENCHMARK(BM_FullPaint)->Arg(100)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// Both sides of a text whose rows are all modified pairs, the changes within lines on.
// Unrelated: every pair is two unrelated texts at the length bound.
struct TBenchPair
{
    TBenchView Side1, Side2;
    TLineChanges Changes;

    explicit TBenchPair(int Rows, bool Unrelated = false)
        : Side1(Rows, true, Unrelated ? 3 : 1), Side2(Rows, true, Unrelated ? 4 : 2),
          Changes(Side1.View.Lines(), Side2.View.Lines())
    {
        Side1.View.SetLineChanges(&Changes, 1);
        Side2.View.SetLineChanges(&Changes, 2);
        Changes.SetEnabled(true);
        Side1.View.SetTopVisibleLine(Rows > 1000 ? Rows / 2 : 0);
        Side1.View.SetFocusStart(Side1.View.TopVisibleLine() + 10);
    }
    ~TBenchPair()
    {
        Side1.View.SetLineChanges(nullptr, 0);
        Side2.View.SetLineChanges(nullptr, 0);
    }
};

// A full paint of side 1 with every row on screen a marked pair. Cold: the matches are
// dropped before each paint, so every pair on screen is matched again (the first paint
// after a comparison or a scroll to new rows); warm: they are all known (a repaint).
void BM_FullPaintWithinLines(benchmark::State &State)
{
    TBenchPair B(int(State.range(0)));
    const bool Cold = State.range(1) != 0;
    B.Side1.Paint();
    for (auto _ : State) {
        if (Cold)
            B.Changes.RowsChanged();
        B.Side1.Paint();
        benchmark::DoNotOptimize(B.Side1.Image.constBits());
    }
    State.counters["pairs_matched"] = B.Changes.CachedPairs();
}
BENCHMARK(BM_FullPaintWithinLines)
    ->ArgNames({"rows", "cold"})
    ->Args({100, 0})
    ->Args({10000000, 0})
    ->Args({100, 1})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMicrosecond);

// Flatness in one figure: paints of a 100-row and a 10,000,000-row pair alternate, so that
// a machine whose speed drifts (other work on it) slows both alike, and the ratio of their
// times is read. Cold as above, outside the timing.
void BM_WithinLinesLargeOverSmall(benchmark::State &State)
{
    TBenchPair Small(100), Large(10000000);
    const bool Cold = State.range(0) != 0;
    double SmallNs = 0, LargeNs = 0;
    auto TimedPaint = [Cold](TBenchPair &B) {
        if (Cold)
            B.Changes.RowsChanged();
        const auto Start = std::chrono::steady_clock::now();
        B.Side1.Paint();
        benchmark::DoNotOptimize(B.Side1.Image.constBits());
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start)
            .count();
    };
    for (auto _ : State) {
        SmallNs += TimedPaint(Small);
        LargeNs += TimedPaint(Large);
    }
    const double Paints = double(State.iterations());
    State.counters["small_us"] = SmallNs / Paints / 1000;
    State.counters["large_us"] = LargeNs / Paints / 1000;
    State.counters["large_over_small"] = LargeNs / SmallNs;
}
BENCHMARK(BM_WithinLinesLargeOverSmall)->ArgName("cold")->Arg(0)->Arg(1)->Unit(
    benchmark::kMillisecond);

// The dearest first paint the length bound allows: a screen of pairs of unrelated texts of
// TLineChanges::MaxLength characters, all matched afresh.
void BM_FullPaintWithinLinesUnrelated(benchmark::State &State)
{
    TBenchPair B(int(State.range(0)), true);
    for (auto _ : State) {
        B.Changes.RowsChanged();
        B.Side1.Paint();
        benchmark::DoNotOptimize(B.Side1.Image.constBits());
    }
    State.counters["pairs_matched"] = B.Changes.CachedPairs();
}
BENCHMARK(BM_FullPaintWithinLinesUnrelated)->Arg(100)->Unit(benchmark::kMillisecond);

// One match of two unrelated texts of N random letters, at the length bound and at ten
// times it: why longer rows are drawn unmarked.
void BM_MatchUnrelatedPair(benchmark::State &State)
{
    std::mt19937 Random{14};
    QString Texts[2];
    for (QString &Text : Texts)
        for (int I = 0; I < State.range(0); ++I)
            Text.append(QChar(u'a' + char16_t(Random() % 26)));
    TDiff Engine;
    for (auto _ : State)
        benchmark::DoNotOptimize(MatchWithinLine(Texts[0], Texts[1], false, false, Engine));
}
BENCHMARK(BM_MatchUnrelatedPair)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Switches the layer on for one benchmark when its second argument is 1.
struct TLayer
{
    explicit TLayer(benchmark::State &State) : On(State.range(1) != 0)
    {
        if (On)
            SwitchAccessibilityOn();
    }
    ~TLayer()
    {
        if (On)
            SwitchAccessibilityOff();
    }
    bool On;
};

// One wheel notch (three line requests, three OnScroll events) and the repaint it causes.
void BM_WheelNotchAndRepaint(benchmark::State &State)
{
    TBenchView B(int(State.range(0)));
    const TLayer Layer(State);
    int Scrolls = 0;
    B.View.OnScroll = [&Scrolls](TDiffControl *) { ++Scrolls; };
    const QPointF Pos(100, 100);
    int Direction = -120;
    for (auto _ : State) {
        if (B.View.TopVisibleLine() + B.View.VisibleLines() + 3 > B.View.Lines().Count())
            Direction = 120;
        else if (B.View.TopVisibleLine() < 3)
            Direction = -120;
        QWheelEvent E(Pos, Pos, QPoint(), QPoint(0, Direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(B.View.viewport(), &E);
        QCoreApplication::sendPostedEvents(); // the announcement, with the layer on
        B.Paint();
        benchmark::DoNotOptimize(B.Image.constBits());
    }
    State.counters["scrolls_per_notch"] =
        benchmark::Counter(double(Scrolls) / double(State.iterations()));
}
BENCHMARK(BM_WheelNotchAndRepaint)
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMicrosecond);

// One row scrolled, without painting: what the layer adds to a scroll (the current row,
// its announcement and the row item it names) against the scroll alone.
void BM_ScrollOneRow(benchmark::State &State)
{
    TBenchView B(int(State.range(0)));
    const TLayer Layer(State);
    B.View.SetUseFocusRect(false);
    B.View.SetTopVisibleLine(int(State.range(0)) / 2);
    bool Down = true;
    for (auto _ : State) {
        B.View.VScroll(Down ? TDiffControl::sbLineDown : TDiffControl::sbLineUp);
        Down = !Down;
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_ScrollOneRow)->Args({1000000, 0})->Args({1000000, 1});

// Next Difference (Ctrl+Down) with focus blocks on, as while merging: the block, the scroll,
// the current row and its announcement, and the repaint.
void BM_NextDifference(benchmark::State &State)
{
    TBenchView B(int(State.range(0)));
    const TLayer Layer(State);
    B.View.SetFocusStart(1);
    const long Before = AccessibleEventsSeen();
    for (auto _ : State) {
        if (!B.View.GotoNextDiff()) {
            State.PauseTiming();
            B.View.SetTopVisibleLine(0);
            B.View.SetFocusStart(1);
            State.ResumeTiming();
        }
        QCoreApplication::sendPostedEvents();
        B.Paint();
        benchmark::DoNotOptimize(B.Image.constBits());
    }
    State.counters["events_per_step"] =
        benchmark::Counter(double(AccessibleEventsSeen() - Before) / double(State.iterations()));
}
BENCHMARK(BM_NextDifference)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

// A screen of rows of 200,000 characters each, scrolled to the given column: only what
// shows is laid out, so the cost must not grow with the column.
void BM_FullPaintLongRows(benchmark::State &State)
{
    TBenchView B(0);
    const QString Row = SourceTexts(1).first().repeated(200000 / 80);
    {
        TDiffLinesUpdate Bracket(B.View.Lines());
        for (int I = 0; I < 40; ++I)
            B.View.Lines().AddLineInfo(Row, quint32(I + 1), quint32(I % 4));
    }
    B.View.SetHorzScroll(int(State.range(0)) * B.View.AveCharWidth());
    for (auto _ : State) {
        B.Paint();
        benchmark::DoNotOptimize(B.Image.constBits());
    }
    State.counters["offset_px"] = B.View.HorzScroll();
}
BENCHMARK(BM_FullPaintLongRows)->Arg(0)->Arg(100000)->Arg(199000)->Unit(benchmark::kMicrosecond);

// 1,000,000 rows added inside one bracket, with the one notification at its end.
void BM_FillInOneBracket(benchmark::State &State)
{
    const int Rows = int(State.range(0));
    TBenchView B(0);
    const QStringList Texts = SourceTexts(Rows);
    for (auto _ : State) {
        State.PauseTiming();
        B.View.Lines().Clear();
        State.ResumeTiming();
        TDiffLines &L = B.View.Lines();
        L.BeginUpdate();
        L.Reserve(Rows);
        for (int I = 0; I < Rows; ++I)
            L.AddLineInfo(Texts.at(I), quint32(I + 1), quint32((I / 7) % 4));
        L.EndUpdate();
        benchmark::DoNotOptimize(L.Count());
    }
}
BENCHMARK(BM_FillInOneBracket)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
