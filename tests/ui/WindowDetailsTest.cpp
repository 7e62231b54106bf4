// Details of the window a person notices: the commands while a long comparison starts,
// notices longer than the status bar, paths with '&' in the recent-file menu, and the
// menu bar and tool bar without a menu of the toolkit's own.
#include "WindowFixture.h"

#include "Diff.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

TEST_F(WindowTest, TheToolBarRefusesWhatCannotRunFromTheStartOfAComparison)
{
    // Two texts that differ everywhere but their last line (with none in common there
    // would be no search): the engine pumps the event loop many times.
    QStringList a, b;
    for (int i = 0; i < 4000; ++i) {
        a << QString("a%1").arg(i);
        b << QString("b%1").arg(i);
    }
    a << "end";
    b << "end";
    Paste(1, a.join('\n'));
    Paste(2, b.join('\n'));
    int pumps = 0;
    form->Diff->setPumpHook([&] {
        if (++pumps != 1)
            return;
        // What the tool bar and the menus show at the first pump, before any idle moment:
        // aborting and closing, nothing else.
        for (QAction *action : {A().actCompare, A().actCompareEx, A().actSplitHorizontally,
                                A().actFont, A().actOpen1, A().actPaste2})
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_TRUE(A().actCancel->isEnabled());
        EXPECT_TRUE(A().actClose->isEnabled());
        EXPECT_FALSE(form->tbMerge->isEnabled());
    });
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_GE(pumps, 1);
    EXPECT_TRUE(form->FilesCompared());
    // As it ends, what it refused is offered again, before any idle moment.
    for (QAction *action : {A().actCompare, A().actFont, A().actClose, A().actPaste2})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(A().actCancel->isEnabled());
    EXPECT_TRUE(form->tbMerge->isEnabled());
}

TEST_F(WindowTest, ANoticeTooLongForTheStatusBarIsCutInTheMiddleAndShownWhole)
{
    TLxStatusBar *bar = form->StatusBar1;
    const QString notice =
        "The settings file was unusable and has been moved aside to "
        "/home/someone/.config/Dravlin/settings.db.corrupt-20261215-063028; Dravlin starts "
        "with its defaults.";
    bar->SetStatusText(notice);
    const QString shown = bar->ShownStatusText();
    ASSERT_NE(shown, notice);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(notice.startsWith(shown.section(QChar(0x2026), 0, 0)));
    EXPECT_TRUE(notice.endsWith(shown.section(QChar(0x2026), 1)));
    EXPECT_TRUE(shown.endsWith("defaults."));

    auto tooltipAt = [bar](int x) {
        QToolTip::hideText(); // a tip goes after a short delay
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at(x, bar->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(bar->width() / 2), notice);
    EXPECT_EQ(tooltipAt(TLxStatusBar::LegendWidth / 2), QString()) << "no tooltip on the legend";

    // A text that fits is drawn whole and has no tooltip.
    bar->SetStatusText("  Changes: 3 ");
    EXPECT_EQ(bar->ShownStatusText(), "  Changes: 3 ");
    EXPECT_EQ(tooltipAt(bar->width() / 2), QString());
}

TEST_F(WindowTest, RecentPathsShowTheirAmpersands)
{
    const QString path = WriteFile("notes a&b.txt", "notes\n");
    Open(1, path);
    Open(1, WriteFile("other.txt", "other\n"));
    form->UpdateHistoryMenu(1);
    QAction *entry = form->pmHistory1->actions().value(5);
    ASSERT_TRUE(entry);
    // What the menu shows, with its accelerator marks taken out.
    EXPECT_EQ(entry->iconText(), path);
    entry->trigger();
    EXPECT_EQ(form->FileName(1), path);
    EXPECT_EQ(Rows(1), QStringList{"notes|0|0"});
}

TEST_F(WindowTest, MenuBarAndToolBarOfferNoMenuToHideTheToolBar)
{
    ASSERT_EQ(form->createPopupMenu(), nullptr);
    for (QWidget *target : {static_cast<QWidget *>(form->ToolBar),
                            static_cast<QWidget *>(form->menuBar())}) {
        const QPoint at(target->width() - 5, target->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &click);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_TRUE(form->ToolBar->isVisible());
}
