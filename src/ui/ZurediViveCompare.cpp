// The compare command and what shows its result: the two views' rows, the status text,
// the overview strip and the coupling that keeps the views in step.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "Diff.h"
#include "DiffControl.h"
#include "DisplayDiffs.h"
#include "ExactPrints.h"
#include "Fingerprints.h"
#include "LineChanges.h"
#include "LxStatusBar.h"
#include "Overview.h"
#include "PaintBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSplitter>
#include <chrono>
#include <functional>

namespace {

// Restores the cursor and the abort command however the run ends. The engine pumps the
// event loop without it ever becoming idle, so the enabling rules run as the run starts,
// before the first pump, and again as it ends, so that the tool bar and the menus show
// at once what may run.
class TComparisonRun
{
public:
    TComparisonRun(bool &comparing, QAction *cancel, std::function<void()> rules)
        : fComparing(comparing), fCancel(cancel), fRules(std::move(rules))
    {
        fComparing = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fCancel->setEnabled(true);
        fRules();
    }
    ~TComparisonRun()
    {
        fComparing = false;
        QApplication::restoreOverrideCursor();
        fCancel->setEnabled(false);
        fRules();
    }

private:
    bool &fComparing;
    QAction *fCancel;
    std::function<void()> fRules;
};

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void TLxZurediViveForm::PumpEvents()
{
    // The engine calls this on every search iteration; the event loop runs only every few
    // milliseconds, which keeps abort and progress prompt without slowing the search.
    const qint64 now = NowMs();
    if (now - fLastPump < 10)
        return;
    fLastPump = now;
    QApplication::processEvents(QEventLoop::AllEvents);
}

void TLxZurediViveForm::actCompareExecute()
{
    if (Busy() || !MayDiscardMerge())
        return;
    SetFilesCompared(false);
    // An empty side is compared only where it stands for something: a file that one
    // branch emptied (a merge into a named file or a three-way merge), or no file at all
    // (/dev/null).
    const bool emptyMeant = !OutputFileName.isEmpty() || FileName(1) == csNoFile ||
                            FileName(2) == csNoFile;
    if (Lines1.IsEmpty() && Lines2.IsEmpty())
        return;
    if ((Lines1.IsEmpty() || Lines2.IsEmpty()) && !emptyMeant)
        return;
    const bool ignoreCase = Actions->actIgnoreCase->isChecked();
    const bool ignoreBlanks = Actions->actIgnoreBlanks->isChecked();
    const QString optionText = CompareOptionText(ignoreCase, ignoreBlanks);
    // A side loaded from a file has been hashed while it loaded, with the options as they
    // were then; only what no longer fits is hashed here, off this thread for big texts
    // (a million lines take 80-190 ms).
    if (!Prints1.Fits(Lines1, ignoreCase, ignoreBlanks) ||
        !Prints2.Fits(Lines2, ignoreCase, ignoreBlanks)) {
        RunInBackground(Lines1.Count() + Lines2.Count(), [&] {
            UpdatePrints(Lines1, Lines2, ignoreCase, ignoreBlanks, Prints1, Prints2);
        });
        if (fCloseRequested)
            return; // the window closes once this command has ended
    }
    // Lines of a binary file that read alike may come from different bytes: such files are
    // compared by their bytes, and their comparison never says "0" for files that differ.
    // Lines that share a fingerprint but differ get values of their own either way.
    const auto binary = [this](int side) { return TextFormat(side) && TextFormat(side)->Binary; };
    const auto coding = [this](int side) {
        return TextFormat(side) ? TextFormat(side)->Coding : TTextCoding::Utf8;
    };
    TEnginePrints exact(Prints1.Data(), Prints2.Data());
    RunInBackground(Lines1.Count() + Lines2.Count(), [&] {
        exact = binary(1) || binary(2)
                    ? ExactBytePrints(Lines1, coding(1), Prints1.Data(), Lines2, coding(2),
                                      Prints2.Data(), ignoreCase, ignoreBlanks)
                    : ExactPrints(Lines1, Prints1.Data(), Lines2, Prints2.Data(), ignoreCase,
                                  ignoreBlanks);
    });
    if (fCloseRequested)
        return;
    const uint32_t *prints1 = exact.Data1(), *prints2 = exact.Data2();
    bool completed = false;
    {
        TComparisonRun run(fComparing, Actions->actCancel, [this] { ActionListUpdate(); });
        fLastPump = NowMs();
        completed = Diff->Execute(prints1, prints2, int(Lines1.Count()), int(Lines2.Count()));
        if (completed && !fCloseRequested) {
            SetFilesCompared(true);
            fLineChanges->SetOptions(ignoreCase, ignoreBlanks);
            DisplayDiffs();
        }
    }
    if (completed && !fCloseRequested)
        StatusBar1->SetStatusText(ChangesText(Diff->ChangeCount(), optionText));
    if (fCloseRequested)
        close();
}

void TLxZurediViveForm::actCompareExExecute()
{
    if (!MayDiscardMerge())
        return;
    DoOpenFile(1);
    if (fCloseRequested)
        return;
    DoOpenFile(2);
    if (fCloseRequested)
        return;
    Actions->Execute(Actions->actCompare);
}

void TLxZurediViveForm::RecompareForOption(QAction *Option)
{
    if (!FFilesCompared)
        return;
    // Kept merge work keeps the option as it was: the result on screen was made with it.
    if (!MayDiscardMerge()) {
        Option->setChecked(!Option->isChecked());
        return;
    }
    Actions->Execute(Actions->actCompare);
}

void TLxZurediViveForm::DisplayDiffs()
{
    for (TDiffControl *view : {DiffControl1, DiffControl2})
        view->KillFocus();
    DiffControl1->SetMaxLineNum(int(Lines1.Count()));
    DiffControl2->SetMaxLineNum(int(Lines2.Count()));
    struct TFinish
    {
        TLxZurediViveForm *f;
        ~TFinish()
        {
            f->DiffControl1->SetTopVisibleLine(0);
            f->DiffControl2->SetTopVisibleLine(0);
            f->UpdateFileBmp();
            f->pbPos->update();
        }
    } finish{this};
    const bool diffOnly = Actions->actShowDiffOnly->isChecked();
    const qsizetype lines = Lines1.Count() + Lines2.Count();
    if (lines < BackgroundFrom) {
        ::DisplayDiffs(*Diff, Lines1, Lines2, diffOnly, DiffControl1->Lines(),
                       DiffControl2->Lines());
        return;
    }
    // A million rows take 70-170 ms to lay out: they are laid out off this thread into
    // lists of their own, which the views then share; the views keep the rows they show
    // until then.
    TDiffLines left, right;
    RunInBackground(lines, [&] { ::DisplayDiffs(*Diff, Lines1, Lines2, diffOnly, left, right); });
    DiffControl1->Lines().Assign(left);
    DiffControl2->Lines().Assign(right);
}

void TLxZurediViveForm::SetFilesCompared(bool Value)
{
    FFilesCompared = Value;
    fComparisonOutdated = false;
    if (Value) {
        SetScrollCoupling(true, false);
        pnlDisplay->show();
        return;
    }
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge}) {
        view->SetUseFocusRect(false);
        view->KillFocus();
    }
    EndThreeWay();
    SetScrollCoupling(false, false);
    fMerge.End();
    StatusBar1->SetStatusText(QString());
    pnlDisplay->hide();
    pnlMerge->hide();
    Panel1->handle(1)->hide(); // Splitter2
    SyncHorzExtent();
}

void TLxZurediViveForm::SetScrollCoupling(bool Side, bool Merge)
{
    const TNotifyEvent sync = [this](TDiffControl *sender) { SyncScroll(sender); };
    DiffControl1->OnScroll = Side ? sync : TNotifyEvent();
    DiffControl2->OnScroll = Side ? sync : TNotifyEvent();
    DiffControlMerge->OnScroll = Merge ? sync : TNotifyEvent();
    DiffControlBase->OnScroll = Merge ? sync : TNotifyEvent();
    DiffControlBasePane->OnScroll = Merge ? sync : TNotifyEvent();
}

void TLxZurediViveForm::SyncScroll(TDiffControl *Sender)
{
    SetScrollCoupling(false, false);
    auto follow = [](TDiffControl *follower, const TDiffControl *leader) {
        follower->SetTopVisibleLine(leader->TopVisibleLine());
        follower->SetHorzScroll(leader->HorzScroll());
    };
    const bool merging = IsMerging();
    const bool base = merging && BaseShown();
    if (Sender == DiffControl1) {
        follow(DiffControl2, DiffControl1);
        if (merging)
            follow(DiffControlMerge, DiffControl1);
    } else if (Sender == DiffControl2) {
        follow(DiffControl1, DiffControl2);
        if (merging)
            follow(DiffControlMerge, DiffControl1);
    } else if (Sender == DiffControlMerge || (Sender == DiffControlBase && base) ||
               Sender == DiffControlBasePane) {
        follow(DiffControl1, Sender);
        follow(DiffControl2, Sender);
        if (Sender != DiffControlMerge)
            follow(DiffControlMerge, Sender);
    }
    if (base && Sender != DiffControlBase)
        follow(DiffControlBase, DiffControl1);
    if (merging && !DiffControlBasePane->isHidden() && Sender != DiffControlBasePane)
        follow(DiffControlBasePane, DiffControl1);
    SetScrollCoupling(true, merging);
    pbPos->repaint();
}

void TLxZurediViveForm::SyncHorzExtent()
{
    // The views that scroll together share one horizontal range, wide enough for the
    // widest row of any of them, so that a follower never clamps the leader's offset.
    // Views are created one after the other; the first ones report before the last exists.
    if (!DiffControl1 || !DiffControl2 || !DiffControlMerge)
        return;
    int extent = std::max(DiffControl1->NeededExtent(), DiffControl2->NeededExtent());
    if (!DiffControlBase || !DiffControlBasePane)
        return;
    if (IsMerging())
        extent = std::max({extent, DiffControlMerge->NeededExtent(),
                           BaseShown() ? DiffControlBase->NeededExtent() : 0,
                           DiffControlBasePane->isHidden() ? 0
                                                           : DiffControlBasePane->NeededExtent()});
    for (TDiffControl *view : TextViews())
        view->SetSharedExtent(extent);
}

void TLxZurediViveForm::UpdateFileBmp()
{
    const TDiffLines &rows = DiffControl1->Lines();
    if (rows.IsEmpty() || DiffControl2->Lines().IsEmpty())
        return;
    const int height = ScreenHeight();
    FileBmp = QImage(std::max(1, pbFile->width()), height, QImage::Format_RGB32);
    FileBmp.fill(Qt::white);
    QPainter p(&FileBmp);
    for (const TStripBar &bar : StripBars(rows, height))
        p.fillRect(QRect(0, bar.Top, FileBmp.width(), bar.Bottom - bar.Top),
                   DiffControl1->GetColor(bar.ColorIndex));
    p.end();
    pbFile->update();
}

void TLxZurediViveForm::pbFilePaint(QPainter &p)
{
    if (!FileBmp.isNull())
        p.drawImage(pbFile->rect(), FileBmp);
}

void TLxZurediViveForm::pbPosPaint(QPainter &p)
{
    const TDiffLines &rows = DiffControl1->Lines();
    if (rows.IsEmpty())
        return;
    p.fillRect(pbPos->rect(), pbPos->palette().color(QPalette::Base));
    const int y = MarkerY(DiffControl1->TopVisibleLine(), DiffControl1->VisibleLines(),
                          rows.Count(), pbPos->height());
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(0, y, pbPos->width(), y);
}

void TLxZurediViveForm::pbFileMouseDown(Qt::MouseButton Button, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    const int row = StripClickRow(DiffControl1->Lines().Count(), Y, pbFile->height());
    const int lineHeight = std::max(1, DiffControl1->LineHeight());
    DiffControl1->SetTopVisibleLine(row - (DiffControl1->viewport()->height() / lineHeight) / 2);
    SyncScroll(DiffControl1);
}

bool TLxZurediViveForm::EnsureCurrentComparison()
{
    // A script is never laid over texts it was not computed for: the commands that would
    // show or build on it compare again first, exactly as F9 does, and go on only when
    // that comparison completed.
    if (!fComparisonOutdated)
        return FFilesCompared;
    Actions->Execute(Actions->actCompare);
    return FFilesCompared && !fComparisonOutdated;
}

void TLxZurediViveForm::GotoDiff(bool Next)
{
    // While merging, a new comparison would drop the merged text; the rows on screen still
    // stand row for row for the merge, so navigation works on them as they are.
    if (!IsMerging() && !EnsureCurrentComparison())
        return;
    QWidget *active = ActiveControl();
    TDiffControl *view = DiffControl1;
    for (TDiffControl *candidate : {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase})
        if (active == candidate)
            view = candidate;
    if (Next)
        view->GotoNextDiff();
    else
        view->GotoPrioDiff();
}
