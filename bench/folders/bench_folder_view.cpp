// The folder view on two big trees, offscreen: the time to the first rows on screen, the
// time to the whole tree classified (next to `diff -rq` on the same trees, run first so
// both meet a warm cache), and the event loop's longest wait while the comparison runs and
// while the finished tree, every folder expanded, is scrolled from top to bottom a page at
// a time.
// usage: bench_folder_view DIR1 DIR2 [RUNS=3]
#include "BenchChild.h"
#include "BenchProbe.h"
#include "FolderHost.h"
#include "FolderModel.h"
#include "FolderView.h"
#include "LxMemoryRegistry.h"
#include "LxRegistry.h"
#include "ZurediViveForm.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <cstdio>
#include <memory>

namespace
{

struct TRun {
    double FirstRows = 0, Whole = 0, WorstWhileRunning = 0, WorstWhileScrolling = 0;
    int Rows = 0;
};

TRun RunOnce(const QString &Dir1, const QString &Dir2)
{
    TRun Run;
    TLxZurediViveForm Form;
    Form.show();
    QApplication::processEvents();
    EventLoopProbe Probe;
    Probe.Start();
    const int64_t Start = NowNs();
    auto *Host = new TFolderHost(Form, Dir1, Dir2);
    QTreeView *Tree = Host->View->Tree;
    int64_t FirstRows = 0;
    for (;;) {
        if (!FirstRows && Tree->model()->rowCount() > 0) {
            // On screen: the viewport painted with the rows in.
            Tree->viewport()->repaint();
            FirstRows = NowNs();
        }
        if (Host->View->Finished())
            break;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const int64_t Done = NowNs();
    Run.FirstRows = Ms(FirstRows - Start);
    Run.Whole = Ms(Done - Start);
    Run.WorstWhileRunning = Probe.WorstGapMs(Start, Done);

    Tree->expandAll();
    QApplication::processEvents();
    const int64_t ScrollStart = NowNs();
    QScrollBar *Bar = Tree->verticalScrollBar();
    while (Bar->value() < Bar->maximum()) {
        Bar->setValue(Bar->value() + Bar->pageStep());
        QApplication::processEvents();
    }
    Run.WorstWhileScrolling = Probe.WorstGapMs(ScrollStart, NowNs());
    Probe.Stop();
    Run.Rows = int(Host->View->Model->Nodes().size()) - 1;
    return Run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    if (argc < 3) {
        std::fputs("usage: bench_folder_view DIR1 DIR2 [RUNS]\n", stderr);
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString Dir1 = QString::fromLocal8Bit(argv[1]), Dir2 = QString::fromLocal8Bit(argv[2]);
    const int Runs = argc > 3 ? std::atoi(argv[3]) : 3;
    SetLxRegistry(std::make_shared<TLxMemoryRegistry>());
    std::vector<double> Diff, First, Whole, Ratio;
    RunChild({"diff", "-rq", argv[1], argv[2]}); // warms the cache for both
    for (int r = 0; r < Runs; ++r) {
        const ChildRun D = RunChild({"diff", "-rq", argv[1], argv[2]});
        const TRun Run = RunOnce(Dir1, Dir2);
        Diff.push_back(D.wallMs);
        First.push_back(Run.FirstRows);
        Whole.push_back(Run.Whole);
        Ratio.push_back(Run.Whole / D.wallMs);
        std::printf("run %d: %d rows; first rows %.0f ms, whole tree %.0f ms (diff -rq %.0f ms); "
                    "worst event-loop wait %.1f ms while comparing, %.1f ms while scrolling\n",
                    r + 1, Run.Rows, Run.FirstRows, Run.Whole, D.wallMs, Run.WorstWhileRunning,
                    Run.WorstWhileScrolling);
    }
    std::printf("\nsummary: first rows median %.0f ms (target <= 200), whole tree median %.0f ms, "
                "diff -rq median %.0f ms, ratio median %.2f (target <= 1)\n",
                Median(First), Median(Whole), Median(Diff), Median(Ratio));
    return 0;
}
