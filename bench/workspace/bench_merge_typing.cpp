// Typing in the merged text of a merge of 1,000,000 lines, below the window: a key typed
// into a line (a step of its own, and one that goes on with the typing before it), Enter
// (the block grows, every list gains a row), a paste of 100,000 lines and its undo, on the
// merge document the window forwards its keys to. The window's views show the document's
// own lists, so no list is copied for them; the window adds painting the rows on screen to
// each (bench_window_threeway times the keys in the window).
//
//   bench_merge_typing [LINES] [ROUNDS]
//
// LINES defaults to 1,000,000 and ROUNDS to 10. Prints the worst and the median of each.
#include "MergeDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Report(const char *Name, std::vector<double> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("  %-40s worst %7.2f  median %7.2f ms\n", Name, Ms.back(), Ms[Ms.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    // Three texts alike but one line that each side changed: one conflict in the middle.
    QStringList base, local, remote;
    for (int i = 0; i < lines; ++i)
        base << QStringLiteral("line %1 of a text with lines of a common length").arg(i);
    local = remote = base;
    local[lines / 2] = QStringLiteral("LOCAL's line");
    remote[lines / 2] = QStringLiteral("REMOTE's line");
    const TLineStore b(base), l(local), r(remote);
    TMergeInput input;
    input.Lines = {b, l, r};
    TMergeDocument doc;
    doc.BeginThreeWay(LayOutThreeWay(b, l, r, MergeTexts(input, TMergeStyle::Merge)),
                      MergeTargetFor(l, std::nullopt, r, std::nullopt), std::nullopt, "LOCAL",
                      "REMOTE", "BASE");
    std::printf("%d merged rows, %zu conflict\n", doc.Rows().Count(), doc.Conflicts().size());

    QString paste;
    for (int i = 0; i < 100'000; ++i)
        paste += QStringLiteral("pasted line %1\n").arg(i);
    std::vector<double> first, onward, enter, pasted, undone;
    for (int k = 0; k < rounds; ++k) {
        const int row = 1000 + k * 997;
        double t = NowMs();
        doc.Type(row, 0, 0, QStringLiteral("x"));
        first.push_back(NowMs() - t);
        t = NowMs();
        doc.Type(row, 1, 0, QStringLiteral("y"));
        onward.push_back(NowMs() - t);
        t = NowMs();
        doc.Type(row, 2, 0, QStringLiteral("\n"));
        enter.push_back(NowMs() - t);
        t = NowMs();
        doc.Type(row + 1, 0, 0, paste);
        pasted.push_back(NowMs() - t);
        t = NowMs();
        doc.Undo();
        undone.push_back(NowMs() - t);
    }
    std::printf("%d rounds:\n", rounds);
    Report("key typed, a step of its own", first);
    Report("key typed on in the same line", onward);
    Report("Enter (every list gains a row)", enter);
    Report("paste of 100,000 lines", pasted);
    Report("undo of that paste", undone);
    return 0;
}
