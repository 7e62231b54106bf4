/*
 * Shows an error box through the installed dialogs, over the active window when the caller names
 * no parent.
 */
#include "LxErrorDlg.h"

#include "LxDialogs.h"

#include <QApplication>

void ErrorDlg(const QString &Mess, const QString &Caption, QWidget *Parent)
{
    if (!Parent)
        Parent = QApplication::activeWindow();
    LxDialogs().messageBox(Parent, Caption.isEmpty() ? QStringLiteral("Error") : Caption, Mess,
                           ILxDialogs::BoxIcon::Error);
}
