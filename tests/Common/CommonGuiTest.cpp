/*
 * Tests the GUI helpers in two ways. Scripted dialogs answer from queues and record what was
 * asked, so those tests open no window. The QtDialogs tests open real modal dialogs, which block
 * the calling line; a zero-interval timer started beforehand therefore acts from inside the
 * dialog's own event loop. The remaining tests check colour and font conversion between the
 * program's types and Qt's.
 */
#include "LxCommonGui.h"
#include "LxErrorDlg.h"
#include "LxScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the next file dialog as soon as it is up, from inside its modal loop.
class TAnswerFileDialog
{
public:
    // Create it before the blocking dialog call and keep it alive until that call returns. The
    // timer polls on each pass of the event loop until the active modal widget is a file dialog.
    explicit TAnswerFileDialog(std::function<void(QFileDialog &)> act)
    {
        fTimer.setInterval(0);
        QObject::connect(&fTimer, &QTimer::timeout, [this, act] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                // Stopped before acting, since act may run events itself and would otherwise be
                // entered a second time.
                fTimer.stop();
                act(*dialog);
            }
        });
        fTimer.start();
    }

private:
    QTimer fTimer;
};

} // namespace

TEST(ErrorDlg, ShowsTheErrorBoxTitledErrorUnlessGivenACaption)
{
    // While this object lives, dialogs requested through LxDialogs() reach it instead of the
    // screen, so it must exist before the first call.
    TLxScriptedDialogs dialogs;
    // An empty caption selects the default title "Error"; the second call shows that a given one
    // is used as it is.
    ErrorDlg("Cannot open the file.", QString());
    ErrorDlg("Other", "Dravlin");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].text, "Cannot open the file.");
    EXPECT_EQ(dialogs.boxes[0].icon, ILxDialogs::BoxIcon::Error);
    EXPECT_EQ(dialogs.boxes[1].title, "Dravlin");
}

TEST(ScriptedDialogs, AnswersInOrderThenCancels)
{
    TLxScriptedDialogs dialogs;
    dialogs.openAnswers = {"/tmp/a", "/tmp/b"};
    dialogs.colorAnswers.push_back(QColor(Qt::red));
    ILxDialogs &d = LxDialogs();
    int filter = 0;
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/home", "*", filter), "/tmp/a");
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/x", "*", filter), "/tmp/b");
    // Both queued answers are used up, so the third ask behaves like a cancelled dialog and
    // returns an empty name, yet it is still recorded.
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/y", "*", filter), "");
    ASSERT_EQ(dialogs.openAsks.size(), 3u);
    EXPECT_EQ(dialogs.openAsks[1].initialPath, "/x");
    QColor c(Qt::blue);
    EXPECT_TRUE(d.getColor(nullptr, c));
    EXPECT_EQ(c, QColor(Qt::red));
    // With the colour queue empty the call reports a cancel and must leave c at the red from the
    // call before.
    EXPECT_FALSE(d.getColor(nullptr, c));
    EXPECT_EQ(c, QColor(Qt::red));
    QFont f;
    EXPECT_FALSE(d.getFont(nullptr, f));
    EXPECT_EQ(dialogs.fontAsks.size(), 1u);
}

TEST(ColorToQColor, RgbSystemAndMarkers)
{
    // Each role gets a colour of its own, so a system colour mapped to the wrong role cannot pass
    // by chance.
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 11, 12));
    // Plain colours hold red in the lowest byte: 0x00CF98FF splits into FF, 98 and CF, giving red
    // 255, green 152 and blue 207. System colours are looked up in the palette, and the index 200,
    // which has no role, falls back to black.
    const struct {
        TLxColor color;
        QColor expected;
    } cases[] = {
        {clRed, QColor(255, 0, 0)},
        {0x000FD70F, QColor(15, 215, 15)},
        {0x00CF98FF, QColor(255, 152, 207)},
        {clWindow, QColor(1, 2, 3)},
        {clBtnFace, QColor(4, 5, 6)},
        {clWindowText, QColor(7, 8, 9)},
        {clHighlight, QColor(10, 11, 12)},
        {clNone, QColor(Qt::transparent)},
        {LxSysColor(200), QColor(Qt::black)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ColorToString(c.color).toStdString());
        EXPECT_EQ(LxColorToQColor(c.color, pal), c.expected);
    }
    // The default marker yields an invalid QColor, which a caller can tell from clNone's valid but
    // transparent one.
    EXPECT_FALSE(LxColorToQColor(clDefault, pal).isValid());
    EXPECT_EQ(LxQColorToColor(QColor(255, 152, 207)), 0x00CF98FFu);
}

TEST(FontToQFont, StylesSizeAndFaceBothWays)
{
    TLxFont f;
    f.Name = "DejaVu Sans Mono";
    f.Size = 11;
    f.Style = fsBold | fsUnderline;
    f.Pitch = fpFixed;
    const QFont q = LxFontToQFont(f);
    EXPECT_EQ(q.family(), "DejaVu Sans Mono");
    EXPECT_EQ(q.pointSize(), 11);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.fixedPitch());
    // The whole font must survive the way back, so fields not checked singly above are covered
    // here too.
    EXPECT_EQ(LxFontFromQFont(q), f);

    f.Size = 100000; // a damaged setting
    // Sizes are capped at 400 points, so a corrupt value cannot demand a gigantic font.
    EXPECT_EQ(LxFontToQFont(f).pointSize(), 400);
    EXPECT_EQ(LxDefaultGuiFont().Name, QApplication::font().family());
}

TEST(QtDialogs, OpenDialogShowsCaptionsKeepsTheEntryAndLeavesTheConfigFolderAlone)
{
    QTemporaryDir config, files;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Points Qt's configuration folder at an empty temporary one, so anything the dialog writes
    // there can be detected at the end.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString file = files.filePath("a.cpp");
    // The file has to exist, because an open dialog accepts only existing files.
    QFile(file).open(QIODevice::WriteOnly);
    const QString filter = "Any File(*.*) (*);;C++(*.c;*.cpp;*.h;*.hpp) (*.c *.cpp *.h *.hpp);;"
                           "Text(*.txt) (*.txt)";

    QStringList shown;
    int openedOn = -1;
    // Passed by reference: going in it picks the entry shown first, coming out it holds the entry
    // the user left selected.
    int selected = 2;
    {
        TAnswerFileDialog answer([&](QFileDialog &dialog) {
            // This is the object name inside Qt's own widget dialog; a native dialog has no such
            // child.
            auto *types = dialog.findChild<QComboBox *>("fileTypeCombo");
            ASSERT_TRUE(types);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            openedOn = types->currentIndex();
            types->setCurrentIndex(1);
            dialog.selectFile(file);
            // Invoked by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(&dialog, "accept"); // the Open button
        });
        EXPECT_EQ(LxDialogs().getOpenFileName(nullptr, QString(), files.path(), filter, selected),
                  file);
    }
    // Only the captions are shown, without the pattern list in the last parentheses of each entry.
    EXPECT_EQ(shown, (QStringList{"Any File(*.*)", "C++(*.c;*.cpp;*.h;*.hpp)", "Text(*.txt)"}));
    EXPECT_EQ(openedOn, 2);
    EXPECT_EQ(selected, 1);
    {
        // Cancelled: the entry stays as it was.
        TAnswerFileDialog answer([](QFileDialog &dialog) { dialog.reject(); });
        EXPECT_EQ(LxDialogs().getOpenFileName(nullptr, QString(), files.path(), filter, selected),
                  QString());
    }
    EXPECT_EQ(selected, 1);
    // The toolkit's own dialog state is no second settings file beside the program's.
    const QStringList written =
        QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The unsaved-merge question answers to Alt+S and Alt+D, and the encoding question names
// its action and cancels by default.
TEST(QtDialogs, QuestionsAnswerToTheirAccelerators)
{
    using A = ILxDialogs::SaveAnswer;
    for (const auto &[key, answer] : {std::pair{Qt::Key_S, A::Save}, std::pair{Qt::Key_D, A::Discard}}) {
        QTimer timer;
        timer.setInterval(0);
        // A structured binding cannot be captured directly before C++20, hence the copy key = key.
        QObject::connect(&timer, &QTimer::timeout, [&timer, key = key] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                timer.stop();
                box->activateWindow();
                // Shortcuts are delivered only to an active window, so the key must wait until the
                // box has become active.
                EXPECT_TRUE(QTest::qWaitForWindowActive(box));
                // Through the window, as a key from the keyboard comes, shortcuts included.
                QTest::keyClick(box->windowHandle(), key, Qt::AltModifier);
                // The button clicks itself a moment later; should the key do nothing, the
                // box is cancelled so that the test fails instead of waiting.
                QTimer::singleShot(5000, box, [box] { QMetaObject::invokeMethod(box, "reject"); });
            }
        });
        timer.start();
        EXPECT_EQ(LxDialogs().askSave(nullptr, "Dravlin", "Save it?"), answer);
    }
    QTimer timer;
    timer.setInterval(0);
    QStringList buttons;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            // The button texts are read before Return is sent, because the box and its buttons may
            // be gone once it closes.
            timer.stop();
            for (QPushButton *b : box->findChildren<QPushButton *>())
                buttons << b->text();
            QTest::keyClick(box, Qt::Key_Return); // the default: Cancel
        }
    });
    timer.start();
    EXPECT_FALSE(LxDialogs().askAction(nullptr, "Dravlin", "Save it as UTF-8?", "Save as &UTF-8"));
    EXPECT_TRUE(buttons.contains("Save as &UTF-8"));
}
