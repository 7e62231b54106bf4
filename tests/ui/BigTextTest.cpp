// The window on texts long enough for the comparison to take a while: the engine's pump
// keeps it alive (progress painted each interval, an abort answered at once), and the rows
// share the strings of the line lists instead of holding copies. Speed itself is measured
// in bench/ui, not here.
#include "WindowFixture.h"

#include "Diff.h"

#include <QTimer>

namespace {

// Lines with nothing in common between two prefixes: the search runs to its longest.
QString Numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << prefix + QString::number(i);
    return lines.join('\n');
}

// Records each paint of a widget that shows an "Approx." status, with the fake time.
class ProgressPaints : public QObject
{
public:
    ProgressPaints(TLxStatusBar *bar, const int64_t &now) : fBar(bar), fNow(now)
    {
        bar->installEventFilter(this);
    }
    struct Paint {
        int64_t at;
        QString text;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QString text = fBar->PanelText(3);
        if (watched == fBar && event->type() == QEvent::Paint && text.startsWith("Approx. ") &&
            (paints.empty() || paints.back().at != fNow))
            paints.push_back({fNow, text});
        return false;
    }

private:
    TLxStatusBar *fBar;
    const int64_t &fNow;
};

} // namespace

using BigText = WindowTest;

TEST_F(BigText, ProgressIsPaintedEachIntervalAndAnAbortEndsTheNextIteration)
{
    // The last line shared: with none in common the texts would be scripted without a search.
    Paste(1, Numbered("a", 20000) + "\nend");
    Paste(2, Numbered("b", 20000) + "\nend");
    // The abort below arrives through the window's own pump, which runs the event loop once
    // every few real milliseconds; the plain search on one thread runs long enough in real
    // time for it to arrive mid-run (the faster forms finish this pair first).
    form->Diff->setUnrelatedShortcut(false);
    form->Diff->setWideSearch(false);
    form->Diff->setTwoThreadsFrom(0);
    // The engine reads its clock once per iteration; each read moves a fake millisecond,
    // so with a 50 ms interval a report is due every 50 iterations. The window's own pump
    // stays installed and runs the event loop in real time, as it does for a person.
    constexpr int64_t kMs = 1'000'000;
    int64_t fake = 0, start = -1;
    int readsAfterAbort = -1;
    form->Diff->setProgressInterval(50);
    form->Diff->setClock([&] {
        fake += kMs;
        if (start < 0)
            start = fake;
        if (readsAfterAbort >= 0)
            ++readsAfterAbort;
        return fake;
    });
    ProgressPaints progress(form->StatusBar1, fake);
    // The abort arrives as a click would: an event the pump delivers, here once a few
    // reports have been painted.
    QTimer abort;
    abort.setInterval(0);
    QObject::connect(&abort, &QTimer::timeout, [&] {
        if (progress.paints.size() < 5 || readsAfterAbort >= 0)
            return;
        readsAfterAbort = 0;
        EXPECT_TRUE(Run(A().actCancel));
    });
    abort.start();

    ASSERT_TRUE(Run(A().actCompare));
    abort.stop();

    ASSERT_GE(progress.paints.size(), 5u);
    EXPECT_EQ(progress.paints.front().at - start, 50 * kMs);
    for (std::size_t i = 1; i < progress.paints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progress.paints[i].at - progress.paints[i - 1].at, 50 * kMs);
    }
    // The fronts are far from meeting, so no report reads the clock again: the one read
    // after the abort is the check that follows the pump which delivered it.
    EXPECT_EQ(readsAfterAbort, 1);
    EXPECT_FALSE(form->FilesCompared());
    EXPECT_FALSE(form->Comparing());
    EXPECT_EQ(Status(), progress.paints.back().text);
    EXPECT_FALSE(A().actCancel->isEnabled());
}

// Long enough for the fingerprints to be split between two threads.
TEST_F(BigText, RowsShareTheLinesOfTheirStores)
{
    QStringList a, b;
    for (int i = 0; i < 60000; ++i) {
        a << QString("line %1 of the first text").arg(i);
        b << (i % 100 == 7 ? QString("changed %1").arg(i) : a.back());
    }
    b.insert(45000, "inserted");
    Paste(1, a.join('\n'));
    Paste(2, b.join('\n'));
    ASSERT_TRUE(Run(A().actCompare));
    ASSERT_TRUE(form->FilesCompared());
    EXPECT_EQ(Status(), "  Changes: 601 ");
    EXPECT_EQ(View(1)->Lines().Count(), 60001);
    EXPECT_EQ(View(2)->Lines().Count(), 60001);
    ASSERT_TRUE(Run(A().actMergeFromFile1));

    struct Case {
        int side;
        const TLineStore *lines;
    };
    const TLineStore &lines1 = form->Lines1, &lines2 = form->Lines2;
    for (const Case &c : {Case{1, &lines1}, Case{2, &lines2}, Case{3, &lines1}}) {
        const TDiffLines &rows = View(c.side)->Lines();
        int checked = 0;
        for (int r = 0; r < rows.Count(); r += 997) {
            const int number = rows.LineNum(r);
            if (number == 0)
                continue; // a filler holds no line
            SCOPED_TRACE(QString("view %1 row %2").arg(c.side).arg(r).toStdString());
            EXPECT_EQ(rows.Strings(r), c.lines->Line(number - 1).ToString());
            EXPECT_EQ(rows.Text(r).Data(), c.lines->Line(number - 1).Data());
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
}
