// The comparison window: two sides, each with a caption bar and a difference view, the
// merge pane below them, the overview strip at the right, the tool bar and the status
// bar. The work of its commands lives in the workspace library; this class wires the
// widgets, the command table and the enabling rules, and forwards.
#pragma once

#include "DiffLines.h"
#include "EarlyReads.h"
#include "Fingerprints.h"
#include "LineStore.h"
#include "LxIniStrUtils.h"
#include "MergeDocument.h"
#include "SideFiles.h"
#include "TextFormat.h"
#include "ThreeWayFiles.h"

#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <array>
#include <memory>
#include <optional>
#include <stop_token>

class QDialog;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class TActionList;
class TCaptionBar;
class TDiff;
class TDiffControl;
class TFindBar;
class THeldKeys;
class TLxDiffEditorForm;
class TLxStatusBar;
class TLxToolIniFile;
class TLineChanges;
class TPaintBox;

class TLxZurediViveForm : public QMainWindow
{
    Q_OBJECT
public:
    // The settings live in LxRegistry(): the user's store unless a test installed another.
    explicit TLxZurediViveForm(QWidget *parent = nullptr);
    ~TLxZurediViveForm() override;

    // --- state the rules and the tests read ---
    QString FileName(int Side) const;
    void SetFileName(int Side, const QString &Name);
    bool FilesCompared() const { return FFilesCompared; }
    bool IsMerging() const;
    bool Comparing() const { return fComparing; }
    // A side's file is being read; the window keeps painting meanwhile.
    bool Loading() const { return fLoading; }
    // Work too long for the window's thread runs on a worker (saving, hashing, laying out
    // rows); the window keeps painting meanwhile and refuses commands.
    bool Working() const { return fWorking; }
    TFileKind FileKind(int Side) const { return Side == 1 ? FFileKind1 : FFileKind2; }
    // How the side's text was read from its file; none while it is empty or pasted.
    const std::optional<TTextFormat> &TextFormat(int Side) const
    {
        return Side == 1 ? FTextFormat1 : FTextFormat2;
    }
    // A block was taken over or edited since the merge began or was last saved.
    bool MergeUnsaved() const { return IsMerging() && fMerge.Unsaved(); }
    // The merged text was written during this run.
    bool MergeSavedThisRun() const { return fMergeSavedThisRun; }
    // The latest save kept conflicts of a three-way merge (with their markers).
    bool SavedWithConflicts() const { return fMerge.SavedWithConflicts(); }
    // The merge under way: the merged rows the merge view shows, its history and target.
    const TMergeDocument &MergeDocument() const { return fMerge; }
    // Conflicts of a three-way merge that no step in effect has resolved.
    int ThreeWayConflictsLeft() const;
    // Keys typed while the window does work it takes no command in, typed afterwards.
    THeldKeys &HeldKeys() { return *fHeldKeys; }

    // --- commands (run them through Actions->Execute to apply the rules) ---
    void DoOpenFile(int Side);
    void OpenSide(int Side);
    // Loads Path into a side as the open command loads a chosen file: caption, recent
    // files, content kind, folder. Cancelled (false) when the user keeps an unsaved merge.
    // Remember: add the path to the side's recent files.
    bool LoadChosenFile(int Side, const QString &Path, bool Remember = true);
    // The start a command line asks for: Files (at most two) loaded into the sides and, for
    // two, compared; with Output, merge mode from side 1, and saving writes Output.
    void StartWith(const QStringList &Files, const QString &Output);
    // Reads of the command line's files begun before the window existed: opening one of
    // their paths takes its read over instead of reading the file again. They are told
    // the comparison options now, so that their fingerprints fit. Null: none from now on.
    void UseEarlyReads(TEarlyReads *Reads);
    // A three-way start (ZurediViveThreeWay.cpp): LOCAL and REMOTE (Files) as StartWith
    // loads them, merge mode from LOCAL, and the views laid out from Merge's regions.
    void StartThreeWay(const TThreeWayFiles &Merge, const QStringList &Files,
                       const QString &Output);
    void PasteSide(int Side);
    void FileDrop(TDiffControl *Sender, const QStringList &Paths, bool &DropHandled);
    void actCompareExecute();
    void actCompareExExecute();
    void DisplayDiffs();
    void SetFilesCompared(bool Value);
    void SyncScroll(TDiffControl *Sender);
    void SyncHorzExtent();
    void UpdateFileBmp();
    void actMergeFromExecute(QAction *Sender);
    void actMergeFocusedTextExecute();
    void actEditFocusedTextExecute();
    void actSaveMergedExecute();
    // Take back the latest merge step, or redo the one taken back last.
    void actUndoExecute();
    void actRedoExecute();
    // The save command; false when its dialog was cancelled. Throws when writing fails.
    bool SaveMerged();
    // Shows in the merge pane's caption how the merged text will be written.
    void ShowMergeCoding();
    // Asked before a command throws the merged text away: true to go on (saved, or the
    // user discards it, or nothing is unsaved), false when the user keeps it.
    bool MayDiscardMerge();
    // Finding, going to a line, copying rows (ZurediViveFind.cpp).
    void actGotoLineExecute();
    void actCopyExecute();
    // The view the user works in: the one that last had the keyboard or showed a match.
    TDiffControl *PositionView() const;
    void DiffCtrlMouseDown(TDiffControl *Sender, Qt::MouseButton Button, int X, int Y);
    void DiffCtrlDblClick(TDiffControl *Sender);
    void ActionListUpdate();
    void SetSplitHorizontally(bool SplitHorizontally);
    void RepaintControls();
    void StatusBar1MouseUp(Qt::MouseButton Button, int X, int Y);
    void UpdateHistoryMenu(int Side);
    void OnHistoryClick(int Side, int Number);
    void LoadOptions();
    void SaveOptions();
    // The views' tab stops and whitespace marks (Options menu, ZurediViveOptions.cpp),
    // kept between runs.
    void CreateViewOptions(QMenu *Options);
    void SetTabWidth(int Columns);
    QMenu *mnuTabWidth = nullptr;
    QAction *actShowWhitespace = nullptr;

    // --- parts of the window, named as the program names them ---
    TActionList *Actions;
    QToolBar *ToolBar;
    QToolButton *tbMerge;
    QMenu *mnuMergeOptions;
    QMenu *pmHistory1, *pmHistory2;
    TLxStatusBar *StatusBar1;
    TFindBar *FindBar;
    QWidget *pnlDisplay;
    TPaintBox *pbPos, *pbFile;
    QSplitter *Panel1;  // main area above, merge pane below (Splitter2 is its handle)
    QWidget *pnlMain;
    QSplitter *Splitter1;
    QWidget *pnlLeft, *pnlRight, *pnlMerge;
    TCaptionBar *pnlCaptionLeft, *pnlCaptionRight;
    QLabel *lblMergeFormat; // how the merged text will be written
    TDiffControl *DiffControl1 = nullptr, *DiffControl2 = nullptr, *DiffControlMerge = nullptr;
    // A three-way merge's base, shown on demand in place of the merge view; read only.
    TDiffControl *DiffControlBase = nullptr;
    // The same base in a pane of its own beside the merged text, on demand; read only.
    TDiffControl *DiffControlBasePane = nullptr;
    TLineStore Lines1, Lines2;
    TSidePrints Prints1, Prints2; // fingerprints of the lines as last taken
    QStringList History1, History2;
    QString InitialDir1, InitialDir2; // the open dialogs' start folders
    int SelectedFilter = 0;           // filter entry last chosen in side 1's open dialog
    QString SaveFileName;             // proposed again at the next save
    QString OutputFileName;           // named by the caller: saved to without a dialog
    QImage FileBmp;
    std::unique_ptr<TDiff> Diff;
    std::unique_ptr<TLxToolIniFile> IniFile1;
    TLxFont ViewFont; // the views' font as stored, so an unchanged font stays the default

    // Runs a modal dialog; tests replace it to drive the real dialog without a nested loop.
    std::function<int(QDialog &)> ExecDialog;
    // The screen height the strip is drawn for; tests may fix it.
    std::function<int()> ScreenHeight;
    // Reads a side's file; it runs on a worker thread while the window's event loop goes
    // on. Tests may replace it (to hold a load open, say); it must heed Stop.
    std::function<TLineStore(const QString &Path, TTextFormat &Format, std::stop_token Stop)>
        ReadSide;
    // Work over at least this many rows or lines (saving the merged text, hashing the
    // sides, laying out a comparison) runs off the window's thread; below, it is too short
    // to be worth a worker. Tests may lower it.
    qsizetype BackgroundFrom = 100'000;
    // Clipboard text, read when pasting; tests may replace it.
    std::function<QString()> ClipboardText;
    bool ClipboardHasText = false;

    static const QString FileFilter;
    // What git hands over for the missing side of an added or deleted file.
    static inline const QString csNoFile = QStringLiteral("/dev/null");

    // The window has no menu of its own for hiding the tool bar: nothing would bring it back.
    QMenu *createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateRegions();
    void CreateViews();
    // Every view of text: the sides, the merged text, the base in its place and the base
    // pane, which look alike (colours, font, tabs, whitespace).
    std::array<TDiffControl *, 5> TextViews() const
    {
        return {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase,
                DiffControlBasePane};
    }
    void CreateMenus();
    void CreateToolBar();
    void BindCommands();
    void CreateFindTools();
    void UpdatePosition();
    TDiffControl *SideView(int Side) const { return Side == 1 ? DiffControl1 : DiffControl2; }
    TLineStore &SideLines(int Side) { return Side == 1 ? Lines1 : Lines2; }
    TLoadedSide ReadInBackground(const QString &Path);
    bool Busy() const { return fComparing || fLoading || fWorking; }
    // Runs Work off the window's thread when Size reaches BackgroundFrom, else here.
    // Prerequisites: as RunOffWindowThread.
    void RunInBackground(qsizetype Size, const std::function<void()> &Work);
    TCaptionBar *SideCaption(int Side) const
    {
        return Side == 1 ? pnlCaptionLeft : pnlCaptionRight;
    }
    void ShowPlainLines(int Side, const TDiffLines *Rows = nullptr);
    // Records how the side's text was read and shows it; none: pasted.
    void SetTextFormat(int Side, const std::optional<TTextFormat> &Format);
    bool MayDiscardMergeFor(const QString &Path);
    void RecompareForOption(QAction *Option);
    void actWithinLinesExecute();
    TMergeFocus MergeFocus() const;
    // Shows the merge rows of an undone or redone step and puts the focus blocks back.
    void ShowMergeStep(const TMergeRowsSnapshot &Rows, const TMergeFocus &Focus);
    void SetScrollCoupling(bool Side, bool Merge);
    void pbPosPaint(QPainter &p);
    void pbFilePaint(QPainter &p);
    void pbFileMouseDown(Qt::MouseButton Button, int Y);
    void ColorCommand(int Index);
    // Colour Index of every view (and the three-way twin of a line colour).
    void SetLineColor(int Index, const QColor &Color);
    void actFontExecute();
    void GotoDiff(bool Next);
    bool EnsureCurrentComparison();
    void PumpEvents();
    QWidget *ActiveControl() const;

    bool FFilesCompared = false;
    // A paste changed a side's text while a comparison was shown: the script on screen
    // describes the texts as they were.
    bool fComparisonOutdated = false;
    TFileKind FFileKind1 = fkDiskFile, FFileKind2 = fkDiskFile;
    QString fShownName1, fShownName2; // the files whose texts the sides show
    std::optional<TTextFormat> FTextFormat1, FTextFormat2;
    // The merge under way (the merge view shows its rows); the window keeps the widgets.
    TMergeDocument fMerge;
    THeldKeys *fHeldKeys;
    std::unique_ptr<TLineChanges> fLineChanges; // the side views' changes within lines
    bool fMergeSavedThisRun = false;
    QString fMergeSavedTo; // where the merge on screen was last saved
    std::uint64_t fShownLayout = 0; // the merge document's Layout the panes show
    // Shows the sides' and the base's rows anew after a step changed how many rows there are.
    void ShowMergeLayout();
    // The side and base views show the merge document's own lists while a merge is under
    // way, so that a step that adds a row to a million-row merge moves each list's rows
    // once instead of copying every list the views would share with it; false: each view
    // shows rows of its own again, as the merge left them.
    void ShowMergeSides(bool FromDocument);
    // A key pressed in the merged pane: typing, Backspace, Delete, Enter and pasting edit the
    // merged text at the caret. False for every other key, which the view handles.
    bool MergeKey(QKeyEvent *Event);
    // Once the user has typed into the merged pane, its arrows, Home and End move the caret
    // as in an editor; until then they keep the view's own meanings. False for other keys.
    bool MergeCaretKey(QKeyEvent *Event);
    bool fMergeTyped = false; // the user typed into the merged pane of this merge
    // Shows the merge pane for a merge just begun, sized and scrolled with the sides.
    void ShowMergePane();
    void ShowThreeWayStatus();
    // Shows the next (previous) conflict below (above) the merge view's current block, or
    // its top row: focus blocks on it in all three views.
    void GotoConflict(bool Next);
    // File menu: a base file chosen for the two sides on screen; the merge starts over as
    // a three-way merge.
    void ChooseBase();
    // Lays the merge just begun out as a three-way merge of the sides over Input's base:
    // the three views show the regions row for row, the merge pane git's merged text.
    // Regions are used when the sides show Input's texts; otherwise the sides are merged.
    // Prerequisites: merging.
    void ApplyThreeWay(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                       const QString &LocalLabel, const QString &RemoteLabel,
                       const QString &BaseLabel);
    // The three-way merge of the sides' texts (Lines1, Lines2) over Base by Regions, laid
    // out in the views and begun in the merge document.
    void ShowThreeWay(const TLineStore &Base, const std::vector<TMergeRegion> &Regions,
                      const QString &LocalLabel, const QString &RemoteLabel,
                      const QString &BaseLabel);
    // Before a save of a three-way merge with conflicts left: asks whether to save with
    // markers; false when the user declines. With none left nothing is asked.
    bool AskThreeWaySave();
    // The three-way merge is over (a new comparison, another merge): nothing of it is left.
    void EndThreeWay();
    // The view whose focus block the block commands act on: a side with the keyboard,
    // else the merge view.
    TDiffControl *BlockTarget() const;
    // The three-way block that is the focus block of BlockTarget(); null when none is.
    const TThreeWayBlock *FocusedThreeWayBlock() const;
    // Takes both versions of the focused three-way block, LOCAL's or REMOTE's first.
    void TakeBothExecute(bool LocalFirst);
    // The conflict the user is at: the one the focus block of the view with the keyboard
    // lies in, else the one under its caret; -1 for none.
    int CurrentConflict() const;
    // Takes Text's version (mtLocal, mtRemote, mtBase) of the current conflict.
    void TakeVersionExecute(int Text);
    // Shows the next (previous) conflict no step has resolved, as GotoConflict shows one.
    void GotoUnresolved(bool Next);
    void ShowConflict(const TThreeWayBlock &Conflict);
    // Shows or hides the base pane beside the merged text.
    void ShowBasePane(bool On);
    // Names the merge in the window title and the sides' roles in their captions (a
    // three-way merge), or puts them back as a plain comparison has them.
    void ShowMergeNames();
    // Shows the base in place of the merge view (On), or the merge view again, untouched.
    // Only a three-way merge has a base to show.
    void ShowBase(bool On);
    bool BaseShown() const;
    // The view below the sides: the merge view, or the base in its place.
    TDiffControl *LowerView() const;
    bool fComparing = false;
    bool fLoading = false;
    bool fWorking = false;
    std::stop_source fLoadStop; // of the read under way
    TEarlyReads *fEarlyReads = nullptr;
    bool fCloseRequested = false;
    bool fOptionsSaved = false;
    qint64 fLastPump = 0;
    TDiffControl *fPositionView = nullptr;
};
