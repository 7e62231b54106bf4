// Creation of the comparison window: its regions, views, menus, tool bar and commands,
// and what happens when it closes.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "HeldKeys.h"
#include "AppErrors.h"
#include "BackgroundWork.h"
#include "CaptionBar.h"
#include "Contrast.h"
#include "Diff.h"
#include "DiffControl.h"
#include "DisplayDiffs.h"
#include "LineChanges.h"
#include "LxRegistry.h"
#include "LxSharedImages.h"
#include "LxStatusBar.h"
#include "LxToolIniFile.h"
#include "PaintBox.h"
#include "ShellAccessible.h"
#include "TextReader.h"
#include "ThreeWayRows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Entries are split at ";;", and Qt filters by the patterns in an entry's last parentheses,
// separated by spaces. The semicolon list before them is only part of the label shown. The first
// entry filters by a bare * so that names without a dot are listed too.
const QString TLxZurediViveForm::FileFilter = QStringLiteral(
    "Any File(*.*) (*);;Pascal(*.pas;*.dpr;*.dfm;*.xfm) (*.pas *.dpr *.dfm *.xfm);;"
    "C++(*.c;*.cpp;*.h;*.hpp) (*.c *.cpp *.h *.hpp);;c#(*.cs) (*.cs);;Python(*.py) (*.py);;"
    "HTML(*.html;*.htm) (*.html *.htm);;CSS(*.css) (*.css);;JavaScript(*.js) (*.js);;"
    "Text(*.txt) (*.txt)");

// The defaults map of the settings store: ident -> default of its latest read. It lives at
// module level and goes just before the store when the window is destroyed.
static std::unique_ptr<TLxStrToVariantHashMap> FDefaultsMap;

// The creation steps depend on each other's order. The actions come first because menus, tool bar
// and handlers use them. The regions make the panes the views go into, the menus make the merge
// and history menus that the tool bar and the caption buttons attach to, and the find tools need
// the finished views. Options are loaded once all of that exists.
TLxZurediViveForm::TLxZurediViveForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("TLxZurediViveForm");
    setWindowTitle("Dravlin");
    setWindowIcon(TdmLxSharedImages::AppIcon());
    ExecDialog = [](QDialog &d) { return d.exec(); };
    // Without a primary screen a height of 1080 stands in, so callers get a usable number instead
    // of a null pointer.
    ScreenHeight = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().height() : 1080;
    };
    ClipboardText = [] { return QGuiApplication::clipboard()->text(); };
    // This runs on a worker thread, so it captures nothing of the window and works only on its
    // arguments and a list of its own, which it returns.
    ReadSide = [](const QString &Path, TTextFormat &Format, std::stop_token Stop) {
        TLineStore lines;
        LoadFromFile(lines, Path, &Format, Stop);
        return lines;
    };

    if (!FDefaultsMap)
        FDefaultsMap = std::make_unique<TLxStrToVariantHashMap>(8, 2);
    // The store is given a plain pointer to the map, which is why the map is created first.
    IniFile1 = TLxToolIniFile::OpenUserStore(FDefaultsMap.get());
    Diff = std::make_unique<TDiff>();
    // The status bar does not exist yet at this point. The callback looks the pointer up when it
    // runs, so no comparison may start before CreateRegions has set it. It calls repaint() rather
    // than update() because the percentage has to appear at once, not when control next returns to
    // the event loop.
    Diff->setOnProgress([this](TDiff &, int percent) {
        StatusBar1->SetStatusText(ApproxText(percent));
        StatusBar1->repaint();
    });
    // The engine calls this while it compares, so events can reach the window in the middle of a
    // comparison. That is why closeEvent has to ask Busy() before it lets the window go.
    Diff->setPumpHook([this] { PumpEvents(); });

    Actions = new TActionList(this);
    fHeldKeys = new THeldKeys(*this);
    CreateRegions();
    CreateViews();
    CreateMenus();
    CreateToolBar();
    BindCommands();
    CreateFindTools();
    MakeShellAccessible(*this);

    // The clipboard is asked once here and then followed through its signal, so the
    // idle rules never wait on another program.
    QClipboard *clipboard = QGuiApplication::clipboard();
    ClipboardHasText = !clipboard->text().isEmpty();
    connect(clipboard, &QClipboard::dataChanged, this,
            [this, clipboard] { ClipboardHasText = !clipboard->text().isEmpty(); });
    // The signal comes each time the event loop is about to wait, so the enabling rules are
    // applied again after every batch of events. ActionListUpdate therefore runs very often and
    // must stay cheap.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { ActionListUpdate(); });

    // The menu bar's height is added so that 752 by 480 is left beneath it. Its size hint is used
    // because the window has not been laid out yet.
    resize(752, 480 + menuBar()->sizeHint().height());
    // Subtracting the window's own centre from the screen's gives the top left corner. With 1920
    // by 1040 available from (0, 0) and a window of 752 by 500, (959, 519) less (375, 249) places
    // it at (584, 270).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    pnlCaptionLeft->PackButtons();
    pnlCaptionRight->PackButtons();
    RunGuarded([this] { LoadOptions(); });
    // Set last, so that no status text from the steps above replaces the notice.
    if (const QString notice = LxRegistryOpenResult().Notice; !notice.isEmpty())
        StatusBar1->SetStatusText(notice);
}

// Child widgets are deleted by the base class, after this body and after the members are gone. The
// views would then still point to fLineChanges and to the rows inside fMerge, so each of those
// pointers is taken back here first. A new view that shows data owned by a member needs the same
// treatment.
TLxZurediViveForm::~TLxZurediViveForm()
{
    // The views go with their panes; the engine and the store are released in this order
    // after them, the store last. The views let go of the changes within lines first.
    DiffControl1->SetLineChanges(nullptr, 0);
    DiffControl2->SetLineChanges(nullptr, 0);
    // The merge's rows go with the document, before the views that show them.
    for (TDiffControl *view : TextViews())
        view->ShowRows(nullptr);
    Diff.reset();
    FDefaultsMap.reset();
    IniFile1.reset();
}

// Builds the nesting from the outside in: a column holding the central area and the status bar, in
// the central area the vertical splitter and the overview strip, and in the splitter the two sides
// above the merge pane. The text views are added later by CreateViews, so the handlers set here
// read the view pointers only when called.
void TLxZurediViveForm::CreateRegions()
{
    // The status bar runs under everything, the overview strip included.
    auto *wrapper = new QWidget(this);
    auto *column = new QVBoxLayout(wrapper);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *central = new QWidget(wrapper);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The central area takes all spare height and must stay at index 0 of a QVBoxLayout:
    // CreateFindTools casts the layout to that type and inserts the find bar at index 1, above the
    // status bar.
    column->addWidget(central, 1);
    StatusBar1 = new TLxStatusBar(wrapper);
    // The fourth panel, shown in a three-way merge only, is the conflicts'.
    StatusBar1->LegendColor = [this](int k) {
        // Panels count from 0 and line colours from 1: panel 0 gets colour 1 (added), panel 1
        // colour 2 (modified), panel 2 colour 3 (deleted), and panel 3 the conflict colour.
        return DiffControl1->GetColor(k < 3 ? k + 1 : csThreeWayConflict);
    };
    StatusBar1->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { StatusBar1MouseUp(b, x, y); };
    column->addWidget(StatusBar1);
    setCentralWidget(wrapper);

    Panel1 = new QSplitter(Qt::Vertical, central);
    Panel1->setObjectName("Panel1");
    Panel1->setHandleWidth(3);
    // Keeps a drag of the border from shrinking a pane to nothing.
    Panel1->setChildrenCollapsible(false);
    outer->addWidget(Panel1, 1);

    pnlDisplay = new QFrame(central);
    pnlDisplay->setObjectName("pnlDisplay");
    // The member is declared as a QWidget. The cast holds because a QFrame was created for it just
    // above, so the two lines must change together.
    static_cast<QFrame *>(pnlDisplay)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The width is fixed, so pbFile gets what is left of the 19 pixels after the frame, the two
    // margins of 2 and the 6 of pbPos.
    pnlDisplay->setFixedWidth(19);
    auto *strip = new QHBoxLayout(pnlDisplay);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(0);
    pbPos = new TPaintBox(pnlDisplay);
    pbPos->setObjectName("pbPos");
    pbPos->setFixedWidth(6);
    pbFile = new TPaintBox(pnlDisplay);
    pbFile->setObjectName("pbFile");
    strip->addWidget(pbPos);
    strip->addWidget(pbFile, 1);
    pbPos->OnPaint = [this](QPainter &p) { pbPosPaint(p); };
    pbFile->OnPaint = [this](QPainter &p) { pbFilePaint(p); };
    // Only the height of the click is passed on, since a position in the strip stands for a place
    // down the text.
    pbFile->OnMouseDown = [this](Qt::MouseButton b, int, int y) { pbFileMouseDown(b, y); };
    outer->addWidget(pnlDisplay);
    pnlDisplay->hide();

    pnlMain = new QWidget(Panel1);
    pnlMain->setObjectName("pnlMain");
    auto *mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, pnlMain);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    mainLayout->addWidget(Splitter1);

    pnlMerge = new QWidget(Panel1);
    pnlMerge->setObjectName("pnlMerge");
    // Adding the panes explicitly fixes their order, main area at 0 and merge pane at 1. The
    // stretch factors and the handle below go by these indexes.
    Panel1->addWidget(pnlMain);
    Panel1->addWidget(pnlMerge);
    // When the window grows or shrinks, the main area takes the change in height and the merge
    // pane keeps its own as far as it can.
    Panel1->setStretchFactor(0, 1);
    Panel1->setStretchFactor(1, 0);
    // Handle 0 of a QSplitter is always hidden; handle 1 is the border between the two panes.
    Panel1->handle(1)->setObjectName("Splitter2");
    pnlMerge->hide();

    // Side 1 is made first and so stands at the left. The caption goes into the pane's layout now,
    // and CreateViews later appends the view to the same layout, which puts it below the caption.
    for (int side = 1; side <= 2; ++side) {
        auto *pane = new QWidget(Splitter1);
        pane->setObjectName(side == 1 ? "pnlLeft" : "pnlRight");
        auto *layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *caption = new TCaptionBar(side, pane);
        layout->addWidget(caption);
        Splitter1->addWidget(pane);
        (side == 1 ? pnlLeft : pnlRight) = pane;
        (side == 1 ? pnlCaptionLeft : pnlCaptionRight) = caption;
    }

}

// Creates the two side views, then the three lower ones, and ties them to the data they share.
// Steps that go over TextViews() must come after the last view is made, because the list holds the
// pointers as they are at that moment.
void TLxZurediViveForm::CreateViews()
{
    // The pane must already have a layout, as the view is added to it. The handlers pass on the
    // sending view, so one window method serves all five views.
    auto makeView = [this](QWidget *pane, const char *name) {
        auto *view = new TDiffControl(pane);
        view->setObjectName(name);
        pane->layout()->addWidget(view);
        view->OnMouseDown = [this](TDiffControl *s, Qt::MouseButton b, Qt::KeyboardModifiers,
                                   int x, int y) { DiffCtrlMouseDown(s, b, x, y); };
        view->OnDblClick = [this](TDiffControl *s) { DiffCtrlDblClick(s); };
        view->OnExtentChange = [this](TDiffControl *) { SyncHorzExtent(); };
        return view;
    };
    DiffControl1 = makeView(pnlLeft, "DiffControl1");
    DiffControl2 = makeView(pnlRight, "DiffControl2");
    // Built over the rows of both side views, so both must exist by now. The two views share the
    // one object, and the number passed with it says which side each of them shows.
    fLineChanges = std::make_unique<TLineChanges>(DiffControl1->Lines(), DiffControl2->Lines());
    DiffControl1->SetLineChanges(fLineChanges.get(), 1);
    DiffControl2->SetLineChanges(fLineChanges.get(), 2);
    // Only the side views take dropped files; the lower views get no drop handler.
    for (TDiffControl *view : {DiffControl1, DiffControl2})
        view->OnDropFiles = [this](TDiffControl *s, const QStringList &files, bool &handled) {
            FileDrop(s, files, handled);
        };
    auto *mergeLayout = new QVBoxLayout(pnlMerge);
    mergeLayout->setContentsMargins(0, 0, 0, 0);
    mergeLayout->setSpacing(0);
    lblMergeFormat = new QLabel(pnlMerge);
    lblMergeFormat->setObjectName("lblMergeFormat");
    lblMergeFormat->setContentsMargins(4, 1, 4, 1);
    mergeLayout->addWidget(lblMergeFormat);
    // The merged text, with the base in its place or beside it on demand.
    auto *mergeRow = new QWidget(pnlMerge);
    mergeRow->setObjectName("pnlMergeRow");
    auto *rowLayout = new QHBoxLayout(mergeRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    mergeLayout->addWidget(mergeRow);
    DiffControlMerge = makeView(mergeRow, "DiffControlMerge");
    // The view shows the document's own list through a pointer and not rows of its own, which is
    // why the destructor has to detach it.
    DiffControlMerge->ShowRows(&fMerge.Rows());
    // The document keeps no widgets, so it asks the window for the focus blocks through this
    // callback.
    fMerge.Focus = [this] { return MergeFocus(); };
    DiffControlMerge->OnKey = [this](TDiffControl *, QKeyEvent *event) {
        // Stays false when MergeKey throws before returning, so the key then counts as not taken
        // and is left to the view.
        bool taken = false;
        // A key arrives inside the view's event handler, which no error may leave.
        RunGuarded([&] { taken = MergeKey(event); });
        return taken;
    };
    DiffControlMerge->SetColor(PaneGrey(palette()));
    DiffControlBase = makeView(mergeRow, "DiffControlBase");
    DiffControlBase->SetColor(PaneGrey(palette()));
    // A hidden widget takes no room in the layout, so the merged text has the whole row until a
    // base view is shown.
    DiffControlBase->hide();
    DiffControlBasePane = makeView(mergeRow, "DiffControlBasePane");
    DiffControlBasePane->setAccessibleName(QStringLiteral("Base text beside the merged text"));
    DiffControlBasePane->SetColor(PaneGrey(palette()));
    DiffControlBasePane->hide();
    // A conflict resolved by a hand edit or by BASE's version: no line colour says so.
    for (TDiffControl *view : TextViews()) {
        view->SetColor(csThreeWayTookBase, QColor(0xDC, 0xDC, 0xE8));
        view->SetColor(csThreeWayEdited, QColor(0xFF, 0xF2, 0xB0));
    }
    FileBmp = QImage();
}

// Must run before CreateToolBar and BindCommands, which use mnuMergeOptions and the two history
// menus made here. The entries are the shared actions themselves, so their enabled and checked
// states need no copying; the compare entry is the one exception.
void TLxZurediViveForm::CreateMenus()
{
    TActionList &a = *Actions;
    QMenu *file = menuBar()->addMenu("&File");
    file->addActions({a.actOpen1, a.actOpen2, a.actChooseBase});
    file->addSeparator();
    file->addAction(a.actSaveMerged);
    file->addSeparator();
    file->addAction(a.actClose);

    QMenu *options = menuBar()->addMenu("&Options");
    options->addActions(
        {a.actIgnoreBlanks, a.actIgnoreCase, a.actShowDiffOnly, a.actWithinLines});
    options->addSeparator();
    options->addAction(a.actSplitHorizontally);
    options->addSeparator();
    QMenu *colors = options->addMenu("Highlight &Color");
    colors->addActions({a.actAddColor, a.actModColor, a.actDelColor, a.actConflictColor});
    options->addSeparator();
    options->addAction(a.actFont);
    CreateViewOptions(options);

    QMenu *operation = menuBar()->addMenu("O&peration");
    // The menu names the compare command shorter than its caption.
    auto *mnuCompare = new QAction("&Compare\tF9", this);
    mnuCompare->setObjectName("mnuCompare");
    mnuCompare->setIcon(a.actCompare->icon());
    // Goes through Execute and not straight to the handler, so the enabling rules apply as they do
    // for the action it stands for.
    connect(mnuCompare, &QAction::triggered, this, [this] { Actions->Execute(Actions->actCompare); });
    // The signal comes for any change of the action, its text or icon included. Setting an enabled
    // state that already holds does nothing, so the extra calls do no harm.
    connect(a.actCompare, &QAction::changed, mnuCompare,
            [this, mnuCompare] { mnuCompare->setEnabled(Actions->actCompare->isEnabled()); });
    operation->addAction(mnuCompare);
    operation->addActions({a.actCompareEx, a.actCancel});
    operation->addSeparator();
    operation->addActions({a.actNextDiff, a.actPrioDiff, a.actNextConflict, a.actPrioConflict,
                           a.actNextUnresolved, a.actPrioUnresolved, a.actShowBase,
                           a.actBasePane, a.actGoto});
    operation->addSeparator();
    mnuMergeOptions = operation->addMenu(dmLxSharedImages().Images(47), "&Merge File");
    mnuMergeOptions->setObjectName("mnuMergeOptions");
    mnuMergeOptions->addActions({a.actMergeFromFile1, a.actMergeFromFile2, a.actMergeFromNeither});
    mnuMergeOptions->menuAction()->setEnabled(false);
    operation->addActions({a.actMergeFocusedText, a.actEditFocusedText, a.actTakeLocal,
                           a.actTakeRemote, a.actTakeBase, a.actTakeLocalFirst,
                           a.actTakeRemoteFirst});
    operation->addSeparator();
    operation->addActions({a.actUndo, a.actRedo});
    operation->addSeparator();
    operation->addActions({a.actFind, a.actFindNext, a.actFindPrevious, a.actGotoLine});
    operation->addSeparator();
    operation->addAction(a.actCopy);

    pmHistory1 = new QMenu(this);
    pmHistory1->setObjectName("pmHistory1");
    pmHistory2 = new QMenu(this);
    pmHistory2->setObjectName("pmHistory2");
    // Sent just before the menu appears, so the entries are those of the recent files at that
    // moment and need no upkeep when a file is opened.
    connect(pmHistory1, &QMenu::aboutToShow, this, [this] { UpdateHistoryMenu(1); });
    connect(pmHistory2, &QMenu::aboutToShow, this, [this] { UpdateHistoryMenu(2); });
}

// Shows the same action objects as the menus, so enabling or checking one updates both places. The
// merge button is a widget of its own that no action drives: its enabled state has to be set apart
// from that of the menu entry.
void TLxZurediViveForm::CreateToolBar()
{
    TActionList &a = *Actions;
    ToolBar = addToolBar("ToolBar");
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->addAction(a.actSaveMerged);
    ToolBar->addSeparator();
    ToolBar->addActions({a.actCompare, a.actCompareEx, a.actCancel});
    ToolBar->addSeparator();
    ToolBar->addActions({a.actNextDiff, a.actPrioDiff});
    ToolBar->addSeparator();
    tbMerge = new QToolButton(ToolBar);
    tbMerge->setObjectName("tbMerge");
    tbMerge->setIcon(dmLxSharedImages().Images(47));
    tbMerge->setToolTip("Merge File");
    tbMerge->setMenu(mnuMergeOptions);
    tbMerge->setPopupMode(QToolButton::MenuButtonPopup);
    tbMerge->setEnabled(false);
    // In this popup mode only the arrow part opens the menu by itself. The connection makes a
    // click on the main part open it as well.
    connect(tbMerge, &QToolButton::clicked, tbMerge, &QToolButton::showMenu); // tbMergeClick
    ToolBar->addWidget(tbMerge);
    ToolBar->addActions({a.actMergeFocusedText, a.actEditFocusedText});
    ToolBar->addSeparator();
    ToolBar->addActions({a.actSplitHorizontally, a.actFont});
    ToolBar->addSeparator();
    ToolBar->addAction(a.actClose);
}

// Gives the actions their handlers, apart from the find, go to line and copy commands, which
// CreateFindTools binds. The handlers capture the window and read its state when they run, not
// now.
void TLxZurediViveForm::BindCommands()
{
    TActionList &a = *Actions;
    a.OnUpdate = [this] { ActionListUpdate(); };
    a.SetHandler(a.actOpen1, [this] { OpenSide(1); });
    a.SetHandler(a.actOpen2, [this] { OpenSide(2); });
    a.SetHandler(a.actPaste1, [this] { PasteSide(1); });
    a.SetHandler(a.actPaste2, [this] { PasteSide(2); });
    a.SetHandler(a.actSaveMerged, [this] { actSaveMergedExecute(); });
    // close() goes through closeEvent, so the command may be put off while work is running or
    // refused for an unsaved merge.
    a.SetHandler(a.actClose, [this] { close(); });
    a.SetHandler(a.actGoto, [this] { close(); });
    a.SetHandler(a.actIgnoreBlanks, [this] { RecompareForOption(Actions->actIgnoreBlanks); });
    a.SetHandler(a.actIgnoreCase, [this] { RecompareForOption(Actions->actIgnoreCase); });
    // Before a comparison there are no rows to lay out again, and while merging the rows belong to
    // the merge. The option's new state then simply counts from the next layout on.
    a.SetHandler(a.actShowDiffOnly, [this] {
        if (!FFilesCompared || IsMerging())
            return;
        // A comparison run for changed texts lays its rows out in the new mode itself.
        if (fComparisonOutdated)
            EnsureCurrentComparison();
        else
            DisplayDiffs();
    });
    a.SetHandler(a.actWithinLines, [this] { actWithinLinesExecute(); });
    a.SetHandler(a.actSplitHorizontally,
                 [this] { SetSplitHorizontally(Actions->actSplitHorizontally->isChecked()); });
    // The numbers are the line colour indexes that the status bar's legend uses too: 1 added, 2
    // modified, 3 deleted.
    a.SetHandler(a.actAddColor, [this] { ColorCommand(1); });
    a.SetHandler(a.actModColor, [this] { ColorCommand(2); });
    a.SetHandler(a.actDelColor, [this] { ColorCommand(3); });
    a.SetHandler(a.actConflictColor, [this] { ColorCommand(csThreeWayConflict); });
    a.SetHandler(a.actFont, [this] { actFontExecute(); });
    a.SetHandler(a.actCompare, [this] { actCompareExecute(); });
    a.SetHandler(a.actCompareEx, [this] { actCompareExExecute(); });
    a.SetHandler(a.actCancel, [this] { Diff->Cancel(); });
    a.SetHandler(a.actNextDiff, [this] { GotoDiff(true); });
    a.SetHandler(a.actPrioDiff, [this] { GotoDiff(false); });
    a.SetHandler(a.actNextConflict, [this] { GotoConflict(true); });
    a.SetHandler(a.actChooseBase, [this] { ChooseBase(); });
    a.SetHandler(a.actPrioConflict, [this] { GotoConflict(false); });
    // The three modes share one handler. Each lambda captures its own action by value, and that
    // tells the handler which mode was chosen.
    for (QAction *mode : {a.actMergeFromFile1, a.actMergeFromFile2, a.actMergeFromNeither})
        a.SetHandler(mode, [this, mode] { actMergeFromExecute(mode); });
    a.SetHandler(a.actMergeFocusedText, [this] { actMergeFocusedTextExecute(); });
    a.SetHandler(a.actEditFocusedText, [this] { actEditFocusedTextExecute(); });
    a.SetHandler(a.actTakeLocalFirst, [this] { TakeBothExecute(true); });
    a.SetHandler(a.actTakeRemoteFirst, [this] { TakeBothExecute(false); });
    // The action is checkable, and its state read here is already the new one: checked shows the
    // base, unchecked brings the merged text back.
    a.SetHandler(a.actShowBase, [this] { ShowBase(Actions->actShowBase->isChecked()); });
    a.SetHandler(a.actBasePane, [this] { ShowBasePane(Actions->actBasePane->isChecked()); });
    a.SetHandler(a.actTakeLocal, [this] { TakeVersionExecute(mtLocal); });
    a.SetHandler(a.actTakeRemote, [this] { TakeVersionExecute(mtRemote); });
    a.SetHandler(a.actTakeBase, [this] { TakeVersionExecute(mtBase); });
    a.SetHandler(a.actNextUnresolved, [this] { GotoUnresolved(true); });
    a.SetHandler(a.actPrioUnresolved, [this] { GotoUnresolved(false); });
    a.SetHandler(a.actUndo, [this] { actUndoExecute(); });
    a.SetHandler(a.actRedo, [this] { actRedoExecute(); });

    for (int side = 1; side <= 2; ++side) {
        TCaptionBar *bar = SideCaption(side);
        bar->btnOpenFile->setDefaultAction(side == 1 ? a.actOpen1 : a.actOpen2);
        bar->btnOpenFile->setText("...");
        QAction *paste = side == 1 ? a.actPaste1 : a.actPaste2;
        paste->setIcon(TdmLxSharedImages::PasteGlyph());
        bar->btnPaste->setDefaultAction(paste);
        QMenu *menu = side == 1 ? pmHistory1 : pmHistory2;
        // The button and menu pointers are captured by value because they are locals of the loop.
        // The point (0, height) is the button's lower left corner, so the menu opens directly
        // below it.
        connect(bar->btnHistory, &QToolButton::clicked, this, [bar, menu] {
            menu->popup(bar->btnHistory->mapToGlobal(QPoint(0, bar->btnHistory->height())));
        });
    }
}

// A close ends in one of three ways: put off while work is running, refused because the user keeps
// an unsaved merge, or accepted after the options are saved. Only the last lets the window go.
void TLxZurediViveForm::closeEvent(QCloseEvent *event)
{
    if (Busy()) {
        // The engine, the line lists and the views belong to the running comparison or
        // read until it returns; the close is finished then.
        fCloseRequested = true;
        // Both are told to stop, without asking which is running: the engine for a comparison, the
        // stop source for a read. Work started by RunInBackground has no stop request here and is
        // waited for.
        Diff->Cancel();
        fLoadStop.request_stop();
        event->ignore();
        return;
    }
    // Asked before the options are saved, so a close the user calls back leaves the saving to the
    // later, real one.
    if (!MayDiscardMerge()) {
        event->ignore();
        return;
    }
    if (!fOptionsSaved) {
        // Set before the attempt, so a save that fails is reported once and not tried again if the
        // window gets another close event.
        fOptionsSaved = true;
        RunGuarded([this] { SaveOptions(); });
        // The start-up notice of a store that keeps nothing may have given way to the next
        // status text at once; what this run changed is lost now, so it is said again.
        const TLxSettingsOpenResult &store = LxRegistryOpenResult();
        if (store.Status == TLxSettingsOpenResult::TStatus::InMemory && !store.Notice.isEmpty())
            RunGuarded([&] { throw ELxError(store.Notice); });
    }
    event->accept();
}

void TLxZurediViveForm::RunInBackground(qsizetype Size, const std::function<void()> &Work)
{
    // With the default limit of 100,000, a Size of 99,999 runs right here and 100,000 goes to a
    // worker. The short way sets no busy flag, as no events are handled meanwhile.
    if (Size < BackgroundFrom) {
        Work();
        return;
    }
    // A close asked for meanwhile waited for the work; it is done once the command has
    // ended (a comparison closes the window itself when it returns).
    struct TCloseAfter {
        TLxZurediViveForm *f;
        // Being a destructor, it also runs when Work throws, so a close asked for during failed
        // work is not forgotten.
        ~TCloseAfter()
        {
            if (!f->fCloseRequested || f->fComparing)
                return;
            // Done from here: a close the user then cancels (an unsaved merge) is not
            // left pending for the end of a later command.
            QTimer::singleShot(0, f, [form = f] {
                form->fCloseRequested = false;
                form->close();
            });
        }
    } closeAfter{this};
    // Declared after closeAfter and therefore destroyed before it: the busy state is over by the
    // time the pending close is looked at. Work is passed by reference, which holds because this
    // method does not return until the work has ended.
    TBusyRun run(fWorking, [this] { ActionListUpdate(); });
    RunOffWindowThread(Work);
}

void TLxZurediViveForm::resizeEvent(QResizeEvent *event)
{
    // FormResize. The layouts have placed the children by now (they see the resize before
    // the window does), so the main area already has its new size. Only a change of the
    // window's size resets the halves: a border the user dragged survives the strip or the
    // merge pane coming and going.
    QMainWindow::resizeEvent(event);
    // The option itself is unchanged here. Passing its current state keeps the direction of the
    // split and only sets the halves again for the new size.
    SetSplitHorizontally(Actions->actSplitHorizontally->isChecked());
}
