// Keys typed while the window does work it takes no command in (a pair opening from the
// folder view, a save) are kept, the window's shortcuts included, and typed afterwards in
// the order typed, as a person typing ahead expects: "next file" twice goes two files on,
// and Ctrl+S followed by F8 saves and then goes on.
#pragma once

#include <QObject>
#include <QString>
#include <deque>

class QWidget;

class THeldKeys : public QObject
{
public:
    // Keys for Window (not for a dialog box it shows) are the ones kept.
    explicit THeldKeys(QWidget &Window);

    // Brackets the work; nestable.
    void Begin();
    void End();
    // Types what was kept, to the window's focus widget, once outside every bracket. A key
    // may start such work again: what follows it is kept on and typed when that ends.
    void TypeHeld();
    // The same from the event loop's next pass: keys go on being kept until then, so that
    // none typed in between overtakes them, and the command that did the work ends first.
    void TypeHeldLater();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct THeldKey {
        int Type;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
    };
    void Watch(bool On);

    QWidget &fWindow;
    int fDepth = 0;
    bool fWatching = false;
    bool fLater = false;
    int fTyping = 0; // kept keys being typed now, nested ones included
    std::deque<THeldKey> fHeld;
};

// Begin and End of a scope, and the kept keys typed on the event loop's next pass.
class THeldKeysScope
{
public:
    explicit THeldKeysScope(THeldKeys &Keys) : fKeys(Keys) { fKeys.Begin(); }
    ~THeldKeysScope()
    {
        fKeys.End();
        fKeys.TypeHeldLater();
    }
    THeldKeysScope(const THeldKeysScope &) = delete;
    THeldKeysScope &operator=(const THeldKeysScope &) = delete;

private:
    THeldKeys &fKeys;
};
