#include "FolderHost.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "FolderModel.h"
#include "FolderView.h"
#include "HeldKeys.h"
#include "LxIniFile.h"
#include "LxPath.h"
#include "LxToolIniFile.h"
#include "ZurediViveForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeView>
#include <sys/stat.h>

namespace
{

// The user's own names to leave out, beside version control's: ';' between patterns.
TFolderOptions StoredOptions(TLxZurediViveForm &Form)
{
    TFolderOptions Options;
    Options.Excludes = DefaultFolderExcludes();
    TLxIniFile Ini(Form.IniFile1.get(), false);
    for (const QString &Pattern :
         Ini.ReadString("FolderComparison", "Exclude", QString()).split(';', Qt::SkipEmptyParts))
        Options.Excludes << LxPathToSystem(Pattern.trimmed());
    Options.IgnoreCase = Form.Actions->actIgnoreCase->isChecked();
    Options.IgnoreBlanks = Form.Actions->actIgnoreBlanks->isChecked();
    return Options;
}

} // namespace

bool AreFolders(const QStringList &Paths)
{
    if (Paths.size() != 2)
        return false;
    for (const QString &Path : Paths) {
        struct stat St;
        if (::stat(LxPathToSystem(Path).constData(), &St) != 0 || !S_ISDIR(St.st_mode))
            return false;
    }
    return true;
}

TFolderHost::TFolderHost(TLxZurediViveForm &Form, const QString &Folder1, const QString &Folder2)
    : QObject(&Form), fForm(Form)
{
    fFilePage = Form.takeCentralWidget();
    Pages = new QStackedWidget;
    Pages->setObjectName("FolderPages");
    View = new TFolderView(Pages);
    // The tree may still be asked for colours while the window is being destroyed, after the
    // form's own part is gone: the view that holds the colours is watched, not the form.
    View->Model->Color = [Colors = QPointer<TDiffControl>(Form.DiffControl1)](int Index) {
        return Colors ? Colors->GetColor(Index) : QColor();
    };
    Pages->addWidget(View);
    Pages->addWidget(fFilePage);
    Form.setCentralWidget(Pages);

    actFolderView = new QAction("Folder View", &Form);
    actFolderView->setObjectName("actFolderView");
    actFolderView->setToolTip("Back to the Folder View (Alt+Up)");
    actFolderView->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    actNextFile = new QAction("Next Different File", &Form);
    actNextFile->setObjectName("actNextFile");
    actNextFile->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down));
    actPrevFile = new QAction("Previous Different File", &Form);
    actPrevFile->setObjectName("actPrevFile");
    actPrevFile->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    Form.ToolBar->addSeparator();
    Form.ToolBar->addAction(actFolderView);
    Form.addAction(actNextFile);
    Form.addAction(actPrevFile);
    connect(actFolderView, &QAction::triggered, this, &TFolderHost::ShowFolders);
    connect(actNextFile, &QAction::triggered, this, [this] { OpenNextDifferent(true); });
    connect(actPrevFile, &QAction::triggered, this, [this] { OpenNextDifferent(false); });
    connect(View, &TFolderView::OpenRequested, this, &TFolderHost::OpenNode);
    // A merge started from a side of a pair opened here goes back to that side's file
    // unless the user names another: reviewing `git difftool -d`, side 2 is the working
    // tree. The save dialog asks before it overwrites.
    for (int Side = 1; Side <= 2; ++Side)
        connect(Side == 1 ? Form.Actions->actMergeFromFile1 : Form.Actions->actMergeFromFile2,
                &QAction::triggered, this, [this, Side] {
                    if (fOpenNode > 0 && !ShowingFolders() &&
                        fForm.FileName(Side) != TLxZurediViveForm::csNoFile)
                        fForm.SaveFileName = fForm.FileName(Side);
                });

    View->Start(Folder1, Folder2, StoredOptions(Form));
    ShowFolders();
}

bool TFolderHost::ShowingFolders() const
{
    return Pages->currentWidget() == View;
}

void TFolderHost::ShowFolders()
{
    Pages->setCurrentWidget(View);
    View->Tree->setFocus();
}

void TFolderHost::OpenNode(int Node)
{
    if (!View->Openable(Node) || fForm.Comparing() || fForm.Loading() || fForm.Working())
        return;
    const TFolderNode &N = View->Model->Nodes()[std::size_t(Node)];
    // A file on one side only is compared with no file, as git hands over an added file.
    QStringList Files;
    for (int s = 0; s < 2; ++s)
        Files << (N.Side[s].Kind == TEntryKind::None ? TLxZurediViveForm::csNoFile
                                                     : View->PathOf(Node, s));
    fOpenNode = Node;
    View->SelectNode(Node);
    Pages->setCurrentWidget(fFilePage);
    // Its reads and its comparison run the event loop: keys typed meanwhile wait until it
    // is open, so that "next file" twice goes two files on and a close typed ahead closes
    // after what came before it.
    fForm.HeldKeys().Begin();
    fForm.StartWith(Files, QString());
    fForm.HeldKeys().End();
    // The keys go on where the tree's row was: to side 1's view.
    if (!ShowingFolders() && fForm.DiffControl1)
        fForm.DiffControl1->setFocus();
    fForm.HeldKeys().TypeHeld();
}

void TFolderHost::OpenNextDifferent(bool Forward)
{
    const int From = ShowingFolders() ? View->CurrentNode() : fOpenNode;
    const int Next = View->NextDifferentFile(From, Forward);
    if (Next < 0)
        return;
    if (ShowingFolders())
        View->SelectNode(Next);
    else
        OpenNode(Next);
}
