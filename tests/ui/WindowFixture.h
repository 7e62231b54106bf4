// A real comparison window, offscreen, with scripted dialogs, a clipboard of the test's
// own and a fresh in-memory settings store, plus small helpers to put texts into the
// sides and read back what the views show.
#pragma once

#include "ActionList.h"
#include "RowsText.h"
#include "CaptionBar.h"
#include "DiffControl.h"
#include "LxMemoryRegistry.h"
#include "LxRegistry.h"
#include "LxScriptedDialogs.h"
#include "LxStatusBar.h"
#include "ZurediViveForm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Texts that keep the engine searching, and pumping, for a while: one line in common (the
// last), as texts with none are scripted without a search.
inline void SearchedPair(QString &a, QString &b)
{
    QStringList la, lb;
    for (int i = 0; i < 3999; ++i) {
        la << QString("a%1").arg(i);
        lb << QString("b%1").arg(i);
    }
    la << "end";
    lb << "end";
    a = la.join('\n');
    b = lb.join('\n');
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry = std::make_shared<TLxMemoryRegistry>();
        SetLxRegistry(registry);
        OpenWindow();
    }

    void TearDown() override
    {
        form.reset();
        SetLxRegistry(nullptr);
    }

    // A new window on the same store (the previous one is closed first, storing options).
    void OpenWindow()
    {
        if (form)
            CloseWindow();
        form = std::make_unique<TLxZurediViveForm>();
        form->ClipboardText = [this] { return clipboard; };
        form->ScreenHeight = [] { return 1080; };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void CloseWindow()
    {
        form->close();
        form.reset();
    }

    // Writes a file in the temporary folder and returns its path.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Loads a file into a side through the open command and the scripted dialog.
    void Open(int side, const QString &path)
    {
        dialogs.openAnswers.push_back(path);
        ASSERT_TRUE(Run(side == 1 ? A().actOpen1 : A().actOpen2));
    }

    // Pastes text into a side as the paste button does.
    void Paste(int side, const QString &text)
    {
        clipboard = text;
        form->ClipboardHasText = !text.isEmpty();
        ASSERT_TRUE(Run(side == 1 ? A().actPaste1 : A().actPaste2));
    }

    bool Run(QAction *action) { return A().Execute(action); }
    TActionList &A() { return *form->Actions; }
    TDiffControl *View(int side)
    {
        return side == 1 ? form->DiffControl1 : side == 2 ? form->DiffControl2
                                                          : form->DiffControlMerge;
    }
    QString Status() { return form->StatusBar1->PanelText(3); }

    // Rows as "text|number|colour".
    QStringList Rows(int view) { return RowsText(View(view)->Lines()); }

    QTemporaryDir dir;
    TLxScriptedDialogs dialogs;
    std::shared_ptr<TLxMemoryRegistry> registry;
    std::unique_ptr<TLxZurediViveForm> form;
    QString clipboard;
};
