// The "Combine Text" dialog: edits one block of the merged text. Text in, text out.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QLabel;
class QWidget;

class TLxDiffEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLxDiffEditorForm(QWidget *owner);

    QWidget *Panel1;
    QPushButton *bSave;
    QPushButton *bCancel;
    QLabel *Label1;
    QPlainTextEdit *Memo;

    // Fills the editor with Lines, caret at the start, modified flag cleared.
    void SetLines(const QStringList &Lines);
    // The editor's lines; an empty last line (text ending in a line break, or no text) is
    // not counted.
    QStringList EditedLines() const;
    bool Modified() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
