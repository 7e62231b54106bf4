// The command table: every command of the window with its caption, hint, shortcut, icon
// index and category, created in one place. Menus and the tool bar show these same
// QActions. Commands run only through Execute, which applies the enabling rules first.
#pragma once

#include <QAction>
#include <QObject>
#include <functional>
#include <map>

class TActionList : public QObject
{
    Q_OBJECT
public:
    explicit TActionList(QWidget *owner);

    // File
    QAction *actOpen1, *actOpen2, *actSaveMerged, *actClose, *actPaste1, *actPaste2;
    QAction *actChooseBase;
    // Options
    QAction *actIgnoreBlanks, *actIgnoreCase, *actShowDiffOnly, *actWithinLines;
    QAction *actSplitHorizontally;
    QAction *actAddColor, *actModColor, *actDelColor, *actConflictColor, *actFont;
    // Actions
    QAction *actCompare, *actCompareEx, *actCancel, *actNextDiff, *actPrioDiff, *actGoto;
    QAction *actMergeFromFile1, *actMergeFromFile2, *actMergeFromNeither;
    QAction *actMergeFocusedText, *actEditFocusedText, *actUndo, *actRedo;
    QAction *actNextConflict, *actPrioConflict;
    // Three-way merge: both versions of a block, in either order; the base in the merge pane.
    QAction *actTakeLocalFirst, *actTakeRemoteFirst, *actShowBase;
    // Three-way merge: one version of the current conflict, wherever the keyboard is; the
    // next and previous conflict left; the base in a pane of its own beside the merged text.
    QAction *actTakeLocal, *actTakeRemote, *actTakeBase, *actNextUnresolved, *actPrioUnresolved;
    QAction *actBasePane;
    QAction *actFind, *actFindNext, *actFindPrevious, *actGotoLine, *actCopy;

    const QList<QAction *> &All() const { return fAll; }
    int ImageIndex(const QAction *action) const;

    void SetHandler(QAction *action, std::function<void()> handler);
    // Runs before every command; the window's enabling rules.
    std::function<void()> OnUpdate;
    // Runs the command as a menu choice would: the rules first, then the handler if the
    // command is still enabled. Returns whether it ran.
    bool Execute(QAction *action);
    // True while a command's handler runs (nested commands included).
    bool Executing() const { return fDepth > 0; }

private:
    QAction *Make(const char *name, const QString &caption, const QString &hint,
                  const QKeySequence &shortcut, int imageIndex, const char *category,
                  bool checkable = false);

    QWidget *fOwner;
    QList<QAction *> fAll;
    std::map<const QAction *, int> fImageIndex;
    std::map<const QAction *, std::function<void()>> fHandlers;
    int fDepth = 0;
};
