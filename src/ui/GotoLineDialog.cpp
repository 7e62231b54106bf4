/*
 * Asks for a line number and closes with OK only once the number passes. OK leads to TryAccept,
 * which parses the text, checks the range and then asks the owner's Check, if one is set; a
 * refusal is shown under the field and the dialog stays open. Line() stays 0 until a number is
 * accepted.
 */
#include "GotoLineDialog.h"

#include "Contrast.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TGotoLineDialog::TGotoLineDialog(QWidget *Owner, int LineCount)
    : QDialog(Owner), fLineCount(LineCount)
{
    setObjectName("GotoLineDialog");
    setWindowTitle("Go to Line");
    auto *Column = new QVBoxLayout(this);
    auto *Prompt = new QLabel(
        LineCount > 0 ? QStringLiteral("&Line number (1 to %1):").arg(LineCount)
                      : QStringLiteral("&Line number:"),
        this);
    edLine = new QLineEdit(this);
    edLine->setObjectName("edLine");
    Prompt->setBuddy(edLine);
    lblError = new QLabel(this);
    lblError->setObjectName("lblError");
    lblError->setWordWrap(true);
    QPalette Pal = lblError->palette();
    Pal.setColor(QPalette::WindowText, ErrorTextColor(Pal));
    lblError->setPalette(Pal);
    lblError->hide();
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Column->addWidget(Prompt);
    Column->addWidget(edLine);
    Column->addWidget(lblError);
    Column->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(280);
}

void TGotoLineDialog::TryAccept()
{
    bool Ok = false;
    // toInt clears Ok for empty text, for "12a" and for a number too big for an int, so these are
    // refused like a number out of range. With a line count of 0 no number passes.
    const int Value = edLine->text().trimmed().toInt(&Ok);
    QString Error;
    if (!Ok || Value < 1 || Value > fLineCount)
        Error = fLineCount > 0
                    ? QStringLiteral("There is no line %1 here: the lines run from 1 to %2.")
                          .arg(edLine->text().trimmed())
                          .arg(fLineCount)
                    : QStringLiteral("This text has no lines.");
    else if (Check)
        Error = Check(Value);
    if (!Error.isEmpty()) {
        lblError->setText(Error);
        lblError->show();
        // A dialog takes no height for width from its layout: the wrapped message gets the
        // height of its lines at the width it has, and the dialog grows to hold it.
        layout()->activate();
        lblError->setMinimumHeight(lblError->heightForWidth(lblError->width()));
        layout()->activate();
        // The dialog grows but does not shrink: at a height of 120 with 150 needed it becomes 150,
        // while a taller one keeps its height.
        resize(width(), std::max(height(), minimumSizeHint().height()));
        edLine->selectAll();
        edLine->setFocus();
        return;
    }
    // Set before accept(), whose signals may lead the owner to read Line().
    fLine = Value;
    accept();
}
