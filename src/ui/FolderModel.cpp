/*
 * Presents a growing list of compared folder entries as a Qt tree. The nodes stay in one vector,
 * where node 0 is the root without a row and a folder's children stand side by side from
 * FirstChild; a model index carries its node number as internal id. Apply merges an update and
 * announces new rows, and fShown keeps, for each node, how many child rows have been announced.
 * index and rowCount answer from fShown, not from ChildCount, so a view asking through them gets
 * announced rows only.
 */
#include "FolderModel.h"

#include "LxPath.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>

TFolderModel::TFolderModel(QObject *Parent) : QAbstractItemModel(Parent) {}

void TFolderModel::Clear()
{
    beginResetModel();
    fNodes.clear();
    fShown.clear();
    fStopped = false;
    endResetModel();
}

void TFolderModel::SetStopped(bool Stopped)
{
    // The flag makes StateText call pending nodes "Not compared" instead of "Comparing". An empty
    // model has no valid indexes to announce.
    fStopped = Stopped;
    if (rowCount() > 0)
        emit dataChanged(index(0, colState), index(rowCount() - 1, colState));
}

void TFolderModel::Apply(const TFolderUpdate &Update)
{
    std::vector<int> Parents;
    for (const auto &[Index, Node] : Update.Changed) {
        // Index must name a node already held, as the new ones are appended only afterwards. The
        // child counts are compared before Own is overwritten.
        TFolderNode &Own = fNodes[std::size_t(Index)];
        if (Node.ChildCount != Own.ChildCount)
            Parents.push_back(Index);
        Own = Node;
    }
    fNodes.insert(fNodes.end(), Update.NewNodes.begin(), Update.NewNodes.end());
    fShown.resize(fNodes.size(), 0);
    for (const TFolderNode &Node : Update.NewNodes)
        if (Parents.empty() || Parents.back() != Node.Parent)
            Parents.push_back(Node.Parent);
    // All nodes came with this update, so the root is new as well and its rows need announcing.
    if (fNodes.size() == Update.NewNodes.size() && !fNodes.empty())
        Parents.insert(Parents.begin(), 0);
    // Ascending order lets a lower-numbered parent raise its fShown before the Placed test of its
    // child reads it; duplicates would only repeat the work.
    std::sort(Parents.begin(), Parents.end());
    Parents.erase(std::unique(Parents.begin(), Parents.end()), Parents.end());
    for (int P : Parents) {
        if (P < 0)
            continue;
        // The row of P is P less its parent's FirstChild: node 7 with a FirstChild of 5 is row 2,
        // placed once the parent shows at least 3 rows.
        const TFolderNode &Folder = fNodes[std::size_t(P)];
        // A folder whose own row is not on show yet gets its rows with it, later.
        const bool Placed = P == 0 || fShown[std::size_t(Folder.Parent)] >
                                          P - fNodes[std::size_t(Folder.Parent)].FirstChild;
        if (!Placed || Folder.ChildCount <= fShown[std::size_t(P)])
            continue;
        // With 3 rows shown and 5 children, rows 3 to 4 are inserted. fShown must rise between the
        // begin and end calls, where Qt expects the row count to change.
        beginInsertRows(IndexOf(P), fShown[std::size_t(P)], Folder.ChildCount - 1);
        fShown[std::size_t(P)] = Folder.ChildCount;
        endInsertRows();
    }
    for (const auto &[Index, Node] : Update.Changed)
        if (Index > 0)
            emit dataChanged(IndexOf(Index, 0), IndexOf(Index, colCount - 1));
}

QModelIndex TFolderModel::IndexOf(int Node, int Column) const
{
    // The root gives the invalid index, Qt's sign for the top level, so parent and Apply can pass
    // node 0 like any other.
    if (Node <= 0 || Node >= int(fNodes.size()))
        return {};
    const int Parent = fNodes[std::size_t(Node)].Parent;
    return createIndex(Node - fNodes[std::size_t(Parent)].FirstChild, Column, quintptr(Node));
}

int TFolderModel::NodeOf(const QModelIndex &Index) const
{
    return Index.isValid() ? int(Index.internalId()) : 0;
}

QModelIndex TFolderModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    const int P = NodeOf(Parent);
    if (P >= int(fNodes.size()) || Row < 0 || Row >= fShown[std::size_t(P)] || Column < 0 ||
        Column >= colCount)
        return {};
    return createIndex(Row, Column, quintptr(fNodes[std::size_t(P)].FirstChild + Row));
}

QModelIndex TFolderModel::parent(const QModelIndex &Index) const
{
    return Index.isValid() ? IndexOf(fNodes[std::size_t(NodeOf(Index))].Parent) : QModelIndex();
}

int TFolderModel::rowCount(const QModelIndex &Parent) const
{
    // Only column 0 has children, the usual convention for Qt tree models.
    if (Parent.isValid() && Parent.column() != 0)
        return 0;
    const int P = NodeOf(Parent);
    return P < int(fShown.size()) ? fShown[std::size_t(P)] : 0;
}

int TFolderModel::columnCount(const QModelIndex &) const
{
    return colCount;
}

QString TFolderModel::StateText(int Node) const
{
    const TFolderNode &N = fNodes[std::size_t(Node)];
    // A difference already found wins over Pending, so a folder pair can read "Holds differences"
    // before its comparison has ended.
    if (IsFolderPair(N) && N.State != TFolderState::Trouble) {
        if (N.HoldsDifferences)
            return QStringLiteral("Holds differences");
        if (N.State == TFolderState::Pending)
            return fStopped ? QStringLiteral("Not compared") : QStringLiteral("Comparing");
        return N.Reason.isEmpty() ? QStringLiteral("Same") : N.Reason;
    }
    if (N.State == TFolderState::Trouble)
        return QStringLiteral("Not readable: ") + N.Reason;
    if (N.State == TFolderState::Pending && fStopped)
        return QStringLiteral("Not compared");
    return FolderStateText(N.State);
}

namespace
{

QString SizeText(const TEntrySide &Side)
{
    if (Side.Kind != TEntryKind::File)
        return {};
    return QLocale().toString(qlonglong(Side.Size));
}

QString TimeText(const TEntrySide &Side)
{
    if (Side.Kind == TEntryKind::None || Side.Kind == TEntryKind::Broken)
        return {};
    return QDateTime::fromMSecsSinceEpoch(Side.MTimeMs).toString("yyyy-MM-dd hh:mm");
}

// The comparison's colour index for a state: only in 1 reads as deleted, only in 2 as
// added, any other difference as modified.
int ColorIndexOf(const TFolderNode &Node)
{
    switch (Node.State) {
    case TFolderState::Only1:
        return 3;
    case TFolderState::Only2:
        return 1;
    case TFolderState::Different:
    case TFolderState::TypesDiffer:
    case TFolderState::Trouble:
        return 2;
    default:
        // Same or pending nodes take the modified colour if HoldsDifferences is set; 0 makes data
        // return no background.
        return Node.HoldsDifferences ? 2 : 0;
    }
}

} // namespace

QVariant TFolderModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const int NodeIndex = NodeOf(Index);
    const TFolderNode &Node = fNodes[std::size_t(NodeIndex)];
    switch (Role) {
    case Qt::DisplayRole:
        switch (Index.column()) {
        case colName:
            return LxDisplayPath(LxPathFromSystem(Node.Name));
        case colState:
            return StateText(NodeIndex);
        case colSize1:
            return SizeText(Node.Side[0]);
        case colTime1:
            return TimeText(Node.Side[0]);
        case colSize2:
            return SizeText(Node.Side[1]);
        case colTime2:
            return TimeText(Node.Side[1]);
        }
        return {};
    case Qt::AccessibleTextRole:
        // A screen reader on the first cell hears the row's name and its state.
        if (Index.column() == colName)
            return LxDisplayPath(LxPathFromSystem(Node.Name)) + ", " + StateText(NodeIndex);
        return data(Index, Qt::DisplayRole);
    case Qt::BackgroundRole:
        if (const int c = ColorIndexOf(Node); c && Color)
            return Color(c);
        return {};
    case Qt::FontRole:
        if (Node.HoldsDifferences) {
            QFont Bold;
            Bold.setBold(true);
            return Bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (Index.column() == colSize1 || Index.column() == colSize2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case NodeRole:
        return NodeIndex;
    case ShownFilteredRole:
        // Pending nodes count too, so a row is not left out before its result is known.
        return Node.State == TFolderState::Pending || Node.HoldsDifferences ||
               IsDifference(Node.State);
    }
    return {};
}

QVariant TFolderModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    // The titles must stand in the order of the column constants, because Section indexes them
    // directly; it has to lie from 0 to colCount - 1.
    static const char *const Titles[colCount] = {"Name",   "State",  "Size 1",
                                                 "Time 1", "Size 2", "Time 2"};
    return QString::fromLatin1(Titles[Section]);
}
