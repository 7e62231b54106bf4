// Every modal dialog and message box the program shows goes through this one interface, so
// that tests can answer them from a script and no test ever blocks on a modal loop.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

class ILxDialogs
{
public:
    enum class BoxIcon { Error, Warning, Information };
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~ILxDialogs() = default;

    // A box with one OK button.
    virtual void messageBox(QWidget *parent, const QString &title, const QString &text,
                            BoxIcon icon) = 0;
    // Returns the chosen path, or an empty string when the user cancels. filter: Qt name
    // filters joined by ";;", each a caption followed by its patterns in parentheses; the
    // dialog shows the captions as they are written. selectedFilter: the index of the entry
    // selected as the dialog opens; after a choice, that of the entry selected then.
    virtual QString getOpenFileName(QWidget *parent, const QString &title,
                                    const QString &initialDir, const QString &filter,
                                    int &selectedFilter) = 0;
    // initialPath is a folder or a proposed file path. The dialog asks before overwriting an
    // existing file; declining counts as cancelling (empty result).
    virtual QString getSaveFileName(QWidget *parent, const QString &title,
                                    const QString &initialPath, const QString &filter) = 0;
    // A question with Yes and No, No the default. True for Yes.
    virtual bool confirm(QWidget *parent, const QString &title, const QString &text) = 0;
    // Return false when the user cancels; the value is changed only on true.
    virtual bool getFont(QWidget *parent, QFont &font) = 0;
    virtual bool getColor(QWidget *parent, QColor &color) = 0;
    // A question about unsaved work with Save, Discard and Cancel; closing the box cancels.
    virtual SaveAnswer askSave(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with one button that does something (its caption: action) and Cancel,
    // Cancel the default; closing the box cancels. True for action.
    virtual bool askAction(QWidget *parent, const QString &title, const QString &text,
                           const QString &action) = 0;
};

// The dialogs in use. Never null: the Qt implementation until a test installs its own.
ILxDialogs &LxDialogs();
// Installs dialogs (not owned); nullptr restores the Qt implementation.
void SetLxDialogs(ILxDialogs *dialogs);
