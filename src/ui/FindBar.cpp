/*
 * Searches the rows of one or two views for the text typed and shows the match and the count. A
 * change of text or option goes to Restart, which builds a pattern, a TMatchCount and, through
 * StartScan, a TFindScan. Step drives both in slices, the scan first, and re-arms the timer while
 * Busy holds; ScanEnded turns the result into fMatch, the caret and the labels. The List of a
 * TMatchPos indexes fViews, so the lists for scan and count are built from fViews in its order.
 * While the bar is hidden, Restart and RowsChanged do nothing.
 */
#include "FindBar.h"

#include "Contrast.h"
#include "DiffControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString SPassedEnd = QStringLiteral("Passed the end; continued from the top");
const QString SPassedStart = QStringLiteral("Passed the start; continued from the bottom");
const QString SNoMatches = QStringLiteral("No matches");
const QString SCounting = QStringLiteral("Counting\u2026");

} // namespace

TFindBar::TFindBar(TDiffControl *Side1, TDiffControl *Side2, QWidget *Parent)
    : QWidget(Parent), fSide1(Side1), fSide2(Side2)
{
    setObjectName("FindBar");
    TargetView = [this] { return fSide1; };
    auto *Row = new QHBoxLayout(this);
    Row->setContentsMargins(4, 2, 4, 2);
    Row->setSpacing(6);

    btnClose = new QToolButton(this);
    btnClose->setObjectName("btnFindClose");
    btnClose->setText(QStringLiteral("\u2715"));
    btnClose->setToolTip("Close (Esc)");
    btnClose->setAutoRaise(true);
    auto *Caption = new QLabel("Find:", this);
    edText = new QLineEdit(this);
    edText->setObjectName("edFindText");
    edText->setClearButtonEnabled(true);
    edText->setMinimumWidth(160);
    Caption->setBuddy(edText);
    btnPrevious = new QToolButton(this);
    btnPrevious->setObjectName("btnFindPrevious");
    btnPrevious->setArrowType(Qt::UpArrow);
    btnPrevious->setToolTip("Previous (Shift+F3)");
    btnNext = new QToolButton(this);
    btnNext->setObjectName("btnFindNext");
    btnNext->setArrowType(Qt::DownArrow);
    btnNext->setToolTip("Next (F3)");
    cbMatchCase = new QCheckBox("Match case", this);
    cbWholeWords = new QCheckBox("Whole words", this);
    cbRegex = new QCheckBox("Regular expression", this);
    cbBothSides = new QCheckBox("Both sides", this);
    lblCount = new QLabel(this);
    lblCount->setObjectName("lblFindCount");
    lblMessage = new QLabel(this);
    lblMessage->setObjectName("lblFindMessage");

    for (QWidget *W : std::initializer_list<QWidget *>{
             btnClose, Caption, edText, btnPrevious, btnNext, cbMatchCase, cbWholeWords,
             cbRegex, cbBothSides, lblCount})
        Row->addWidget(W);
    Row->addWidget(lblMessage, 1);
    // The buttons have keys of their own (F3, Shift+F3, Esc) and stay out of the Tab order.
    for (QWidget *W : std::initializer_list<QWidget *>{btnClose, btnPrevious, btnNext})
        W->setFocusPolicy(Qt::NoFocus);

    connect(edText, &QLineEdit::textChanged, this, [this] { Restart(); });
    for (QCheckBox *Box : {cbMatchCase, cbWholeWords, cbRegex, cbBothSides})
        connect(Box, &QCheckBox::toggled, this, [this] { Restart(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(btnPrevious, &QToolButton::clicked, this, [this] { FindNext(false); });
    connect(btnClose, &QToolButton::clicked, this, [this] { Close(); });
    edText->installEventFilter(this);
    installEventFilter(this);

    // Single shot without delay: Step queues the next slice only while work is left, and input
    // events get their turn in between.
    fTimer.setSingleShot(true);
    fTimer.setInterval(0);
    connect(&fTimer, &QTimer::timeout, this, [this] { Step(); });
    hide();
}

TFindBar::~TFindBar() = default;

// --- Commands ---------------------------------------------------------------------------

void TFindBar::Open()
{
    OpenSearching(true);
}

void TFindBar::OpenSearching(bool Forward)
{
    // The bar is shown first because Restart returns at once while it is hidden. On a bar already
    // open the search is left alone and only the text is selected again.
    if (isHidden()) {
        show();
        Restart(Forward);
    }
    edText->setFocus(Qt::ShortcutFocusReason);
    edText->selectAll();
}

void TFindBar::Close()
{
    Abandon();
    // The view is picked before fMatch is cleared, since MatchView reads fMatch and would give
    // null afterwards.
    TDiffControl *Back = MatchView() ? MatchView() : TargetView();
    SetMarks(nullptr);
    fMatch = TMatchPos();
    hide();
    Back->setFocus(Qt::OtherFocusReason);
}

void TFindBar::FindNext(bool Forward)
{
    // From a closed bar, the search from the caret is the next match.
    if (isHidden()) {
        OpenSearching(Forward);
        return;
    }
    // The view worked in has changed since the last search, so the indexes into fViews no longer
    // fit and the search starts anew.
    if (SearchedViews() != fViews) {
        Restart(Forward);
        return;
    }
    if (!fPattern || !fPattern->IsValid())
        return;
    // From the match shown, past it; from the caret when the user has put it elsewhere.
    TMatchPos From = CaretOrigin();
    // A match at column 4 of length 3, with the caret still at 4, makes the forward search start
    // at 7; a backward one starts at 4.
    const TRowSelection &Caret = TargetView()->Selection();
    if (fMatch.IsValid() && MatchView() == TargetView() && Caret.Caret == fMatch.Row &&
        Caret.Column == fMatch.Start && Forward)
        From.Start = fMatch.Start + fMatch.Length;
    StartScan(From, Forward);
}

void TFindBar::RowsChanged(TDiffControl *View)
{
    if (isHidden() || !fPattern ||
        std::find(fViews.begin(), fViews.end(), View) == fViews.end())
        return;
    // The count belongs to the rows it was made on; the current match may be gone.
    fMatch = TMatchPos();
    for (TDiffControl *V : fViews)
        V->SetCurrentMatch(-1, 0, 0);
    // The count is made over the lists of all searched views, because its total covers them all
    // and not just View.
    fCount = std::make_unique<TMatchCount>(fPattern, [this] {
        std::vector<const TDiffLines *> Lists;
        for (TDiffControl *V : fViews)
            Lists.push_back(&V->Lines());
        return Lists;
    }());
    UpdateCount();
    fTimer.start();
}

// --- State ------------------------------------------------------------------------------

std::vector<TDiffControl *> TFindBar::SearchedViews() const
{
    if (cbBothSides->isChecked())
        return {fSide1, fSide2};
    return {TargetView()};
}

TFindOptions TFindBar::Options() const
{
    TFindOptions O;
    O.Text = edText->text();
    O.MatchCase = cbMatchCase->isChecked();
    O.WholeWords = cbWholeWords->isChecked();
    O.RegularExpression = cbRegex->isChecked();
    return O;
}

TMatchPos TFindBar::CaretOrigin() const
{
    TDiffControl *Target = TargetView();
    const std::vector<TDiffControl *> Views = SearchedViews();
    // List is the target's place among the searched views: 1 when both sides are searched and side
    // 2 is worked in. A target outside them, such as a merge view with both sides checked, falls
    // back to list 0 but keeps its own row and column.
    const auto It = std::find(Views.begin(), Views.end(), Target);
    TMatchPos From;
    From.Row = Target->Selection().Caret;
    From.List = It == Views.end() ? 0 : int(It - Views.begin());
    From.Start = Target->Selection().Column;
    return From;
}

bool TFindBar::Busy() const
{
    // A finished count stays in fCount to give ordinals, so Done decides here and not the pointer
    // alone; a scan is dropped as soon as it ends.
    return fScan || (fCount && !fCount->Done());
}

QString TFindBar::CountText() const
{
    return lblCount->text();
}

QString TFindBar::MessageText() const
{
    return lblMessage->text();
}

TDiffControl *TFindBar::MatchView() const
{
    return fMatch.IsValid() && size_t(fMatch.List) < fViews.size() ? fViews[size_t(fMatch.List)]
                                                                   : nullptr;
}

// --- Searching --------------------------------------------------------------------------

void TFindBar::Abandon()
{
    fTimer.stop();
    fScan.reset();
    fCount.reset();
}

void TFindBar::SetMarks(TFindPatternPtr Pattern)
{
    // The target may be neither side, so it is cleared too; where it is one of them, the same
    // calls are merely repeated.
    for (TDiffControl *V : {fSide1, fSide2, TargetView()}) {
        V->SetFindPattern(Pattern);
        V->SetCurrentMatch(-1, 0, 0);
    }
}

void TFindBar::Restart(bool Forward)
{
    if (isHidden())
        return;
    Abandon();
    // Marks of a view searched before (the focus went elsewhere) go with the old search.
    for (TDiffControl *V : fViews)
        V->SetFindPattern(nullptr);
    fMatch = TMatchPos();
    fOrdinal = 0;
    fViews = SearchedViews();
    fPattern = std::make_shared<TFindPattern>(Options());
    lblCount->clear();
    SetMessage(QString());
    // An invalid pattern without an error text leaves both labels blank. Either way fPattern is
    // dropped, which makes FindNext and RowsChanged return early until the next restart.
    if (!fPattern->IsValid()) {
        if (!fPattern->ErrorText().isEmpty())
            SetMessage(QStringLiteral("Bad regular expression: %1").arg(fPattern->ErrorText()),
                       true);
        fPattern.reset();
        SetMarks(nullptr);
        return;
    }
    for (TDiffControl *V : fViews) {
        V->SetFindPattern(fPattern);
        V->SetCurrentMatch(-1, 0, 0);
    }
    std::vector<const TDiffLines *> Lists;
    for (TDiffControl *V : fViews)
        Lists.push_back(&V->Lines());
    fCount = std::make_unique<TMatchCount>(fPattern, Lists);
    // As you type, the search starts at the caret, which stands on the match last shown:
    // a longer text finds the same place again while it still matches there.
    StartScan(CaretOrigin(), Forward);
}

void TFindBar::StartScan(TMatchPos From, bool Forward)
{
    std::vector<const TDiffLines *> Lists;
    for (TDiffControl *V : fViews)
        Lists.push_back(&V->Lines());
    // A scan still running is replaced, so repeated requests do not queue up. fCount stays, as the
    // pattern and the views are the same.
    fScan = std::make_unique<TFindScan>(fPattern, Lists, From, Forward);
    fScanForward = Forward;
    UpdateCount();
    // The first step runs at once: a match near the caret shows without a round trip.
    Step();
}

void TFindBar::Step()
{
    const TFindClock::time_point Deadline = TFindClock::now() + StepBudget;
    // The count gets no time until the scan is gone, so counting does not delay the match the user
    // waits for.
    if (fScan) {
        if (fScan->Step(Deadline) != TFindScan::Running)
            ScanEnded();
    } else if (fCount && !fCount->Done()) {
        if (fCount->Step(Deadline))
            UpdateCount();
    }
    if (Busy())
        fTimer.start();
}

void TFindBar::ScanEnded()
{
    // The results are copied out first because the reset destroys the scan. It must be gone before
    // UpdateCount and Busy look at fScan.
    const TFindScan::TState State = fScan->State();
    const TMatchPos Found = fScan->Match();
    const bool Wrapped = fScan->Wrapped();
    fScan.reset();
    if (State == TFindScan::NotFound) {
        fMatch = TMatchPos();
        for (TDiffControl *V : fViews)
            V->SetCurrentMatch(-1, 0, 0);
        // The walk went over every row: nothing to count either.
        fCount.reset();
        lblCount->setText(SNoMatches);
        SetMessage(QString());
        return;
    }
    fMatch = Found;
    SetMessage(Wrapped ? (fScanForward ? SPassedEnd : SPassedStart) : QString());
    ShowMatch();
    UpdateCount();
}

void TFindBar::ShowMatch()
{
    TDiffControl *View = MatchView();
    if (!View)
        return;
    // With both sides searched, a step from side 1 to side 2 would otherwise leave the old match
    // marked as current.
    for (TDiffControl *V : fViews)
        if (V != View)
            V->SetCurrentMatch(-1, 0, 0);
    View->SetCurrentMatch(fMatch.Row, fMatch.Start, fMatch.Length);
    // FindNext compares the caret with the start of the match, and CaretOrigin begins the next
    // search there.
    View->SetCaret(fMatch.Row, fMatch.Start);
    View->ShowRange(fMatch.Row, fMatch.Start, fMatch.Length);
    if (OnMatchShown)
        OnMatchShown(View);
}

void TFindBar::UpdateCount()
{
    // Without a count the label says there are no matches only if a pattern exists, no scan runs
    // and no match is current; while a new scan runs it is blank.
    if (!fCount) {
        lblCount->setText(fPattern && !fScan && !fMatch.IsValid() ? SNoMatches : QString());
        return;
    }
    if (!fCount->Done()) {
        lblCount->setText(SCounting);
        return;
    }
    if (fCount->Total() == 0) {
        lblCount->setText(SNoMatches);
        return;
    }
    // For the third match of 41 the label reads "3 of 41"; with no current match, or an ordinal of
    // 0, it reads "41 matches".
    fOrdinal = fMatch.IsValid() ? fCount->Ordinal(fMatch) : 0;
    lblCount->setText(fOrdinal > 0 ? QStringLiteral("%1 of %2").arg(fOrdinal).arg(fCount->Total())
                                   : QStringLiteral("%1 matches").arg(fCount->Total()));
}

void TFindBar::SetMessage(const QString &Text, bool Error)
{
    lblMessage->setText(Text);
    // Starting from the bar's own palette each time keeps the error colour from outlasting the
    // error.
    QPalette Pal = palette();
    if (Error)
        Pal.setColor(QPalette::WindowText, ErrorTextColor(Pal));
    lblMessage->setPalette(Pal);
}

bool TFindBar::eventFilter(QObject *Watched, QEvent *Event)
{
    // The bar filters its own events too: a key that a child such as a check box ignores goes up
    // to its parent, so Esc also closes from there. Returning true keeps the key from going
    // further.
    if (Event->type() == QEvent::KeyPress && (Watched == edText || Watched == this)) {
        const auto *Key = static_cast<QKeyEvent *>(Event);
        if (Key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if (Watched == edText && (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)) {
            FindNext(!(Key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
