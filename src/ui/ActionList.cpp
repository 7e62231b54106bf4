/*
 * Builds each command as a QAction and puts one shared path in front of its handler. The
 * constructor calls Make per command, and Make connects the action's triggered signal to a lambda
 * that runs OnUpdate, checks the enabled state and then looks the handler up by action pointer. A
 * key, a menu choice and Execute all end in that lambda, so the rules hold whichever way a command
 * starts. Handlers are looked up at the moment of triggering, so SetHandler can be called after
 * construction, and a command without one does nothing.
 */
#include "ActionList.h"

#include "AppErrors.h"
#include "LxSharedImages.h"

#include <QWidget>

// The owner must not be null, since Make adds every action to it. The action members have no
// initial value in the class, so a command added there needs its Make call here before anything
// reads it. The order of these calls is the order of All(). Each shortcut must be used once: Qt
// triggers neither of two enabled actions that share a key in one window.
TActionList::TActionList(QWidget *owner) : QObject(owner), fOwner(owner)
{
    const char *file = "File", *options = "Options", *actions = "Actions";
    actOpen1 = Make("actOpen1", "Open F&ile...", "Open File 1", Qt::CTRL | Qt::Key_1, -1, file);
    actOpen2 = Make("actOpen2", "Open Fi&le...", "Open File 2", Qt::CTRL | Qt::Key_2, -1, file);
    actSaveMerged = Make("actSaveMerged", "&Save Merged File...", "Save Merged File",
                         Qt::CTRL | Qt::Key_S, 6, file);
    actChooseBase = Make("actChooseBase", "Choose &Base File...",
                         "Merge the two files three-way with their common ancestor", {}, -1,
                         file);
    actClose = Make("actClose", "E&xit", "Exit", Qt::CTRL | Qt::Key_F4, 0, file);
    // Both paste commands have an empty caption and the same hint, so only the object name tells
    // them apart.
    actPaste1 = Make("actPaste1", QString(), "Paste", {}, -1, file);
    actPaste2 = Make("actPaste2", QString(), "Paste", {}, -1, file);

    // The final true makes the command checkable: Qt flips its mark before the handler runs, so a
    // handler that reads isChecked() sees the new state.
    actIgnoreBlanks = Make("actIgnoreBlanks", "Ignore &Blank Space", "Ignore Blank Space",
                           Qt::CTRL | Qt::Key_B, -1, options, true);
    actIgnoreCase = Make("actIgnoreCase", "&Ignore Case", "Ignore Case", Qt::CTRL | Qt::Key_I,
                         -1, options, true);
    actShowDiffOnly = Make("actShowDiffOnly", "Only &Difference", "Only Difference",
                           Qt::CTRL | Qt::Key_D, -1, options, true);
    actWithinLines = Make("actWithinLines", "Highlight Changes &Within Lines",
                          "Highlight Changes Within Lines", Qt::CTRL | Qt::Key_L, -1, options,
                          true);
    actSplitHorizontally = Make("actSplitHorizontally", "&Horizontal Split", "Horizontal Split",
                                Qt::CTRL | Qt::Key_H, 30, options, true);
    actAddColor = Make("actAddColor", "&Added Line", "Set Color of Added Line", {}, -1, options);
    actModColor = Make("actModColor", "&Modified Line", "Set Color of Modified Line", {}, -1,
                       options);
    actDelColor = Make("actDelColor", "Deleted Line", "Set Color of Deleted Line", {}, -1,
                       options);
    actConflictColor = Make("actConflictColor", "&Conflict", "Set Color of Conflict", {}, -1,
                            options);
    actFont = Make("actFont", "&Font...", "Set Font", Qt::CTRL | Qt::Key_F, 29, options);

    actCompare = Make("actCompare", "Source Code &Compare", "Source Code Compare", Qt::Key_F9,
                      39, actions);
    actCompareEx = Make("actCompareEx", "&Refresh and Re-compare", "Refresh and Re-compare",
                        Qt::CTRL | Qt::Key_F9, 51, actions);
    actCancel = Make("actCancel", "Abort Compariso&n", "Abort Comparison", Qt::CTRL | Qt::Key_F2,
                     50, actions);
    // Starts disabled, so Execute returns false for it until something, such as the rules in
    // OnUpdate, enables it.
    actCancel->setEnabled(false);
    actNextDiff = Make("actNextDiff", "&Next Difference", "Next Difference",
                       Qt::CTRL | Qt::Key_Down, 45, actions);
    actPrioDiff = Make("actPrioDiff", "&Previous Difference", "Previous Difference",
                       Qt::CTRL | Qt::Key_Up, 44, actions);
    actNextConflict = Make("actNextConflict", "Next &Conflict", "Next Conflict",
                           Qt::CTRL | Qt::SHIFT | Qt::Key_Down, -1, actions);
    actPrioConflict = Make("actPrioConflict", "Previous C&onflict", "Previous Conflict",
                           Qt::CTRL | Qt::SHIFT | Qt::Key_Up, -1, actions);
    actGoto = Make("actGoto", "Return &to Source Code Editor", "Return to Source Code Editor",
                   Qt::CTRL | Qt::Key_J, 34, actions);
    actMergeFromFile1 = Make("actMergeFromFile1", "Top/&Left File is Primary",
                             "Merge primarily for top/left file", {}, -1, actions);
    actMergeFromFile2 = Make("actMergeFromFile2", "Bottom/&Right File is Primary",
                             "Merge primarily for bottom/right file", {}, -1, actions);
    actMergeFromNeither = Make("actMergeFromNeither", "Inte&rsection of the Two Files",
                               "Intersection of the Two Files", {}, -1, actions);
    actMergeFocusedText = Make("actMergeFocusedText", "&Merge Current Text", "Merge Current Text",
                               Qt::CTRL | Qt::Key_M, 46, actions);
    actEditFocusedText = Make("actEditFocusedText", "&Edit Current Text", "Edit Current Text",
                              Qt::CTRL | Qt::Key_E, 12, actions);
    // Ctrl+Shift with the initial of the side that comes first; no other command uses them.
    actTakeLocalFirst = Make("actTakeLocalFirst", "Take Both, &Local First",
                             "Take both versions: LOCAL's, then REMOTE's",
                             Qt::CTRL | Qt::SHIFT | Qt::Key_L, -1, actions);
    actTakeRemoteFirst = Make("actTakeRemoteFirst", "Take Both, Remote F&irst",
                              "Take both versions: REMOTE's, then LOCAL's",
                              Qt::CTRL | Qt::SHIFT | Qt::Key_R, -1, actions);
    actShowBase = Make("actShowBase", "Show &Base", "Show the base in place of the merged text",
                       Qt::CTRL | Qt::SHIFT | Qt::Key_B, -1, actions, true);
    // Ctrl+Alt with the initial of the version taken; no other command uses them.
    actTakeLocal =
        Make("actTakeLocal", "Take LOCAL's Version", "Take LOCAL's version of the conflict",
             Qt::CTRL | Qt::ALT | Qt::Key_L, -1, actions);
    actTakeRemote =
        Make("actTakeRemote", "Take REMOTE's Version", "Take REMOTE's version of the conflict",
             Qt::CTRL | Qt::ALT | Qt::Key_R, -1, actions);
    actTakeBase = Make("actTakeBase", "Take BASE's Version", "Take BASE's version of the conflict",
                       Qt::CTRL | Qt::ALT | Qt::Key_B, -1, actions);
    actNextUnresolved = Make("actNextUnresolved", "Next &Unresolved Conflict",
                             "Next Unresolved Conflict", Qt::Key_F8, -1, actions);
    actPrioUnresolved = Make("actPrioUnresolved", "Previous Unresolved Conflict",
                             "Previous Unresolved Conflict", Qt::SHIFT | Qt::Key_F8, -1, actions);
    actBasePane = Make("actBasePane", "Base &Pane", "Show the base beside the merged text",
                       Qt::Key_F7, -1, actions, true);
    actUndo = Make("actUndo", "&Undo", "Undo", Qt::CTRL | Qt::Key_Z, -1, actions);
    actRedo = Make("actRedo", "&Redo", "Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, -1, actions);
    // setShortcuts replaces the whole list, so the key given to Make has to be repeated here. The
    // first entry stays the primary one, which menus show; Ctrl+Y works beside it.
    actRedo->setShortcuts({Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y});
    // Ctrl+F is the font command's, so the find bar opens with Ctrl+Shift+F.
    actFind = Make("actFind", "&Find...", "Find", Qt::CTRL | Qt::SHIFT | Qt::Key_F, -1, actions);
    actFindNext = Make("actFindNext", "Find &Next", "Find Next", Qt::Key_F3, -1, actions);
    actFindPrevious = Make("actFindPrevious", "Find Pre&vious", "Find Previous",
                           Qt::SHIFT | Qt::Key_F3, -1, actions);
    actGotoLine = Make("actGotoLine", "Go to Line...", "Go to Line", Qt::CTRL | Qt::Key_G, -1,
                       actions);
    actCopy = Make("actCopy", "Copy", "Copy", Qt::CTRL | Qt::Key_C, -1, actions);
}

// The hint serves as both tool tip and status tip. An imageIndex of -1 means no icon, and an empty
// shortcut leaves the command without a key.
QAction *TActionList::Make(const char *name, const QString &caption, const QString &hint,
                           const QKeySequence &shortcut, int imageIndex, const char *category,
                           bool checkable)
{
    // The list is the parent, so the actions are deleted with it and callers must not delete them.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(checkable);
    action->setProperty("category", QString::fromLatin1(category));
    // Index 0 is a real image (actClose uses it), so the test is for negative values, not for
    // zero.
    if (imageIndex >= 0)
        action->setIcon(dmLxSharedImages().Images(imageIndex));
    fImageIndex[action] = imageIndex;
    // A shortcut works only while its action belongs to a widget; adding it to the owner keeps the
    // key alive even for a command that no menu or tool bar shows.
    fOwner->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] {
        // Qt has already flipped a check mark; the rules decide whether the handler runs.
        // A key can arrive before the idle pass has caught up, so a refused option takes
        // its flipped mark back.
        if (OnUpdate)
            OnUpdate();
        if (!action->isEnabled()) {
            // With an option that was off, Qt has set it on by now, and this sets it off again.
            // setChecked emits toggled but not triggered, so this lambda is not entered a second
            // time.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            return;
        }
        // A counter rather than a flag, because a handler may execute another command: the depth
        // goes 1, 2, 1, 0, and Executing() stays true until the outer handler ends. RunGuarded
        // keeps a handler's exception from escaping, so the decrement below is still reached.
        ++fDepth;
        RunGuarded([&] {
            // find, unlike the index operator, adds no empty entry for a command without a
            // handler; the second test covers an empty function that was set on purpose.
            if (auto it = fHandlers.find(action); it != fHandlers.end() && it->second)
                it->second();
        });
        --fDepth;
    });
    fAll.push_back(action);
    return action;
}

// Returns -1 both for a command created without an icon and for an action this list did not
// create.
int TActionList::ImageIndex(const QAction *action) const
{
    auto it = fImageIndex.find(action);
    return it == fImageIndex.end() ? -1 : it->second;
}

// Replaces any earlier handler of the action; an empty function leaves the command enabled but
// without effect.
void TActionList::SetHandler(QAction *action, std::function<void()> handler)
{
    fHandlers[action] = std::move(handler);
}

// The rules run here as well as in the triggered lambda because Qt ignores trigger() on a disabled
// action: a command still disabled from an earlier pass, but allowed now, must be enabled first.
// The result tells that the command was triggered, not that its handler succeeded, since an
// exception ends in RunGuarded and true is still returned.
bool TActionList::Execute(QAction *action)
{
    if (OnUpdate)
        OnUpdate();
    if (!action->isEnabled())
        return false;
    // trigger() flips a check mark as a menu choice would, then runs the handler.
    action->trigger();
    return true;
}
