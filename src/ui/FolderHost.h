// Folder comparison inside the comparison window: the window's own regions become one page
// and the folder view another, so a file pair opened from the tree is compared by the
// window exactly as `Dravlin FILE1 FILE2` would, with its menus as they are. The host adds
// a tool button and keys of its own: back to the folder view (where it was left), and
// the next or previous different file without going back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QStackedWidget;
class TFolderView;
class TLxZurediViveForm;

class TFolderHost : public QObject
{
    Q_OBJECT
public:
    // Prerequisites: Form has not compared anything yet. The host lives as long as Form.
    TFolderHost(TLxZurediViveForm &Form, const QString &Folder1, const QString &Folder2);

    void ShowFolders();
    void OpenNode(int Node);
    // From the file page: the next or previous different file's pair, opened in place.
    void OpenNextDifferent(bool Forward);
    bool ShowingFolders() const;

    TFolderView *View;
    QStackedWidget *Pages;
    QAction *actFolderView, *actNextFile, *actPrevFile;

private:
    TLxZurediViveForm &fForm;
    QWidget *fFilePage;
    int fOpenNode = -1; // the pair on the file page
};

// Both paths name folders (after following links): the command line asks for a folder
// comparison.
bool AreFolders(const QStringList &Paths);
