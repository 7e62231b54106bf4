// How texts get into the two sides: the open commands, drops, pasting, reloading, and the
// recent-file menus.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "AppErrors.h"
#include "CaptionBar.h"
#include "DiffControl.h"
#include "LxCommon.h"
#include "LxDialogs.h"
#include "LxErrorDlg.h"
#include "LxPath.h"
#include "LxStatusBar.h"
#include "ShellAccessible.h"
#include "TextReader.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <exception>
#include <functional>
#include <thread>

#include <sys/stat.h>

static const QString SLxZurediViveOpenError = QStringLiteral("Open File Failed.");
static const QString SLxZurediViveOpenFile = QStringLiteral("&Open File...");
static const QString SLxZurediViveUpdateFile = QStringLiteral("&Refresh Current File");

QString TLxZurediViveForm::FileName(int Side) const
{
    const QString caption = SideCaption(Side)->Caption();
    qsizetype b = 0, e = caption.size();
    while (b < e && caption[b].unicode() <= 0x20)
        ++b;
    while (e > b && caption[e - 1].unicode() <= 0x20)
        --e;
    return caption.mid(b, e - b);
}

void TLxZurediViveForm::SetFileName(int Side, const QString &Name)
{
    SideCaption(Side)->SetCaption(QStringLiteral("  ") + Name);
    NameSideForReaders(*SideCaption(Side), *SideView(Side), Side, LxDisplayPath(Name));
}

void TLxZurediViveForm::ShowPlainLines(int Side, const TDiffLines *Rows)
{
    TDiffControl *view = SideView(Side);
    view->KillFocus();
    // A side pasted over in a merge shows its own text, not the merge's version of it.
    if (!view->ShowsOwnRows()) {
        view->ShowRows(nullptr);
        fLineChanges->SetRows(DiffControl1->Lines(), DiffControl2->Lines());
    }
    if (Rows)
        view->Lines().Assign(*Rows); // rows are shared: no copy of a million rows
    else
        view->Lines().Assign(SideLines(Side));
}

namespace {

// Marks the window as loading, with the hourglass, however the read ends. The rules run
// as the read starts and as it ends, as for a comparison, so that the tool bar and the
// menus show at once what may run.
class TLoadRun
{
public:
    TLoadRun(bool &loading, std::function<void()> rules)
        : fLoading(loading), fRules(std::move(rules))
    {
        fLoading = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fRules();
    }
    ~TLoadRun()
    {
        fLoading = false;
        QApplication::restoreOverrideCursor();
        fRules();
    }
    TLoadRun(const TLoadRun &) = delete;
    TLoadRun &operator=(const TLoadRun &) = delete;

private:
    bool &fLoading;
    std::function<void()> fRules;
};

} // namespace

void TLxZurediViveForm::UseEarlyReads(TEarlyReads *Reads)
{
    fEarlyReads = Reads;
    if (Reads)
        Reads->SetOptions(Actions->actIgnoreCase->isChecked(),
                          Actions->actIgnoreBlanks->isChecked());
}

TLoadedSide TLxZurediViveForm::ReadInBackground(const QString &Path)
{
    // The read runs on a worker thread while this one goes on with the event loop, so the
    // window paints, and the enabling rules (which see Loading()) refuse every command
    // but closing. Nothing of the window is touched by the worker: it also lays out the
    // plain rows and takes the fingerprints (with the options as they are now), so that
    // neither showing the text nor the next comparison has to.
    TLoadedSide loaded;
    std::exception_ptr failure;
    QEventLoop wait;
    const bool ignoreCase = Actions->actIgnoreCase->isChecked();
    const bool ignoreBlanks = Actions->actIgnoreBlanks->isChecked();
    // The quit is queued to this thread, so it cannot come before exec has started.
    const auto quit = [&wait] {
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    };
    if (TEarlyRead *early = fEarlyReads ? fEarlyReads->Find(Path) : nullptr) {
        // Begun at the program's start, with the options the window started with.
        {
            TLoadRun run(fLoading, [this] { ActionListUpdate(); });
            fLoadStop = early->StopSource();
            if (!early->EndedOrCall(quit))
                wait.exec();
        }
        fLoadStop = std::stop_source(std::nostopstate);
        try {
            loaded = early->Take();
        } catch (...) {
            if (!fCloseRequested)
                throw;
        }
        return loaded;
    }
    {
        TLoadRun run(fLoading, [this] { ActionListUpdate(); });
        std::jthread worker([&](std::stop_token stop) {
            try {
                loaded.Lines = ReadSide(Path, loaded.Format, stop);
                if (!stop.stop_requested()) {
                    loaded.Rows.Assign(loaded.Lines);
                    loaded.Prints = TSidePrints(loaded.Lines, ignoreCase, ignoreBlanks);
                }
            } catch (...) {
                failure = std::current_exception();
            }
            quit();
        });
        fLoadStop = worker.get_stop_source();
        wait.exec();
    } // the worker has ended here
    fLoadStop = std::stop_source(std::nostopstate);
    if (failure && !fCloseRequested)
        std::rethrow_exception(failure);
    return loaded;
}

void TLxZurediViveForm::SetTextFormat(int Side, const std::optional<TTextFormat> &Format)
{
    (Side == 1 ? FTextFormat1 : FTextFormat2) = Format;
    SideCaption(Side)->SetFormatText(!Format                         ? QStringLiteral("Clipboard")
                                     : FileName(Side) == csNoFile ? QStringLiteral("(none)")
                                                                    : TextFormatName(*Format));
}

bool TLxZurediViveForm::MayDiscardMergeFor(const QString &Path)
{
    // Loading ends merge mode only once the file or its backup is found.
    return GetFileKinds(Path) == 0 || MayDiscardMerge();
}

void TLxZurediViveForm::DoOpenFile(int Side)
{
    const QString name = FileName(Side);
    // A failed open leaves the text on screen, so the caption goes back to naming it.
    QString &shown = Side == 1 ? fShownName1 : fShownName2;
    const auto showOld = [this, Side, &shown] {
        if (FileName(Side) != shown)
            SetFileName(Side, shown);
    };
    TFileKind &kind = Side == 1 ? FFileKind1 : FFileKind2;
    const TFileKinds kinds = GetFileKinds(name);
    if (kinds == 0) {
        showOld();
        ErrorDlg(SLxZurediViveOpenError, QString());
        return;
    }
    if (!(kinds & KindBit(kind))) {
        kind = ChooseFileKind(kind, kinds);
        SideCaption(Side)->btnFileKind->setText(FileKindName(kind));
    }
    SetFilesCompared(false);
    TLoadedSide loaded;
    try {
        loaded = ReadInBackground(kind == fkBakFile ? GetBakFileName(name) : name);
    } catch (...) {
        showOld();
        throw;
    }
    shown = name;
    if (fCloseRequested) {
        // The window was closed while the file was read: the read is dropped.
        close();
        return;
    }
    SideLines(Side) = std::move(loaded.Lines);
    (Side == 1 ? Prints1 : Prints2) = std::move(loaded.Prints);
    SetTextFormat(Side, loaded.Format);
    if (loaded.Format.Binary)
        StatusBar1->SetStatusText(
            QStringLiteral("  %1 is a binary file: it holds NUL bytes. ").arg(name));
    ShowPlainLines(Side, &loaded.Rows);
    (Side == 1 ? InitialDir1 : InitialDir2) = LxExtractFilePath(name);
    TDiffControl *view = SideView(Side);
    view->SetMaxLineNum(1);
    view->SetTopVisibleLine(0);
    view->SetHorzScroll(0);
}

void TLxZurediViveForm::OpenSide(int Side)
{
    QString &initialDir = Side == 1 ? InitialDir1 : InitialDir2;
    const QString current = FileName(Side);
    if (!current.isEmpty())
        initialDir = InitialDirFor(current);
    // Side 2's dialog opens on the entry last chosen in side 1's, which alone is kept.
    int filter = SelectedFilter;
    const QString path =
        LxDialogs().getOpenFileName(this, QString(), initialDir, FileFilter, filter);
    if (path.isEmpty())
        return;
    if (Side == 1)
        SelectedFilter = filter;
    LoadChosenFile(Side, path);
}

bool TLxZurediViveForm::LoadChosenFile(int Side, const QString &Path, bool Remember)
{
    if (!MayDiscardMergeFor(Path))
        return false;
    SetFileName(Side, Path);
    if (Remember)
        AddToHistory(Side == 1 ? History1 : History2, Path);
    DoOpenFile(Side);
    return true;
}

void TLxZurediViveForm::StartWith(const QStringList &Files, const QString &Output)
{
    // Paths as an open dialog gives them, so the caption, the recent files and the
    // folders do not depend on the folder the program was started in.
    OutputFileName = Output.isEmpty() ? QString() : LxAbsolutePath(Output);
    // Files read at the program's start for this comparison come without their plain rows;
    // a side left without a comparison on screen (one that failed, was aborted or was not
    // made) shows its text as any side does.
    struct TShowPlain {
        TLxZurediViveForm &f;
        ~TShowPlain()
        {
            if (f.fCloseRequested || f.FFilesCompared)
                return;
            for (int side = 1; side <= 2; ++side)
                if (f.SideView(side)->Lines().Count() != f.SideLines(side).Count())
                    f.ShowPlainLines(side);
        }
    } showPlain{*this};
    bool loaded = true;
    for (int side = 1; side <= std::min<int>(2, Files.size()); ++side) {
        const QString path = LxAbsolutePath(Files[side - 1]);
        struct stat st;
        const bool regular = ::stat(LxPathToSystem(path).constData(), &st) != 0 ||
                             S_ISREG(st.st_mode);
        // A merge tool's temporary files, /dev/null and pipes are of no use in a recent list.
        const bool remember = Output.isEmpty() && regular;
        RunGuarded([&] { LoadChosenFile(side, path, remember); });
        // A close during a read or the comparison has already ended the window: nothing
        // more may run on it (a read started now would hold the program open with no
        // window).
        if (fCloseRequested)
            return;
        loaded = loaded && TextFormat(side).has_value();
    }
    if (Files.size() < 2)
        return;
    // A side that could not be read would pass for an empty text: nothing is merged, so
    // the merged file stays as it was.
    if (!Output.isEmpty() && !loaded)
        return;
    // A merge needs every line of both texts on screen.
    if (!Output.isEmpty() && Actions->actShowDiffOnly->isChecked())
        Actions->Execute(Actions->actShowDiffOnly);
    Actions->Execute(Actions->actCompare);
    if (Output.isEmpty() || fCloseRequested)
        return;
    ActionListUpdate();
    if (mnuMergeOptions->menuAction()->isEnabled())
        Actions->Execute(Actions->actMergeFromFile1);
}

void TLxZurediViveForm::FileDrop(TDiffControl *Sender, const QStringList &Paths,
                                 bool &DropHandled)
{
    // A drop would change a side under a running comparison or load.
    if (Busy() || Paths.isEmpty() || Paths.first().isEmpty())
        return;
    DropHandled = true;
    const int side = Sender == DiffControl1 ? 1 : 2;
    if (!MayDiscardMergeFor(Paths.first()))
        return;
    SetFileName(side, Paths.first());
    activateWindow();
    raise();
    // The drop arrives inside the view's event handler, which no error may leave.
    RunGuarded([&] { DoOpenFile(side); });
}

void TLxZurediViveForm::PasteSide(int Side)
{
    const QString text = ClipboardText();
    if (text.isEmpty())
        return;
    SetTextStr(SideLines(Side), text);
    SetTextFormat(Side, std::nullopt);
    ShowPlainLines(Side);
    if (FFilesCompared)
        fComparisonOutdated = true;
}

void TLxZurediViveForm::UpdateHistoryMenu(int Side)
{
    QMenu *menu = Side == 1 ? pmHistory1 : pmHistory2;
    const QStringList &history = Side == 1 ? History1 : History2;
    menu->clear();
    auto add = [this, menu, Side](const QString &caption, int number) {
        QAction *entry = menu->addAction(caption);
        entry->setData(number);
        // A reader error must end here: unwinding through the menu's own code is undefined.
        connect(entry, &QAction::triggered, this,
                [this, Side, number] { RunGuarded([&] { OnHistoryClick(Side, number); }); });
    };
    add(SLxZurediViveOpenFile, 1);
    if (!FileName(Side).isEmpty())
        add(SLxZurediViveUpdateFile, 2);
    menu->addSeparator()->setData(-1);
    menu->addSeparator()->setData(-1);
    // A path is shown as it is: an '&' in it is no accelerator mark.
    for (int i = 0; i < history.size(); ++i)
        add(LxDisplayPath(history[i]).replace(u'&', QStringLiteral("&&")), 200 + i);
}

void TLxZurediViveForm::OnHistoryClick(int Side, int Number)
{
    if (Busy())
        return;
    const QStringList &history = Side == 1 ? History1 : History2;
    if (Number >= 200) {
        if (Number - 200 >= history.size() || !MayDiscardMergeFor(history[Number - 200]))
            return;
        SetFileName(Side, history[Number - 200]);
        DoOpenFile(Side);
    } else if (Number == 1) {
        Actions->Execute(Side == 1 ? Actions->actOpen1 : Actions->actOpen2);
    } else if (Number == 2) {
        if (MayDiscardMergeFor(FileName(Side)))
            DoOpenFile(Side);
    }
}
