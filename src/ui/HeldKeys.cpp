#include "HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

THeldKeys::THeldKeys(QWidget &Window) : QObject(&Window), fWindow(Window) {}

void THeldKeys::Watch(bool On)
{
    if (On == fWatching)
        return;
    fWatching = On;
    if (On)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void THeldKeys::Begin()
{
    ++fDepth;
    Watch(true);
}

void THeldKeys::End()
{
    if (fDepth > 0 && --fDepth == 0 && !fLater)
        Watch(false);
}

void THeldKeys::TypeHeld()
{
    fLater = false;
    if (fDepth == 0)
        Watch(false);
    while (!fHeld.empty() && fDepth == 0) {
        const THeldKey Held = fHeld.front();
        fHeld.pop_front();
        QWidget *Target = QApplication::focusWidget();
        if (!Target || Target->window() != &fWindow)
            Target = fWindow.focusWidget() ? fWindow.focusWidget() : &fWindow;
        QKeyEvent Key(QEvent::Type(Held.Type), Held.Key, Held.Modifiers, Held.Text);
        // A key that starts work again keeps what follows; the key itself goes through.
        ++fTyping;
        QCoreApplication::sendEvent(Target, &Key);
        --fTyping;
    }
}

void THeldKeys::TypeHeldLater()
{
    if (fHeld.empty() || fLater)
        return;
    fLater = true;
    Watch(true);
    QTimer::singleShot(0, this, [this] {
        if (fLater)
            TypeHeld();
    });
}

bool THeldKeys::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type Type = Event->type();
    // A kept key being typed goes through, with the shortcut override the application makes
    // of it; a person's keys meanwhile are spontaneous.
    if (fTyping > 0 && !Event->spontaneous())
        return false;
    if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress && Type != QEvent::KeyRelease)
        return false;
    auto *Widget = qobject_cast<QWidget *>(Watched);
    if (!Widget || Widget->window() != &fWindow || QApplication::activeModalWidget())
        return false;
    auto *Key = static_cast<QKeyEvent *>(Event);
    // Taking the override keeps the window's shortcuts from firing now; the press comes
    // next and is kept.
    if (Type == QEvent::ShortcutOverride)
        Key->accept();
    else
        fHeld.push_back({int(Type), Key->key(), Key->modifiers(), Key->text()});
    return true;
}
