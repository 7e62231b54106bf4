// The box for expected failures.
#pragma once

#include <QString>

class QWidget;

// A modal box with the error icon showing Mess, titled Caption, or "Error" when Caption is
// empty; over Parent, or the active window. Goes through LxDialogs(), so tests answer it
// from a script.
void ErrorDlg(const QString &Mess, const QString &Caption = QString(), QWidget *Parent = nullptr);
