/*
 * Turns escaping exceptions into error boxes. RunGuarded catches what its work throws and hands
 * the text to ShowApplicationError; TLxApplication::notify wraps event delivery in it, so a
 * failing handler ends its own event and the loop goes on.
 */
#include "AppErrors.h"

#include "LxDialogs.h"
#include "LxError.h"

#include <QWidget>
#include <new>

QString ApplicationErrorText(const QString &message)
{
    // The empty test comes first because back() needs at least one character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowApplicationError(const QString &message)
{
    LxDialogs().messageBox(QApplication::activeWindow(), QStringLiteral("Dravlin"),
                           ApplicationErrorText(message), ILxDialogs::BoxIcon::Error);
}

void RunGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ELxError &e) {
        ShowApplicationError(e.message());
    } catch (const std::bad_alloc &) {
        // Must stand before std::exception, the base class, whose handler would otherwise take it
        // and show what() instead.
        ShowApplicationError(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        ShowApplicationError(QString::fromLocal8Bit(e.what()));
    }
}

TLxApplication::TLxApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TLxApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false when the delivery throws, so the event is reported as not handled.
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
