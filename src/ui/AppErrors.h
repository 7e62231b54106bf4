// The application's error box: where an error that escapes a command ends. The command
// stops where the error occurred; the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

// The text shown for a message: a full stop is appended when the last character comes
// after the full stop in character code order (so "page" ends "page.", "done!" stays).
QString ApplicationErrorText(const QString &message);

// Shows message in the error box titled "Dravlin" with the error icon and an OK button.
void ShowApplicationError(const QString &message);

// Runs work; any exception it lets escape is shown in the application's error box.
void RunGuarded(const std::function<void()> &work);

// The application object: catches what a handler lets escape the event loop.
class TLxApplication : public QApplication
{
public:
    TLxApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
