// Whole-program fixture: the real comparison window, offscreen, over the real SQLite
// settings file in a configuration folder of the test's own, with scripted dialogs and a
// clipboard of the test's own. Keys go to whatever widget holds the focus, as a person's
// keys do.
#pragma once

#include "ActionList.h"
#include "RowsText.h"
#include "CaptionBar.h"
#include "DiffControl.h"
#include "FileFaults.h"
#include "LxDiffEditorForm.h"
#include "LxRegistry.h"
#include "LxScriptedDialogs.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
#include "ZurediViveForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <unistd.h>

namespace e2e {

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The merged file as the program writes it: UTF-8, the line break after every line.
inline QByteArray LinesBytes(const QStringList &lines, const QByteArray &lineBreak)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + lineBreak;
    return out;
}

// Names and sizes of everything in a folder, to show that a failure touched nothing.
inline QStringList Listing(const QString &folder)
{
    QStringList out;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                    QDir::Name))
        out << QString("%1:%2").arg(info.fileName()).arg(info.isDir() ? -1 : info.size());
    return out;
}

} // namespace e2e

class E2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(work.isValid());
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        UseConfigHome(home.path());
    }

    void TearDown() override
    {
        form.reset();
        SetLxRegistry(nullptr);
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // The next window opens the settings file under this configuration folder.
    void UseConfigHome(const QString &folder)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        SetLxRegistry(nullptr);
    }
    QString SettingsPath() const { return home.path() + "/Dravlin/settings.db"; }

    // Starts the program's window as a person meets it: shown and active.
    void StartWindow()
    {
        ASSERT_FALSE(form);
        form = std::make_unique<TLxZurediViveForm>();
        form->ClipboardText = [this] { return clipboard; };
        form->ScreenHeight = [] { return 1080; };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Closes the window the way its close command does and ends the "process": the
    // settings connection goes, so the next start reads the file from disk.
    void EndProgram()
    {
        if (form) {
            form->close();
            form.reset();
        }
        SetLxRegistry(nullptr);
    }

    // Runs the event loop until it is about to wait for input: the idle moment at which the
    // window's enabling rules run, as they do between two keys a person types.
    void Idle()
    {
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // A key typed into whatever widget of the window has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Idle();
        // As a window manager does, activation returns to the window when a dialog closes.
        if (QApplication::activeWindow() != form.get()) {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            Idle();
        }
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    bool Run(QAction *action) { return A().Execute(action); }
    TActionList &A() { return *form->Actions; }
    TDiffControl *View(int view)
    {
        return view == 1 ? form->DiffControl1 : view == 2 ? form->DiffControl2
                                                          : form->DiffControlMerge;
    }
    QString Status() { return form->StatusBar1->PanelText(3); }
    QStringList Merged() { return MergedText(View(3)->Lines()); }

    // Rows as "text|number|colour".
    QStringList Rows(int view) { return RowsText(View(view)->Lines()); }

    // First rows of the runs of changed rows (colour index not 0) of a view.
    QList<int> BlockStarts(int view)
    {
        QList<int> starts;
        const TDiffLines &lines = View(view)->Lines();
        for (int i = 0; i < lines.Count(); ++i)
            if (lines.ColorIndex(i) != 0 && (i == 0 || lines.ColorIndex(i - 1) != lines.ColorIndex(i)))
                starts << i;
        return starts;
    }

    // Brings a row into sight (the views scroll together) and returns its point in the view.
    QPoint RowPoint(int view, int row)
    {
        TDiffControl *v = View(view);
        if (row < v->TopVisibleLine() || row >= v->TopVisibleLine() + v->VisibleLines() - 1)
            v->SetTopVisibleLine(row - 1);
        return QPoint(60, 2 + (row - v->TopVisibleLine()) * v->LineHeight() + v->LineHeight() / 2);
    }
    void Click(int view, int row)
    {
        const QPoint at = RowPoint(view, row);
        QTest::mouseClick(View(view)->viewport(), Qt::LeftButton, {}, at);
    }
    void DoubleClick(int view, int row)
    {
        const QPoint at = RowPoint(view, row);
        QTest::mouseClick(View(view)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View(view)->viewport(), Qt::LeftButton, {}, at);
    }

    // Answers the next "Combine Text" dialog: shows it, lets edit type into it, and closes
    // it with Ctrl+Enter unless edit closed it already.
    void AnswerEditor(std::function<void(TLxDiffEditorForm &)> edit)
    {
        form->ExecDialog = [this, edit](QDialog &d) {
            auto &editor = static_cast<TLxDiffEditorForm &>(d);
            editorText = editor.Memo->toPlainText();
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            edit(editor);
            if (d.isVisible())
                QTest::keyClick(editor.Memo, Qt::Key_Return, Qt::ControlModifier);
            return d.result();
        };
    }

    // Chooses a file for a side with its open shortcut (Ctrl+1, Ctrl+2).
    void OpenWithKeys(int side, const QString &path)
    {
        dialogs.openAnswers.push_back(path);
        Key(side == 1 ? Qt::Key_1 : Qt::Key_2, Qt::ControlModifier);
        ASSERT_TRUE(dialogs.openAnswers.empty()) << "the open dialog was not shown";
    }

    // Picks an entry of a side's recent-files menu as a person does: the menu is rebuilt
    // as it opens, then the entry is chosen.
    void ChooseRecent(int side, const QString &caption)
    {
        QMenu *menu = side == 1 ? form->pmHistory1 : form->pmHistory2;
        emit menu->aboutToShow();
        for (QAction *entry : menu->actions())
            if (entry->text() == caption) {
                entry->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }

    QTemporaryDir home; // the user's configuration folder
    QTemporaryDir work; // the user's files
    TLxScriptedDialogs dialogs;
    std::unique_ptr<TLxZurediViveForm> form;
    QString clipboard;
    QString editorText;
    bool hadConfigHome = false;
    QByteArray oldConfigHome;
};
