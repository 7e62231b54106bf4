// Names and messages read whole, and the views' code options: a long path in a caption
// bar keeps its file name and note, with the whole path in a tooltip; the caption's buttons
// have tooltips; the error line of Go to Line shows whole; tab width and whitespace marks
// are set from the Options menu and kept between runs.
#include "GotoLineDialog.h"
#include "WindowFixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

namespace
{

QString TooltipAt(QWidget *W, QPoint At)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QHelpEvent Help(QEvent::ToolTip, At, W->mapToGlobal(At));
    QApplication::sendEvent(W, &Help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST_F(WindowTest, ALongPathIsCutInItsFoldersAndShownWholeInTheTooltip)
{
    const QString Folders = "/home/someone/projects/a-rather-long-project-name/src/"
                            "subsystem/with/many/levels/of/folders/";
    QDir().mkpath(dir.filePath(Folders.mid(1)));
    const QString Path = WriteFile(Folders.mid(1) + "the_file_name.cpp", "one\ntwo\n");
    Open(1, Path);
    form->resize(640, 480);
    TCaptionBar *Bar = form->pnlCaptionLeft;
    QApplication::processEvents();
    const QString Shown = Bar->ShownCaption();
    ASSERT_NE(Shown.trimmed(), Path) << "the path fits: make it longer";
    EXPECT_TRUE(Shown.endsWith("/the_file_name.cpp")) << Shown.toStdString();
    EXPECT_TRUE(Shown.contains(QChar(0x2026))) << Shown.toStdString();
    EXPECT_TRUE(Path.startsWith(Shown.trimmed().section(QChar(0x2026), 0, 0)));
    EXPECT_FALSE(Bar->FormatText().isEmpty());
    // The note is drawn whole beside the name, left of the buttons.
    const QFontMetrics M = Bar->fontMetrics();
    EXPECT_LE(M.horizontalAdvance(Shown) + M.horizontalAdvance("   ") +
                  M.horizontalAdvance(Bar->FormatText()),
              Bar->btnPaste->x());
    EXPECT_EQ(TooltipAt(Bar, QPoint(20, Bar->height() / 2)), Path);

    // A name too long for the bar is cut in its own middle.
    EXPECT_EQ(Bar->ShownCaption(40).size() < Path.size(), true);
    EXPECT_TRUE(Bar->ShownCaption(40).contains(QChar(0x2026)));
    // A path that fits is drawn whole.
    EXPECT_EQ(Bar->ShownCaption(M.horizontalAdvance(Bar->Caption()) + 1), Bar->Caption());

    // Each of the caption's buttons says what it does.
    for (QWidget *Button :
         {static_cast<QWidget *>(Bar->btnPaste), static_cast<QWidget *>(Bar->btnOpenFile),
          static_cast<QWidget *>(Bar->btnFileKind), static_cast<QWidget *>(Bar->btnHistory)}) {
        SCOPED_TRACE(Button->objectName().toStdString());
        EXPECT_FALSE(TooltipAt(Button, Button->rect().center()).isEmpty());
    }
}

TEST_F(WindowTest, GoToLinesErrorShowsWhole)
{
    TGotoLineDialog Dialog(form.get(), 3);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    const QRect Buttons = Dialog.Buttons->geometry();
    Dialog.edLine->setText("123456789");
    QTest::mouseClick(Dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(Dialog.lblError->isVisible());
    QApplication::processEvents();
    QLabel *Error = Dialog.lblError;
    // Every line of the wrapped message has its height, inside the dialog and above the
    // buttons.
    EXPECT_GE(Error->height(), Error->heightForWidth(Error->width()));
    EXPECT_GE(Error->height(), 2 * Error->fontMetrics().height())
        << "the message wraps at this width";
    EXPECT_TRUE(Dialog.rect().contains(Error->geometry()));
    EXPECT_LE(Error->geometry().bottom(), Dialog.Buttons->geometry().top());
    EXPECT_GE(Dialog.Buttons->height(), Buttons.height());
}

TEST_F(WindowTest, TabWidthAndWhitespaceComeFromTheOptionsMenuAndAreKept)
{
    ASSERT_NE(form->mnuTabWidth, nullptr);
    ASSERT_NE(form->actShowWhitespace, nullptr);
    auto Width = [this](int Columns) {
        return form->mnuTabWidth->findChild<QAction *>(
            QStringLiteral("actTabWidth%1").arg(Columns));
    };
    // Defaults: stops every 8 columns, blanks not shown.
    EXPECT_TRUE(Width(8)->isChecked());
    EXPECT_FALSE(form->actShowWhitespace->isChecked());
    for (int V : {1, 2, 3})
        EXPECT_EQ(View(V)->TabWidth(), 8);
    EXPECT_EQ(form->mnuTabWidth->actions().size(), 16);

    Width(4)->trigger();
    form->actShowWhitespace->trigger();
    for (TDiffControl *V :
         {form->DiffControl1, form->DiffControl2, form->DiffControlMerge, form->DiffControlBase}) {
        EXPECT_EQ(V->TabWidth(), 4);
        EXPECT_TRUE(V->ShowWhitespace());
    }
    EXPECT_FALSE(Width(8)->isChecked());

    OpenWindow();
    EXPECT_TRUE(Width(4)->isChecked());
    EXPECT_TRUE(form->actShowWhitespace->isChecked());
    EXPECT_EQ(View(2)->TabWidth(), 4);
    EXPECT_TRUE(View(3)->ShowWhitespace());

    // A width out of range is taken as the nearest.
    form->SetTabWidth(99);
    EXPECT_EQ(View(1)->TabWidth(), 16);
    EXPECT_TRUE(Width(16)->isChecked());
}
