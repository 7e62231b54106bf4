// The folder comparison's page: a tree of both folders' entries, a filter that hides what
// is the same, and a line that tells how far the comparison has come. The comparison runs
// on a thread of its own; a timer takes what it found a few times a frame, so the tree
// fills in while the window stays free.
#pragma once

#include "FolderCompare.h"

#include <QWidget>
#include <memory>
#include <thread>

class QCheckBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QTimer;
class QTreeView;
class TFolderModel;

class TFolderView : public QWidget
{
    Q_OBJECT
public:
    explicit TFolderView(QWidget *Parent = nullptr);
    ~TFolderView() override;

    // Folders as the program holds paths (LxPathFromSystem).
    void Start(const QString &Folder1, const QString &Folder2, const TFolderOptions &Options);
    void Abort();
    bool Finished() const { return fFinished; }
    QString Folder(int Side) const { return fFolder[Side]; }

    // A node's path on one side, as the program holds paths.
    QString PathOf(int Node, int Side) const;
    // A file pair that can be opened: a pair of files, or a file on one side only.
    bool Openable(int Node) const;
    // The openable node that is a difference after (or before) From in the tree's order
    // (folders before what they hold, names in order); -1 when there is none.
    int NextDifferentFile(int From, bool Forward) const;
    int CurrentNode() const;
    void SelectNode(int Node);
    void SetHideSame(bool Hide);

    TFolderModel *Model;
    QTreeView *Tree;
    QCheckBox *chkHideSame;
    QPushButton *btnStop; // ends a comparison under way; what it found stays
    QLabel *lblProgress;

signals:
    void OpenRequested(int Node);
    void Progressed();

private:
    void Pull();
    void Activated(const QModelIndex &Index);

    QString fFolder[2];
    std::unique_ptr<TFolderComparison> fComparison;
    std::thread fRunner;
    QTimer *fPull;
    QSortFilterProxyModel *fFilter;
    bool fFinished = false;
};
