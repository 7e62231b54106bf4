#include "KeyScript.h"

#include "Diff.h"
#include "ZurediViveForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The widget a person's next key would reach.
QWidget *KeyTarget(QWidget *Window)
{
    // A modal box takes the keys, as it takes a person's, also where the platform has not
    // made it the active window.
    QWidget *target = QApplication::activeModalWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target && Window) {
        // Once a box has closed, the offscreen platform gives the window back no focus; a
        // person's window would have it again, and its shortcuts with it.
        QApplication::setActiveWindow(Window);
        target = Window->focusWidget() ? Window->focusWidget() : Window;
    }
    return target;
}

// While the hourglass is up the window works off its thread (a read, a save, a comparison)
// and refuses its commands: a person waits for it to go before typing on. A box that opens
// meanwhile asks for an answer, and gets the next key.
bool WindowAtWork()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor && !QApplication::activeModalWidget();
}

// The character a key types, if any.
QString KeyText(QKeyCombination Key)
{
    const Qt::KeyboardModifiers mods = Key.keyboardModifiers();
    if ((mods & ~Qt::ShiftModifier) || Key.key() < Qt::Key_Space || Key.key() > 0xFF)
        return QString();
    const QChar c(Key.key());
    return mods & Qt::ShiftModifier ? c.toUpper() : c.toLower();
}

// Keys named as QKeySequence names them, separated by blanks.
QList<QKeyCombination> ParseKeys(const QString &Script)
{
    QList<QKeyCombination> keys;
    for (const QString &name : Script.split(u' ', Qt::SkipEmptyParts)) {
        const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
        for (int i = 0; i < sequence.count(); ++i)
            keys << sequence[i];
    }
    return keys;
}

class TKeyScript : public QObject
{
public:
    TKeyScript(QWidget *window, QList<QKeyCombination> keys)
        : QObject(window), fWindow(window), fKeys(std::move(keys))
    {
        // Idle: every event the last key caused has been handled, and whatever it set to
        // work off the window's thread has ended, so the next key meets the window as a
        // person's next key would. The waits of that work fall idle too; they type nothing,
        // and the idle moment after it ends types the key.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                this, [this] {
                    if (fScheduled || WindowAtWork())
                        return;
                    fScheduled = true;
                    QTimer::singleShot(0, this, [this] { TypeNext(); });
                });
    }

private:
    void TypeNext()
    {
        fScheduled = false;
        if (fKeys.isEmpty() || WindowAtWork())
            return;
        const QKeyCombination key = fKeys.takeFirst();
        QWidget *target = KeyTarget(fWindow);
        const QString text = KeyText(key);
        const Qt::KeyboardModifiers mods = key.keyboardModifiers();
        QPointer<QWidget> guard(target);
        // A key may run a nested event loop (a dialog) in which the next keys are typed;
        // the script must outlive every key still being handled, so only the outermost key
        // lets it go, and only once the last key has been typed.
        QPointer<TKeyScript> self(this);
        ++fTyping;
        // Not spontaneous: the application offers it to the shortcuts first, as it does
        // with a real key.
        QKeyEvent press(QEvent::KeyPress, key.key(), mods, text);
        QCoreApplication::sendEvent(target, &press);
        if (guard) {
            QKeyEvent release(QEvent::KeyRelease, key.key(), mods, text);
            QCoreApplication::sendEvent(guard, &release);
        }
        if (!self) // the window, and the script with it, went away under the key
            return;
        --fTyping;
        if (fKeys.isEmpty() && fTyping == 0)
            deleteLater();
    }

    QPointer<QWidget> fWindow;
    QList<QKeyCombination> fKeys;
    bool fScheduled = false;
    int fTyping = 0; // keys being handled, nested ones included
};

} // namespace

void StartKeyScript(QWidget *Window)
{
    QList<QKeyCombination> keys = ParseKeys(qEnvironmentVariable("DRAVLIN_TEST_KEYS"));
    if (!keys.isEmpty())
        new TKeyScript(Window, std::move(keys));
}

void StartPumpKeys(TLxZurediViveForm *Form)
{
    const QList<QKeyCombination> keys = ParseKeys(qEnvironmentVariable("DRAVLIN_TEST_PUMP_KEYS"));
    if (keys.isEmpty())
        return;
    QPointer<QWidget> window(Form);
    Form->Diff->setPumpHook([window, left = keys, since = QElapsedTimer()]() mutable {
        if (!left.isEmpty()) {
            const QKeyCombination key = left.takeFirst();
            const QString text = KeyText(key);
            QPointer<QWidget> target(KeyTarget(window));
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
            if (target)
                QCoreApplication::sendEvent(target, &press);
            if (target)
                QCoreApplication::sendEvent(target, &release);
        }
        // As the window's own pump: the event loop runs every few milliseconds.
        if (!since.isValid() || since.elapsed() >= 10) {
            since.start();
            QApplication::processEvents(QEventLoop::AllEvents);
        }
    });
}
