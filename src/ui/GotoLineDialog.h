// The "Go to Line" dialog: asks for a line number of the focused view's own text. A number
// the owner turns down keeps the dialog open with the owner's reason shown in it.
#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class TGotoLineDialog : public QDialog
{
    Q_OBJECT
public:
    // LineCount: the lines of the text, shown as the range to choose from.
    TGotoLineDialog(QWidget *Owner, int LineCount);

    // Asked when OK is pressed with a number: empty to accept it, else the reason shown.
    std::function<QString(int Line)> Check;
    // The number accepted.
    int Line() const { return fLine; }

    QLineEdit *edLine;
    QLabel *lblError;
    QDialogButtonBox *Buttons;

private:
    void TryAccept();

    int fLineCount;
    int fLine = 0;
};
