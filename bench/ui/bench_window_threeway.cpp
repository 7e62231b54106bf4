// The window's three-way merge on a big triple, started as `Dravlin BASE LOCAL REMOTE -o
// MERGED` starts it (the same code before the window and in it), timed next to `git
// merge-file -p` on the same files: the time from the start to the merge on screen, the
// longest the event loop did not run meanwhile, and then the worst waits of next conflict,
// taking a version (Ctrl+M on side 2), undo, redo, a wheel notch, a save with conflicts
// left from the "Yes" to its question to the file written, and typing in the merged pane
// (a character, Enter, a paste of 100,000 lines and its undo). The window's two-way
// part of the start (StartWith) is also timed alone, so what the three-way layout adds
// shows as the difference. First of all, `Dravlin BASE LOCAL REMOTE -o MERGED` itself is
// started R times as a process of its own and timed from its process start to the merge
// painted (told by the program's test hook), with its peak memory then, next to git.
//
//   bench_window_threeway [--lines N] [--percent P] [--runs R] [--typing-rounds T]
//                         [--dir DIR] [--program PATH] [--start-only]
//
// Defaults: 1,000,000 lines, 0.1 % changed on each side (bench_merge_gen), 3 runs; the
// triple is written into a fresh temporary folder unless --dir names one (files reused).
#include "BenchArgs.h"
#include "BenchChild.h"
#include "BenchProbe.h"

#include "ActionList.h"
#include "CommandLine.h"
#include "DiffControl.h"
#include "LxMemoryRegistry.h"
#include "LxRegistry.h"
#include "LxStatusBar.h"
#include "ThreeWayStart.h"
#include "ZurediViveForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

struct Options {
    int lines = 1'000'000;
    double percent = 0.1;
    int runs = 3;
    int typingRounds = 10;
    QString dir;
    QString program; // the program timed from its process start; default: the one built here
    bool startOnly = false;
};

bool ParseArgs(int argc, char **argv, Options &opts)
{
    const bool ok = ParseBenchArgs(argc, argv,
                                   {{"--lines", &opts.lines},
                                    {"--percent", &opts.percent},
                                    {"--runs", &opts.runs},
                                    {"--typing-rounds", &opts.typingRounds},
                                    {"--dir", &opts.dir},
                                    {"--program", &opts.program},
                                    {"--start-only", &opts.startOnly}});
    opts.runs = std::max(1, opts.runs);
    return ok && opts.lines > 0;
}

struct Start {
    double toResult = 0, beforeWindow = 0, windowUp = 0, worstGap = 0;
    QString status;
};

class ThreeWayRun
{
public:
    explicit ThreeWayRun(const TCommandLine &CommandLine) : fCommandLine(CommandLine) {}

    // What main() does: the part before the window, the window, and the start in it.
    Start StartUp()
    {
        Start s;
        const int64_t t0 = NowNs();
        if (RunThreeWayStart(fCommandLine, fMerge))
            std::printf("  warning: the start ended without a window\n");
        const int64_t windowMade = NowNs();
        fForm = std::make_unique<TLxZurediViveForm>();
        fForm->ClipboardText = [] { return QString(); };
        fForm->ScreenHeight = [] { return 1080; };
        fForm->show();
        fProbe.Start();
        const int64_t shown = NowNs();
        bool done = false;
        QTimer::singleShot(0, fForm.get(), [&] {
            StartThreeWayInWindow(*fForm, fCommandLine, fMerge);
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        const int64_t end = NowNs();
        s.toResult = Ms(end - t0);
        s.beforeWindow = Ms(windowMade - t0);
        s.windowUp = Ms(shown - windowMade);
        s.worstGap = fProbe.WorstGapMs(shown, end);
        s.status = fForm->StatusBar1->PanelText(3);
        return s;
    }

    // A two-way start on a fresh window: both files read, compared and merge mode entered
    // (StartWith). The three-way start once ran it before laying out its rows; it now takes
    // the merge's own lines, so this is what that saves (ms).
    double TwoWayPart()
    {
        TLxZurediViveForm form;
        form.ClipboardText = [] { return QString(); };
        form.ScreenHeight = [] { return 1080; };
        form.show();
        QApplication::processEvents();
        const int64_t t0 = NowNs();
        form.StartWith(fCommandLine.Files, fCommandLine.Output);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return Ms(NowNs() - t0);
    }

    // Runs a command as a key press would and lets the window paint; the longest wait of
    // the event loop meanwhile.
    double Act(QAction *action)
    {
        const int64_t t0 = NowNs();
        if (!fForm->Actions->Execute(action))
            std::printf("  warning: %s did not run\n", qPrintable(action->objectName()));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return fProbe.WorstGapMs(t0, NowNs());
    }

    // Ctrl+S with conflicts left, answered as a person answers the question it asks: Yes,
    // clicked once the box has been up a moment. The longest wait of the event loop from
    // the click to the save finished and the window painted (ms); -1 when nothing asked.
    double SaveWithMarkers()
    {
        int64_t yes = 0;
        QTimer::singleShot(100, fForm.get(), [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                yes = NowNs();
                box->button(QMessageBox::Yes)->click();
            }
        });
        if (!fForm->Actions->Execute(fForm->Actions->actSaveMerged))
            std::printf("  warning: actSaveMerged did not run\n");
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return yes ? fProbe.WorstGapMs(yes, NowNs()) : -1;
    }

    // One wheel notch on the merge pane until all three panes have painted (ms).
    double Wheel(int delta)
    {
        TDiffControl *view = fForm->DiffControlMerge;
        QWidget *viewport = view->viewport();
        const QPointF pos(viewport->width() / 2.0, viewport->height() / 2.0);
        const int64_t t0 = NowNs();
        QWheelEvent wheel(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        for (TDiffControl *v : {fForm->DiffControl1, fForm->DiffControl2, view})
            v->viewport()->repaint();
        QApplication::processEvents();
        return Ms(NowNs() - t0);
    }

    // A key pressed in the merged pane, as a person's arrives, until the window has
    // painted; the longest wait of the event loop meanwhile.
    double Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        TDiffControl *view = fForm->DiffControlMerge;
        const int64_t t0 = NowNs();
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(view, &press);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        return fProbe.WorstGapMs(t0, NowNs());
    }

    TLxZurediViveForm &Form() { return *fForm; }
    void Stop() { fProbe.Stop(); }

private:
    TCommandLine fCommandLine;
    TThreeWayFiles fMerge;
    std::unique_ptr<TLxZurediViveForm> fForm;
    EventLoopProbe fProbe;
};

void Row(const char *label, const std::vector<double> &ms)
{
    std::printf("  %-44s worst %7.1f  median %7.1f ms\n", label,
                *std::max_element(ms.begin(), ms.end()), Median(ms));
}

// Next conflict, a version taken, undo, redo and wheel notches on the window left by the
// last start.
void RunActions(ThreeWayRun &run, int rounds)
{
    TActionList &act = *run.Form().Actions;
    std::vector<double> next, take, undo, redo, wheel;
    for (int r = 0; r < rounds; ++r) {
        next.push_back(run.Act(act.actNextConflict));
        run.Form().DiffControl2->setFocus();
        take.push_back(run.Act(act.actMergeFocusedText));
        undo.push_back(run.Act(act.actUndo));
        redo.push_back(run.Act(act.actRedo));
        for (int k = 0; k < 16; ++k)
            wheel.push_back(run.Wheel((k / 8) % 2 == 0 ? -120 : 120));
    }
    std::printf("\nworst wait of the event loop, %d rounds:\n", rounds);
    Row("next conflict", next);
    Row("take side 2's version (Ctrl+M)", take);
    Row("undo", undo);
    Row("redo", redo);
    Row("wheel notch, all three panes painted", wheel);
    std::printf("  status after the rounds: \"%s\"\n",
                qPrintable(run.Form().StatusBar1->PanelText(3)));
}

// Typing in the merged pane of the window left by the last start: a character (a step of
// its own, then one that goes on with it), Enter (every pane gains a row), a paste of
// 100,000 lines (Ctrl+V) and its undo (Ctrl+Z), each where a person waits on it.
void RunTyping(ThreeWayRun &run, int rounds)
{
    TLxZurediViveForm &form = run.Form();
    QString paste;
    for (int i = 0; i < 100'000; ++i)
        paste += QStringLiteral("pasted line %1\n").arg(i);
    form.ClipboardText = [&paste] { return paste; };
    TDiffControl *merged = form.DiffControlMerge;
    merged->setFocus();
    std::vector<double> first, onward, enter, pasted, undone;
    for (int r = 0; r < rounds; ++r) {
        const int row = merged->Lines().Count() / 3 + r * 997;
        merged->SetCaret(row, 0);
        first.push_back(run.Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        onward.push_back(run.Key(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
        enter.push_back(run.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        pasted.push_back(run.Key(Qt::Key_V, Qt::ControlModifier));
        form.ActionListUpdate(); // the idle pass between two keys
        undone.push_back(run.Key(Qt::Key_Z, Qt::ControlModifier));
        form.ActionListUpdate();
    }
    std::printf("\ntyping in the merged pane, %d merged rows, worst wait of the event loop, "
                "%d rounds (goals: a key 16 ms, a paste and its undo 50 ms):\n",
                merged->Lines().Count(), rounds);
    Row("a character typed (a step of its own)", first);
    Row("a character typed on in the same line", onward);
    Row("Enter (every pane gains a row)", enter);
    Row("paste of 100,000 lines (Ctrl+V)", pasted);
    Row("undo of that paste (Ctrl+Z)", undone);
}

// Rounds of saves with conflicts left, Yes to "N conflicts are not resolved. Save with
// conflict markers?": before each, a version is taken while more than one conflict is left,
// and a step undone while none is.
void RunMarkerSaves(ThreeWayRun &run, int rounds)
{
    TActionList &act = *run.Form().Actions;
    std::vector<double> save;
    for (int r = 0; r < rounds; ++r) {
        if (run.Form().ThreeWayConflictsLeft() > 1) {
            run.Act(act.actNextUnresolved);
            run.Act(act.actTakeRemote);
        }
        while (run.Form().ThreeWayConflictsLeft() == 0 && act.actUndo->isEnabled())
            run.Act(act.actUndo);
        const double wait = run.SaveWithMarkers();
        if (wait < 0) {
            std::printf("  warning: the save asked nothing\n");
            return;
        }
        save.push_back(wait);
    }
    if (save.empty())
        return;
    std::printf("\nworst wait of the event loop, %zu saves with conflicts left (%d at the last):\n",
                save.size(), run.Form().ThreeWayConflictsLeft());
    Row("from \"Yes\" to saved (goal: worst of 10 < 50)", save);
    std::printf("  status after the saves: \"%s\"\n",
                qPrintable(run.Form().StatusBar1->PanelText(3)));
}

// The program started on the triple, from its process start to the merge painted, each
// run next to git merge-file -p on the same files. Returns the worst peak (kB).
long RunFromProcessStart(const char *self, const Options &opts, const QString &base,
                         const QString &local, const QString &remote, const QString &merged,
                         double threeFiles)
{
    const std::string program =
        (opts.program.isEmpty() ? QFileInfo(QString::fromLocal8Bit(self)).dir().filePath("Dravlin")
                                : opts.program)
            .toStdString();
    QTemporaryDir home;
    std::vector<double> ours, git, ratios;
    long peak = 0;
    for (int r = 0; r < opts.runs; ++r) {
        const ChildRun g = RunChild({"git", "merge-file", "-p", local.toStdString(),
                                     base.toStdString(), remote.toStdString()});
        const PaintedRun run = RunUntilPainted({program, base.toStdString(), local.toStdString(),
                                                remote.toStdString(), "-o", merged.toStdString()},
                                               home.path().toStdString());
        if (!run.painted) {
            std::printf("  warning: %s painted no merge (built without its test hooks?)\n",
                        program.c_str());
            continue;
        }
        ours.push_back(run.toPaintedMs);
        git.push_back(g.wallMs);
        ratios.push_back(run.toPaintedMs / g.wallMs);
        peak = std::max(peak, run.peakKb);
        std::printf("from the process start, run %d: merge painted at %.0f ms, git merge-file "
                    "%.0f ms, ratio %.2f; peak RSS at the result %.0f MB (%.2f x the three "
                    "files); \"%s\"\n",
                    r + 1, run.toPaintedMs, g.wallMs, ratios.back(), double(run.peakKb) / 1024,
                    double(run.peakKb) * 1024 / threeFiles, run.status.c_str());
    }
    if (!ours.empty())
        std::printf("\nsummary: from the process start to the merge painted median %.0f ms, git "
                    "merge-file -p median %.0f ms, ratio median %.2f (goal at most 0.5); peak "
                    "RSS at the result %.0f MB = %.2f x the three files (goal at most 3 x)\n\n",
                    Median(ours), Median(git), Median(ratios), double(peak) / 1024,
                    double(peak) * 1024 / threeFiles);
    return peak;
}

int RunBench(const char *self, const Options &opts)
{
    QTemporaryDir temp;
    const QDir dir(opts.dir.isEmpty() ? temp.path() : opts.dir);
    const QString stem = QString("tri_%1_%2_").arg(opts.lines).arg(opts.percent);
    const QString base = dir.filePath(stem + "base.txt"), local = dir.filePath(stem + "local.txt"),
                  remote = dir.filePath(stem + "remote.txt");
    if (!QFileInfo::exists(base) || !QFileInfo::exists(local) || !QFileInfo::exists(remote)) {
        const QString gen =
            QFileInfo(QString::fromLocal8Bit(self)).dir().filePath("bench_merge_gen");
        const ChildRun run =
            RunChild({gen.toStdString(), std::to_string(opts.lines), std::to_string(opts.percent),
                      base.toStdString(), local.toStdString(), remote.toStdString()});
        if (!run.started || run.exitCode != 0) {
            std::fputs("bench_window_threeway: cannot write the triple (bench_merge_gen)\n",
                       stderr);
            return 2;
        }
    }
    std::printf("triple: %d lines, %.1f %% changed on each side, %.1f MB each\n", opts.lines,
                opts.percent, double(QFileInfo(base).size()) / 1e6);
    const double threeFiles =
        double(QFileInfo(base).size() + QFileInfo(local).size() + QFileInfo(remote).size());
    RunFromProcessStart(self, opts, base, local, remote, dir.filePath("merged.txt"), threeFiles);
    if (opts.startOnly)
        return 0;

    SetLxRegistry(std::make_shared<TLxMemoryRegistry>());
    TCommandLine commandLine;
    commandLine.Base = base;
    commandLine.Files = {local, remote};
    commandLine.Output = dir.filePath("merged.txt");

    // First, so that the windows made for it are gone before the one the commands run on.
    std::vector<double> twoWay;
    for (int r = 0; r < opts.runs; ++r)
        twoWay.push_back(ThreeWayRun(commandLine).TwoWayPart());
    std::printf("a two-way start, which the three-way start no longer runs (read both, "
                "compare, merge mode): median %.0f ms\n",
                Median(twoWay));

    std::vector<double> git, ours, ratios;
    double worstGap = 0;
    std::unique_ptr<ThreeWayRun> last;
    for (int r = 0; r < opts.runs; ++r) {
        const ChildRun g = RunChild({"git", "merge-file", "-p", local.toStdString(),
                                     base.toStdString(), remote.toStdString()});
        if (!g.started || g.exitCode < 0)
            std::printf("  warning: git merge-file failed\n");
        last.reset();
        last = std::make_unique<ThreeWayRun>(commandLine);
        const Start s = last->StartUp();
        git.push_back(g.wallMs);
        ours.push_back(s.toResult);
        ratios.push_back(s.toResult / g.wallMs);
        worstGap = std::max(worstGap, s.worstGap);
        std::printf("run %d: to result %.0f ms (before the window %.0f, window up %.0f); worst "
                    "event-loop gap %.1f ms; git merge-file %.0f ms (%d conflicts); \"%s\"\n",
                    r + 1, s.toResult, s.beforeWindow, s.windowUp, s.worstGap, g.wallMs,
                    g.exitCode, qPrintable(s.status.trimmed()));
    }
    std::printf("\nsummary: in this process, to result median %.0f ms, git merge-file -p median "
                "%.0f ms, ratio median %.2f (goal at most 0.5); worst event-loop gap %.1f ms "
                "(goal 50 ms); peak RSS of this process (%d windows one after the other) %.0f "
                "MB\n",
                Median(ours), Median(git), Median(ratios), worstGap, 2 * opts.runs,
                double(PeakRssKb()) / 1024);
    RunActions(*last, 10);
    RunMarkerSaves(*last, 10);
    RunTyping(*last, opts.typingRounds);
    last->Stop();
    QFile::remove(commandLine.Output);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBench<Options>(
        argc, argv,
        "usage: bench_window_threeway [--lines N] [--percent P] [--runs R] [--typing-rounds T] "
        "[--dir DIR] [--program PATH] [--start-only]\n",
        ParseArgs, RunBench);
}
