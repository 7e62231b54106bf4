// The folder comparison's tree as rows for a tree view: one row per name, the root's
// children at the top. Rows arrive as the comparison lists folders; a folder's rows are
// announced once it and all above it are on show, so the view never sees a row it cannot
// place. Columns: name, state, size and modification time of each side.
#pragma once

#include "FolderCompare.h"

#include <QAbstractItemModel>
#include <QColor>
#include <functional>

class TFolderModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TColumn { colName, colState, colSize1, colTime1, colSize2, colTime2, colCount };
    // Extra data roles: the node's index in the tree, and whether the row stays on show
    // under the filter that hides what is the same.
    enum TRole { NodeRole = Qt::UserRole + 1, ShownFilteredRole };

    explicit TFolderModel(QObject *Parent = nullptr);

    // The comparison's colour for added (1), modified (2) and deleted (3) rows.
    std::function<QColor(int ColorIndex)> Color;

    void Clear();
    // The comparison was stopped: what it had not reached says so.
    void SetStopped(bool Stopped);
    void Apply(const TFolderUpdate &Update);

    const std::vector<TFolderNode> &Nodes() const { return fNodes; }
    QModelIndex IndexOf(int Node, int Column = 0) const;
    int NodeOf(const QModelIndex &Index) const;
    // The state as a person reads it: folders say whether they hold differences.
    QString StateText(int Node) const;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
    QModelIndex parent(const QModelIndex &Index) const override;
    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

private:
    std::vector<TFolderNode> fNodes;
    std::vector<int> fShown; // children announced to views, per node
    bool fStopped = false;
};
