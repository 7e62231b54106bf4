// A comparison window ready for merging: texts pasted and compared, a merge mode chosen,
// presses and double clicks on rows, and the block editor answered by typing into it.
#pragma once

#include "WindowFixture.h"

#include "LxDiffEditorForm.h"
#include "MergeRows.h"

#include <QPlainTextEdit>
#include <functional>

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

class MergeTest : public WindowTest
{
protected:
    void Compare(const QString &a, const QString &b)
    {
        Paste(1, a);
        Paste(2, b);
        ASSERT_TRUE(Run(A().actCompare));
    }
    void Merge(QAction *mode)
    {
        ASSERT_TRUE(Run(mode));
        ASSERT_TRUE(form->IsMerging());
    }
    QStringList Merged() { return MergedText(View(3)->Lines()); }
    // A press on a row of a view, as the mouse gives it.
    void Press(int view, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        TDiffControl *v = View(view);
        const int y = 2 + (row - v->TopVisibleLine()) * v->LineHeight() + v->LineHeight() / 2;
        QTest::mouseClick(v->viewport(), button, {}, QPoint(60, y));
    }
    void DoubleClick(int view, int row)
    {
        TDiffControl *v = View(view);
        const int y = 2 + (row - v->TopVisibleLine()) * v->LineHeight() + v->LineHeight() / 2;
        // As the mouse gives it: the first click, then the double click.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(60, y));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, QPoint(60, y));
    }
    // Answers the next block editor: types keys (if any) and closes with Ctrl+Enter.
    void AnswerEditor(std::function<void(TLxDiffEditorForm &)> edit)
    {
        form->ExecDialog = [this, edit](QDialog &d) {
            auto &editor = static_cast<TLxDiffEditorForm &>(d);
            editorSize = d.size();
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
    QSize editorSize;
    QString editorText;
};

