/*
 * Runs a comparison of two folders on a worker thread and shows its growing result in a tree
 * through a filter proxy. Start launches the worker, and each timer tick calls Pull, which moves
 * the waiting update into the model on the window's thread. The worker holds a bare pointer to the
 * comparison, so it must be joined before that object is replaced or destroyed. Tree indexes
 * belong to the proxy and node numbers to the model, so going from one to the other takes the
 * proxy's mapping.
 */
#include "FolderView.h"

#include "FolderModel.h"
#include "LxPath.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{

// Hides the rows that are the same; folders stay while anything below differs.
class TSameFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The proxy cannot notice a change here: whoever sets it must call invalidate() afterwards, as
    // SetHideSame does.
    bool Hide = false;

protected:
    bool filterAcceptsRow(int Row, const QModelIndex &Parent) const override
    {
        return !Hide ||
               sourceModel()->index(Row, 0, Parent).data(TFolderModel::ShownFilteredRole).toBool();
    }
};

} // namespace

TFolderView::TFolderView(QWidget *Parent) : QWidget(Parent)
{
    setObjectName("FolderView");
    auto *Column = new QVBoxLayout(this);
    Column->setContentsMargins(0, 0, 0, 0);
    auto *Bar = new QHBoxLayout;
    Bar->setContentsMargins(4, 2, 4, 2);
    chkHideSame = new QCheckBox("&Hide Same", this);
    chkHideSame->setObjectName("chkHideSame");
    lblProgress = new QLabel(this);
    lblProgress->setObjectName("lblProgress");
    btnStop = new QPushButton("&Stop", this);
    btnStop->setObjectName("btnStop");
    btnStop->setEnabled(false);
    connect(btnStop, &QPushButton::clicked, this, &TFolderView::Abort);
    Bar->addWidget(chkHideSame);
    Bar->addWidget(lblProgress, 1);
    Bar->addWidget(btnStop);
    Column->addLayout(Bar);

    Model = new TFolderModel(this);
    fFilter = new TSameFilter(this);
    fFilter->setSourceModel(Model);
    fFilter->setDynamicSortFilter(true);
    Tree = new QTreeView(this);
    Tree->setObjectName("FolderTree");
    Tree->setAccessibleName("Folder comparison");
    Tree->setModel(fFilter);
    Tree->setUniformRowHeights(true);
    Tree->setAllColumnsShowFocus(true);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->header()->setStretchLastSection(false);
    // Room for the usual name, the longest state word, sizes to 100 MB and a minute's time,
    // so that the window's first size shows every column.
    Tree->setColumnWidth(TFolderModel::colName, 190);
    Tree->setColumnWidth(TFolderModel::colState, 125);
    // The two sides' columns alternate, two apart: colSize1 is 2, so side 1 gives 2 + 2 * 1 = 4,
    // which is colSize2, and likewise 3 becomes 5 for the times.
    for (int Side = 0; Side < 2; ++Side) {
        Tree->setColumnWidth(TFolderModel::colSize1 + 2 * Side, 80);
        Tree->setColumnWidth(TFolderModel::colTime1 + 2 * Side, 135);
    }
    Column->addWidget(Tree, 1);
    setFocusProxy(Tree);

    connect(chkHideSame, &QCheckBox::toggled, this, &TFolderView::SetHideSame);
    connect(Tree, &QTreeView::activated, this, &TFolderView::Activated);
    fPull = new QTimer(this);
    fPull->setInterval(16);
    connect(fPull, &QTimer::timeout, this, &TFolderView::Pull);
}

TFolderView::~TFolderView()
{
    Abort();
}

void TFolderView::Start(const QString &Folder1, const QString &Folder2,
                        const TFolderOptions &Options)
{
    // Must come first: the old worker still uses the comparison replaced below, and assigning to a
    // joinable std::thread terminates the program.
    Abort();
    Model->Clear();
    fFolder[0] = Folder1;
    fFolder[1] = Folder2;
    fFinished = false;
    fComparison = std::make_unique<TFolderComparison>(LxPathToSystem(Folder1),
                                                      LxPathToSystem(Folder2), Options);
    fRunner = std::thread([C = fComparison.get()] { C->Run(); });
    lblProgress->setText("Comparing...");
    btnStop->setEnabled(true);
    fPull->start();
    // A small tree comes up whole, not through its passing states; a big one shows its
    // first rows after this long.
    fComparison->WaitFinished(std::chrono::milliseconds(30));
    Pull();
}

// Asks the worker to stop, then blocks until it has. The last Pull is made only after the join, so
// it picks up what the worker left behind. When the comparison had already finished, the result
// line stays as it is.
void TFolderView::Abort()
{
    if (!fComparison)
        return;
    fComparison->Abort();
    if (fRunner.joinable())
        fRunner.join();
    fPull->stop();
    if (!fFinished) {
        Pull();
        lblProgress->setText("Comparison aborted");
    }
    Model->SetStopped(fComparison->Aborted());
}

void TFolderView::Pull()
{
    if (!fComparison)
        return;
    TFolderUpdate Update;
    if (fComparison->TakeUpdate(Update))
        Model->Apply(Update);
    const TFolderProgress P = fComparison->Progress();
    if (Update.Finished) {
        fPull->stop();
        btnStop->setEnabled(false);
        fFinished = true;
        if (fRunner.joinable())
            fRunner.join();
        int Differences = 0;
        for (const TFolderNode &Node : Model->Nodes())
            if (!IsFolderPair(Node) && IsDifference(Node.State))
                ++Differences;
        const TFolderNode &Root = Model->Nodes().front();
        if (Root.State == TFolderState::Trouble)
            lblProgress->setText(
                QString("%1: %2").arg(LxDisplayPath(fFolder[Root.TroubleSide]), Root.Reason));
        else
            lblProgress->setText(
                fComparison->Aborted()
                    ? QString("Comparison aborted")
                    : QString("%1 entries, %2 differences").arg(P.Entries).arg(Differences));
    } else {
        lblProgress->setText(QString("Comparing... %1 entries, %2 of %3 files read")
                                 .arg(P.Entries)
                                 .arg(P.FilesRead)
                                 .arg(P.FilesToRead));
    }
    emit Progressed();
}

// Climbs from the node to the root at index 0, putting each name in front, and converts the joined
// system bytes once at the end. For folder "/" and node "a" the root loses its slash, giving "/a"
// and not "//a"; for the root node itself Path is empty and "/" is kept.
QString TFolderView::PathOf(int Node, int Side) const
{
    const std::vector<TFolderNode> &Nodes = Model->Nodes();
    QByteArray Path;
    for (int i = Node; i > 0; i = Nodes[std::size_t(i)].Parent)
        Path = "/" + Nodes[std::size_t(i)].Name + Path;
    QByteArray Root = LxPathToSystem(fFolder[Side]);
    if (Root.endsWith('/') && !Path.isEmpty())
        Root.chop(1);
    return LxPathFromSystem(Root + Path);
}

// Index 0, the root, and numbers outside the tree are refused, so callers may pass -1. A file
// facing a folder is refused too.
bool TFolderView::Openable(int Node) const
{
    const std::vector<TFolderNode> &Nodes = Model->Nodes();
    if (Node <= 0 || Node >= int(Nodes.size()))
        return false;
    const TFolderNode &N = Nodes[std::size_t(Node)];
    const TEntryKind A = N.Side[0].Kind, B = N.Side[1].Kind;
    return (A == TEntryKind::File && (B == TEntryKind::File || B == TEntryKind::None)) ||
           (A == TEntryKind::None && B == TEntryKind::File);
}

int TFolderView::NextDifferentFile(int From, bool Forward) const
{
    // The tree's order, parents first; the walk lists folders breadth first, so the
    // order is made here from the children's ranges.
    const std::vector<TFolderNode> &Nodes = Model->Nodes();
    if (Nodes.empty())
        return -1;
    // Depth first with an explicit stack, children pushed last to first so that the first is
    // popped first. With nodes 1 and 2 under the root and 3 and 4 under 1, Order becomes 0, 1, 3,
    // 4, 2; going forward from 4 then tries 2, going back tries 3.
    std::vector<int> Order;
    Order.reserve(Nodes.size());
    std::vector<int> Stack{0};
    while (!Stack.empty()) {
        const int i = Stack.back();
        Stack.pop_back();
        Order.push_back(i);
        const TFolderNode &N = Nodes[std::size_t(i)];
        for (int c = N.FirstChild + N.ChildCount - 1; N.FirstChild >= 0 && c >= N.FirstChild; --c)
            Stack.push_back(c);
    }
    // A From of -1 counts as the root, so a forward search covers the whole tree. A From that is
    // not found starts forward at the beginning and finds nothing backward.
    const auto At = std::find(Order.begin(), Order.end(), std::max(From, 0));
    const auto Wanted = [&](int i) {
        const TFolderState State = Nodes[std::size_t(i)].State;
        return Openable(i) && IsDifference(State) && State != TFolderState::Pending &&
               State != TFolderState::Trouble;
    };
    if (Forward) {
        for (auto it = At == Order.end() ? Order.begin() : At + 1; it != Order.end(); ++it)
            if (Wanted(*it))
                return *it;
    } else if (At != Order.end()) {
        // A reverse iterator points at the element before its base, so From itself is skipped here
        // as it is going forward.
        for (auto it = std::make_reverse_iterator(At); it != Order.rend(); ++it)
            if (Wanted(*it))
                return *it;
    }
    return -1;
}

int TFolderView::CurrentNode() const
{
    return Model->NodeOf(fFilter->mapToSource(Tree->currentIndex()));
}

void TFolderView::SelectNode(int Node)
{
    // A row the filter hides has no proxy index to select. Unchecking the box runs
    // SetHideSame(false) at once through its toggled signal, so the mapping below already sees the
    // row.
    if (static_cast<TSameFilter *>(fFilter)->Hide &&
        !Model->IndexOf(Node).data(TFolderModel::ShownFilteredRole).toBool())
        chkHideSame->setChecked(false);
    const QModelIndex Index = fFilter->mapFromSource(Model->IndexOf(Node));
    for (QModelIndex p = Index.parent(); p.isValid(); p = p.parent())
        Tree->expand(p);
    Tree->setCurrentIndex(Index);
    Tree->scrollTo(Index);
}

void TFolderView::SetHideSame(bool Hide)
{
    // Read before filtering, since the current row may be hidden and the tree's current index then
    // changes.
    const int Current = CurrentNode();
    static_cast<TSameFilter *>(fFilter)->Hide = Hide;
    fFilter->invalidate();
    // When called from code, setChecked emits toggled and enters this method once more; by then
    // the box matches Hide, so it goes no deeper.
    if (chkHideSame->isChecked() != Hide)
        chkHideSame->setChecked(Hide);
    if (Current > 0)
        Tree->scrollTo(fFilter->mapFromSource(Model->IndexOf(Current)));
}

void TFolderView::Activated(const QModelIndex &Index)
{
    const int Node = Model->NodeOf(fFilter->mapToSource(Index));
    if (Openable(Node))
        emit OpenRequested(Node);
}
