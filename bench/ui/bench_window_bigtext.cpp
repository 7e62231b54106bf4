// The comparison window on two big texts. First, as a person waits: `Dravlin FILE1 FILE2`
// started as a process of its own, timed from its start to the comparison's result painted
// (told by the program's test hook, with its peak memory then), next to GNU diff --minimal
// on the same pair in the same run. Then a window in this process, driven as a person would
// (offscreen, scripted dialogs): open side 1, choose side 2, compare, scroll, merge
// left-primary, save, each step timed, with the peak memory, the progress texts and the
// worst stall of the event loop during the comparison.
//
//   bench_window_bigtext [--lines N] [--percent P] [--runs R] [--dir DIR] [--accessible]
//                       [--actions] [--start-only] [--program PATH]
//
// Defaults: 1,000,000 lines, 1 % changed, 3 timed runs; the pair is written into a fresh
// temporary folder unless --dir names one (files reused when present). --accessible runs
// the same journey with the accessibility layer on, as under a screen reader. --actions
// runs instead, R times, the commands a person waits on and reports for each the longest
// the event loop did not run while it ran: comparing the pair, switching Ignore Blank Space
// and Ignore Case (on, then off), and on side 1 against its own first half (one deleted
// block of half the rows) starting the merge from side 2, taking the block over (Ctrl+M),
// undo, redo and saving the merged text (Ctrl+S). --start-only runs the program from its
// process start alone, R times; --program names another build of it to time so (one with
// its test hooks).
#include "BenchArgs.h"
#include "BenchAccessible.h"
#include "BenchChild.h"
#include "BenchProbe.h"

#include "ActionList.h"
#include "Diff.h"
#include "DiffControl.h"
#include "DiffControlAccessible.h"
#include "LxMemoryRegistry.h"
#include "LxRegistry.h"
#include "LxScriptedDialogs.h"
#include "LxStatusBar.h"
#include "ZurediViveForm.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

struct Options {
    int lines = 1'000'000;
    double percent = 1;
    int runs = 3;
    QString dir;
    bool accessible = false;
    bool actions = false;
    bool startOnly = false;
    QString program; // the program timed from its process start; default: the one built here
};

// Timestamps of one "choose side 2, compare, show" step.
struct RunMarks {
    int64_t choose = 0, loaded = 0, engineFirst = 0, engineLast = 0, compared = 0, shown = 0;
    // The same points in process CPU time.
    int64_t cpuChoose = 0, cpuLoaded = 0, cpuEngineFirst = 0, cpuEngineLast = 0,
            cpuCompared = 0;
    std::vector<int64_t> progress;
    QStringList progressTexts;
    int64_t abortAfter = 0;  // ns after the engine's start at which to post an abort; 0 none
    int64_t abortPosted = 0; // when the abort was posted, and when the command ran
    int64_t abortRan = 0;
    QString status;
    bool compared_ok = false;
};

class Journey
{
public:
    Journey()
    {
        fForm = std::make_unique<TLxZurediViveForm>();
        fForm->ClipboardText = [] { return QString(); };
        fForm->ScreenHeight = [] { return 1080; };
        fForm->show();
        for (int i = 0; i < 500 && !(fForm->windowHandle() && fForm->windowHandle()->isExposed());
             ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The views announce their rows with focus events only while they have the
        // keyboard focus, as under a screen reader.
        fForm->activateWindow();
        for (int i = 0; i < 100 && !fForm->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        Instrument();
    }

    TLxZurediViveForm &Form() { return *fForm; }

    double OpenSide(int side, const QString &path)
    {
        const int64_t t0 = NowNs();
        fDialogs.openAnswers.push_back(path);
        Run(side == 1 ? fForm->Actions->actOpen1 : fForm->Actions->actOpen2);
        return Ms(NowNs() - t0);
    }

    // Choose side 2, compare, and let the result paint.
    RunMarks SecondAndCompare(const QString &path2, int64_t abortAfter = 0)
    {
        RunMarks m;
        m.abortAfter = abortAfter;
        fCurrent = &m;
        fProbe.Start();
        m.cpuChoose = CpuNs();
        m.choose = NowNs();
        fDialogs.openAnswers.push_back(path2);
        Run(fForm->Actions->actOpen2);
        m.loaded = NowNs();
        m.cpuLoaded = CpuNs();
        Run(fForm->Actions->actCompare);
        m.compared = NowNs();
        m.cpuCompared = CpuNs();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        m.shown = NowNs();
        fProbe.Stop();
        fCurrent = nullptr;
        m.status = fForm->StatusBar1->PanelText(3);
        m.compared_ok = fForm->FilesCompared() && m.status.startsWith("  Changes: ");
        return m;
    }

    const EventLoopProbe &Probe() const { return fProbe; }

    // Median wall and CPU time of one wheel notch down or up on side 1, until both views,
    // the position marker and the scroll bars have painted.
    std::pair<double, double> ScrollStep(int notches)
    {
        TDiffControl *view = fForm->DiffControl1;
        QWidget *viewport = view->viewport();
        const QPointF pos(viewport->width() / 2.0, viewport->height() / 2.0);
        std::vector<double> times, cpu;
        int moved = 0;
        for (int i = 0; i < notches; ++i) {
            const int delta = (i / 8) % 2 == 0 ? -120 : 120; // 8 notches down, 8 up
            const int before = view->TopVisibleLine();
            const int64_t t0 = NowNs(), c0 = CpuNs();
            QWheelEvent wheel(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            viewport->repaint();
            fForm->DiffControl2->viewport()->repaint();
            QApplication::processEvents();
            times.push_back(double(NowNs() - t0) / 1e3);
            cpu.push_back(double(CpuNs() - c0) / 1e3);
            moved += view->TopVisibleLine() != before;
        }
        if (moved != notches)
            std::printf("  warning: %d of %d notches did not scroll\n", notches - moved,
                        notches);
        return {Median(times), Median(cpu)};
    }

    // Median wall and CPU time of one Next Difference from side 1's view (the reader's
    // Ctrl+Down), until the views have painted.
    std::pair<double, double> NextDiffStep(int steps)
    {
        fForm->DiffControl1->setFocus();
        std::vector<double> times, cpu;
        for (int i = 0; i < steps; ++i) {
            const int64_t t0 = NowNs(), c0 = CpuNs();
            Run(fForm->Actions->actNextDiff);
            fForm->DiffControl1->viewport()->repaint();
            fForm->DiffControl2->viewport()->repaint();
            QApplication::processEvents();
            times.push_back(double(NowNs() - t0) / 1e3);
            cpu.push_back(double(CpuNs() - c0) / 1e3);
        }
        return {Median(times), Median(cpu)};
    }

    double MergeLeftPrimary()
    {
        const int64_t t0 = NowNs();
        Run(fForm->Actions->actMergeFromFile1);
        QApplication::processEvents();
        return Ms(NowNs() - t0);
    }

    // Runs a command as a key press would and lets the window paint what it left; returns
    // the longest wait of the event loop meanwhile. The probe must be running.
    double Act(QAction *action)
    {
        const int64_t t0 = NowNs();
        Run(action);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return fProbe.WorstGapMs(t0, NowNs());
    }
    EventLoopProbe &Probe() { return fProbe; }
    TLxScriptedDialogs &Dialogs() { return fDialogs; }

    double Save(const QString &path)
    {
        fDialogs.saveAnswers.push_back(path);
        const int64_t t0 = NowNs();
        Run(fForm->Actions->actSaveMerged);
        return Ms(NowNs() - t0);
    }

private:
    void Run(QAction *action)
    {
        if (!fForm->Actions->Execute(action))
            std::printf("  warning: %s did not run\n", qPrintable(action->objectName()));
    }

    // The engine reads its clock once per search iteration and the window's progress
    // handler paints the status text: both are wrapped to timestamp the run without
    // changing what the window does.
    void Instrument()
    {
        fForm->Diff->setClock([this] {
            const int64_t t = NowNs();
            if (RunMarks *m = fCurrent) {
                if (!m->engineFirst) {
                    m->engineFirst = t;
                    m->cpuEngineFirst = CpuNs();
                }
                m->engineLast = t;
                m->cpuEngineLast = CpuNs();
                if (m->abortAfter && !m->abortPosted && t - m->engineFirst >= m->abortAfter) {
                    m->abortPosted = t;
                    QTimer::singleShot(0, fForm.get(), [this, m] {
                        m->abortRan = NowNs();
                        Run(fForm->Actions->actCancel);
                    });
                }
            }
            return t;
        });
        const TDiff::TProgressEvent original = fForm->Diff->OnProgress();
        fForm->Diff->setOnProgress([this, original](TDiff &diff, int percent) {
            original(diff, percent);
            if (RunMarks *m = fCurrent) {
                m->progress.push_back(NowNs());
                m->progressTexts << fForm->StatusBar1->PanelText(3);
            }
        });
    }

    TLxScriptedDialogs fDialogs;
    std::unique_ptr<TLxZurediViveForm> fForm;
    EventLoopProbe fProbe;
    RunMarks *fCurrent = nullptr;
};

void PrintRun(const char *label, const RunMarks &m, const EventLoopProbe &probe)
{
    std::printf("%s: to result %.0f ms (load %.0f, fingerprints %.0f, engine %.0f, layout "
                "%.0f, show %.0f)%s\n",
                label, Ms(m.shown - m.choose), Ms(m.loaded - m.choose),
                Ms(m.engineFirst - m.loaded), Ms(m.engineLast - m.engineFirst),
                Ms(m.compared - m.engineLast), Ms(m.shown - m.compared),
                m.compared_ok ? "" : "  NOT COMPARED");
    std::printf("  cpu: load %.0f ms, fingerprints %.0f, engine %.0f, layout %.0f\n",
                Ms(m.cpuLoaded - m.cpuChoose), Ms(m.cpuEngineFirst - m.cpuLoaded),
                Ms(m.cpuEngineLast - m.cpuEngineFirst), Ms(m.cpuCompared - m.cpuEngineLast));
    std::printf("  event loop: worst gap %.1f ms while loading, %.1f ms during the engine, %.0f "
                "ms over the step\n",
                probe.WorstGapMs(m.choose, m.loaded), probe.WorstGapMs(m.engineFirst, m.engineLast),
                probe.WorstGapMs(m.choose, m.shown));
    QString texts;
    int64_t last = m.engineFirst;
    double worstProgressGap = 0;
    for (std::size_t i = 0; i < m.progress.size(); ++i) {
        worstProgressGap = std::max(worstProgressGap, Ms(m.progress[i] - last));
        last = m.progress[i];
        texts += QString(" \"%1\" at %2 ms;")
                     .arg(m.progressTexts[qsizetype(i)])
                     .arg(Ms(m.progress[i] - m.engineFirst), 0, 'f', 0);
    }
    std::printf("  progress: %zu texts;%s last text %.0f ms before the engine's end\n",
                m.progress.size(), qPrintable(texts),
                m.progress.empty() ? 0.0 : Ms(m.engineLast - m.progress.back()));
}

bool ParseArgs(int argc, char **argv, Options &opts)
{
    const bool ok = ParseBenchArgs(argc, argv,
                                   {{"--lines", &opts.lines},
                                    {"--percent", &opts.percent},
                                    {"--runs", &opts.runs},
                                    {"--dir", &opts.dir},
                                    {"--accessible", &opts.accessible},
                                    {"--actions", &opts.actions},
                                    {"--start-only", &opts.startOnly},
                                    {"--program", &opts.program}});
    opts.runs = std::max(1, opts.runs);
    return ok && opts.lines > 0;
}

// The pair is written by a child process so that the generator's memory never shows in
// this process' peak.
bool EnsurePair(const char *self, int lines, double percent, const QString &a,
                const QString &b)
{
    if (QFileInfo::exists(a) && QFileInfo::exists(b))
        return true;
    const ChildRun gen = RunChild({self, "--generate", std::to_string(lines),
                                   std::to_string(percent), a.toStdString(), b.toStdString()});
    return gen.started && gen.exitCode == 0;
}

// The worst wait of the event loop per command over opts.runs rounds. Side 1 is the big
// text throughout; the pair's comparison stands for every comparison, and side 1 against
// its own first half gives one block of half its rows, the biggest a merge step takes.
int RunActions(Journey &journey, const Options &opts, const QString &a, const QString &b,
               const QString &half, const QString &saved)
{
    TActionList &act = *journey.Form().Actions;
    std::vector<std::pair<const char *, std::vector<double>>> table = {
        {"start and compare (1 % pair)", {}},
        {"Ignore Blank Space (on, off)", {}},
        {"Ignore Case (on, off)", {}},
        {"merge from side 2 (start merge mode)", {}},
        {"take over the block (Ctrl+M)", {}},
        {"undo", {}},
        {"redo", {}},
        {"save the merged text (Ctrl+S)", {}},
    };
    auto record = [&](int row, double ms) { table[size_t(row)].second.push_back(ms); };
    journey.OpenSide(1, a);
    const int blockRow = opts.lines / 2;
    for (int r = 0; r < opts.runs; ++r) {
        journey.Probe().Start();
        journey.Dialogs().openAnswers.push_back(b);
        journey.Act(act.actOpen2);
        record(0, journey.Act(act.actCompare));
        const QString status = journey.Form().StatusBar1->PanelText(3);
        record(1, journey.Act(act.actIgnoreBlanks));
        record(2, journey.Act(act.actIgnoreCase));
        record(1, journey.Act(act.actIgnoreBlanks));
        record(2, journey.Act(act.actIgnoreCase));
        if (journey.Form().StatusBar1->PanelText(3) != status)
            std::printf("  warning: status \"%s\" after the options, \"%s\" before\n",
                        qPrintable(journey.Form().StatusBar1->PanelText(3)), qPrintable(status));

        journey.Dialogs().openAnswers.push_back(half);
        journey.Act(act.actOpen2);
        journey.Act(act.actCompare);
        record(3, journey.Act(act.actMergeFromFile2));
        TDiffControl *side1 = journey.Form().DiffControl1;
        side1->setFocus();
        side1->SetTopVisibleLine(blockRow);
        side1->SetFocusStart(blockRow);
        journey.Form().SyncScroll(side1);
        if (side1->FocusLength() != opts.lines - blockRow)
            std::printf("  warning: the block has %d rows\n", side1->FocusLength());
        record(4, journey.Act(act.actMergeFocusedText));
        record(5, journey.Act(act.actUndo));
        record(6, journey.Act(act.actRedo));
        journey.Dialogs().saveAnswers.push_back(saved);
        record(7, journey.Act(act.actSaveMerged));
        journey.Probe().Stop();
        const qint64 size = QFileInfo(saved).size(), expected = QFileInfo(a).size();
        if (size != expected)
            std::printf("  warning: saved %lld bytes, side 1 has %lld\n", size, expected);
        QFile::remove(saved);
        std::printf("round %d:", r + 1);
        for (const auto &[label, waits] : table)
            std::printf(" %.0f", waits.empty() ? 0.0 : waits.back());
        std::printf(" ms; peak RSS %.0f MB\n", double(PeakRssKb()) / 1024);
    }
    std::printf("\nworst wait of the event loop, %d lines, %d rounds (ms): worst / median\n",
                opts.lines, opts.runs);
    for (const auto &[label, waits] : table)
        std::printf("  %-40s %7.1f %7.1f\n", label, *std::max_element(waits.begin(), waits.end()),
                    Median(waits));
    return 0;
}

struct StartFigures {
    std::vector<double> ours, theirs, ratios;
    long peakKb = 0; // the largest over the runs
};

// Dravlin started on the pair, from the process start to the result painted, each run
// next to diff --minimal, which reads both files too.
StartFigures RunFromProcessStart(const char *self, const Options &opts, const QString &a,
                                 const QString &b)
{
    const std::string program =
        (opts.program.isEmpty() ? QFileInfo(QString::fromLocal8Bit(self)).dir().filePath("Dravlin")
                                : opts.program)
            .toStdString();
    QTemporaryDir home;
    StartFigures f;
    for (int r = 0; r < opts.runs; ++r) {
        const ChildRun diff = RunChild({"diff", "--minimal", a.toStdString(), b.toStdString()});
        if (!diff.started || diff.exitCode < 0 || diff.exitCode > 1)
            std::printf("  warning: diff --minimal failed (exit %d)\n", diff.exitCode);
        const PaintedRun run = RunUntilPainted({program, a.toStdString(), b.toStdString()},
                                               home.path().toStdString());
        if (!run.painted) {
            std::printf("  warning: %s painted no result (built without its test hooks?)\n",
                        program.c_str());
            continue;
        }
        f.ours.push_back(run.toPaintedMs);
        f.theirs.push_back(diff.wallMs);
        f.ratios.push_back(run.toPaintedMs / diff.wallMs);
        f.peakKb = std::max(f.peakKb, run.peakKb);
        std::printf("from the process start, run %d: result painted at %.0f ms, diff --minimal "
                    "%.0f ms, ratio %.2f; peak RSS at the result %.0f MB; \"%s\"\n",
                    r + 1, run.toPaintedMs, diff.wallMs, f.ratios.back(),
                    double(run.peakKb) / 1024, run.status.c_str());
    }
    return f;
}

void PrintStartSummary(const StartFigures &start, double pairBytes)
{
    std::printf("\nsummary: from the process start to the result painted median %.0f ms, "
                "diff --minimal median %.0f ms, ratio median %.2f (goal at most 0.5)\n",
                Median(start.ours), Median(start.theirs), Median(start.ratios));
    std::printf("summary: peak RSS at the result, from the process start, %.0f MB = %.2f x "
                "the two files (goal at most 3 x)\n",
                double(start.peakKb) / 1024, double(start.peakKb) * 1024 / pairBytes);
}

int RunBench(const char *self, const Options &opts)
{
    QTemporaryDir temp;
    const QDir dir(opts.dir.isEmpty() ? temp.path() : opts.dir);
    const QString a = dir.filePath(QString("big1_%1.txt").arg(opts.lines));
    const QString b = dir.filePath(QString("big2_%1_%2.txt").arg(opts.lines).arg(opts.percent));
    const QString smallA = dir.filePath("small1.txt"), smallB = dir.filePath("small2.txt");
    if (!EnsurePair(self, opts.lines, opts.percent, a, b) ||
        !EnsurePair(self, 100, 5, smallA, smallB)) {
        std::fputs("bench_window_bigtext: cannot write the text pair\n", stderr);
        return 2;
    }
    const double mb1 = double(QFileInfo(a).size()) / 1e6, mb2 = double(QFileInfo(b).size()) / 1e6;
    std::printf("pair: %s (%.1f MB), %s (%.1f MB); %d lines, %.1f %% changed\n",
                qPrintable(a), mb1, qPrintable(b), mb2, opts.lines, opts.percent);

    const StartFigures start =
        opts.accessible || opts.actions ? StartFigures() : RunFromProcessStart(self, opts, a, b);
    if (opts.startOnly) {
        PrintStartSummary(start, (mb1 + mb2) * 1e6);
        return 0;
    }

    SetLxRegistry(std::make_shared<TLxMemoryRegistry>());
    const QString layer = opts.accessible ? SwitchAccessibilityOn() : QString();
    Journey journey;
    // A platform bridge comes up with the window.
    std::printf("accessibility layer: %s\n", !layer.isEmpty()         ? qPrintable(layer)
                                              : QAccessible::isActive() ? "on (platform bridge)"
                                                                        : "off");
    std::printf("window up: peak RSS %.0f MB\n", double(PeakRssKb()) / 1024);
    if (opts.actions) {
        const QString half = dir.filePath(QString("half1_%1.txt").arg(opts.lines));
        if (!QFileInfo::exists(half)) {
            const std::string cmd = "head -n " + std::to_string(opts.lines / 2) + " '" +
                                    a.toStdString() + "' > '" + half.toStdString() + "'";
            const ChildRun head = RunChild({"sh", "-c", cmd});
            if (!head.started || head.exitCode != 0)
                return 2;
        }
        return RunActions(journey, opts, a, b, half, dir.filePath("merged.txt"));
    }

    const auto diffMinimal = [&] {
        const ChildRun run =
            RunChild({"diff", "--minimal", a.toStdString(), b.toStdString()});
        if (!run.started || run.exitCode < 0 || run.exitCode > 1)
            std::printf("  warning: diff --minimal failed (exit %d)\n", run.exitCode);
        std::printf("diff --minimal: %.0f ms, peak RSS %.0f MB\n", run.wallMs,
                    double(run.maxRssKb) / 1024);
        return run;
    };

    // The short pair first, in the fresh window: its scroll step is the baseline.
    journey.OpenSide(1, smallA);
    const RunMarks small = journey.SecondAndCompare(smallB);
    const auto [smallMedian, smallCpu] = journey.ScrollStep(400);
    std::printf("scroll step, %d rows: median %.0f us (cpu %.0f us) (%s)\n",
                journey.Form().DiffControl1->Lines().Count(), smallMedian, smallCpu,
                qPrintable(small.status));

    // The first step, fresh, is the journey whose memory is reported.
    std::vector<double> ours, theirs, ratios;
    theirs.push_back(diffMinimal().wallMs);
    std::printf("open side 1: %.0f ms\n", journey.OpenSide(1, a));
    RunMarks first = journey.SecondAndCompare(b);
    PrintRun("run 1", first, journey.Probe());
    double loadGap = journey.Probe().WorstGapMs(first.choose, first.loaded);
    double engineGap = journey.Probe().WorstGapMs(first.engineFirst, first.engineLast);
    ours.push_back(Ms(first.shown - first.choose));
    ratios.push_back(ours.back() / theirs.back());
    const long peakResult = PeakRssKb();
    std::printf("  %s; peak RSS at the result %.0f MB (%.2f x the two files)\n",
                qPrintable(first.status), double(peakResult) / 1024,
                double(peakResult) * 1024 / ((mb1 + mb2) * 1e6));

    const int rows = journey.Form().DiffControl1->Lines().Count();
    journey.Form().DiffControl1->SetTopVisibleLine(rows / 2);
    journey.Form().SyncScroll(journey.Form().DiffControl1);
    QApplication::processEvents();
    const auto [bigMedian, bigCpu] = journey.ScrollStep(400);
    std::printf("scroll step, %d rows: median %.0f us (cpu %.0f us)\n", rows, bigMedian,
                bigCpu);

    const auto [nextMedian, nextCpu] = journey.NextDiffStep(40);
    std::printf("next difference step, %d rows: median %.0f us (cpu %.0f us); now on row %d\n",
                rows, nextMedian, nextCpu, journey.Form().DiffControl1->CurrentRow());

    const double mergeMs = journey.MergeLeftPrimary();
    const QString saved = dir.filePath("merged.txt");
    const double saveMs = journey.Save(saved);
    const long peakJourney = PeakRssKb();
    std::printf("merge left-primary: %.0f ms; save: %.0f ms (%.1f MB written); peak RSS of "
                "the journey %.0f MB (%.2f x the two files)\n",
                mergeMs, saveMs, double(QFileInfo(saved).size()) / 1e6,
                double(peakJourney) / 1024, double(peakJourney) * 1024 / ((mb1 + mb2) * 1e6));
    QFile::remove(saved);

    for (int r = 1; r < opts.runs; ++r) {
        theirs.push_back(diffMinimal().wallMs);
        const RunMarks m = journey.SecondAndCompare(b);
        PrintRun(qPrintable(QString("run %1").arg(r + 1)), m, journey.Probe());
        loadGap = std::max(loadGap, journey.Probe().WorstGapMs(m.choose, m.loaded));
        engineGap = std::max(engineGap, journey.Probe().WorstGapMs(m.engineFirst, m.engineLast));
        ours.push_back(Ms(m.shown - m.choose));
        ratios.push_back(ours.back() / theirs.back());
    }

    // An abort posted 40 % into the engine's run, as a click would be.
    const int64_t abortAt = (first.engineLast - first.engineFirst) * 4 / 10;
    const RunMarks aborted = journey.SecondAndCompare(b, abortAt);
    std::printf("abort at %.0f ms into the engine: waited %.1f ms for the event loop, "
                "compare returned %.1f ms after it was posted; status \"%s\", compared %s\n",
                Ms(abortAt), Ms(aborted.abortRan - aborted.abortPosted),
                Ms(aborted.compared - aborted.abortPosted), qPrintable(aborted.status),
                journey.Form().FilesCompared() ? "yes" : "no");

    const double pair = (mb1 + mb2) * 1e6;
    if (!start.ours.empty())
        PrintStartSummary(start, pair);
    std::printf("summary: in this process, second file chosen to result median %.0f ms, diff "
                "--minimal median %.0f ms, ratio median %.2f\n",
                Median(ours), Median(theirs), Median(ratios));
    std::printf("summary: in this process, peak RSS at the result %.0f MB = %.2f x the two files "
                "(goal at most 3 x), of the journey %.0f MB = %.2f x (goal at most 4 x)\n",
                double(peakResult) / 1024, double(peakResult) * 1024 / pair,
                double(peakJourney) / 1024, double(peakJourney) * 1024 / pair);
    std::printf("summary: event loop, worst gap %.1f ms while the second file loads (goal no gap "
                "over 50 ms), %.1f ms during the engine (goal well under 100 ms); abort answered "
                "after %.1f ms (goal within 100 ms)\n",
                loadGap, engineGap, Ms(aborted.compared - aborted.abortPosted));
    std::printf("summary: scroll step %.0f us (%d rows) vs %.0f us (100 rows) (goal the same "
                "as 100 rows)\n",
                bigMedian, rows, smallMedian);
    if (QAccessible::isActive()) {
        const auto *view = dynamic_cast<const TDiffControlAccessible *>(
            QAccessible::queryAccessibleInterface(journey.Form().DiffControl1));
        std::printf("summary: accessibility events %ld; row items of side 1 made %d of %d\n",
                    AccessibleEventsSeen(), view ? view->MadeRows() : -1, rows);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--generate") == 0)
        return WriteWidePair(std::atoi(argv[2]), std::atof(argv[3]), argv[4], argv[5], 1) ? 0
                                                                                          : 2;
    return RunWindowBench<Options>(argc, argv,
                                   "usage: bench_window_bigtext [--lines N] [--percent P] "
                                   "[--runs R] [--dir DIR] [--accessible] [--actions] "
                                   "[--start-only] [--program PATH]\n",
                                   ParseArgs, RunBench);
}
