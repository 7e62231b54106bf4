// Accessible interfaces for the parts of a hand-painted control that are not widgets (the
// rows of a view, the panels of a status bar). A part is made only when a client asks for
// it and is registered with QAccessible, which owns it; the owner's interface keeps the
// ids and drops them when its parts no longer stand for what they did.
#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class TAccessiblePart : public QAccessibleInterface
{
public:
    TAccessiblePart(QWidget *Owner, int Index) : fOwner(Owner), fIndex(Index) {}

    bool isValid() const override { return !fOwner.isNull(); }
    // Parts are no objects: clients reach them through their ids.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QWidget *Owner() const { return fOwner; }
    int Index() const { return fIndex; }

private:
    QPointer<QWidget> fOwner;
    int fIndex;
};

// The parts made so far, by index.
class TAccessibleParts
{
public:
    TAccessibleParts() = default;
    ~TAccessibleParts() { Clear(); }
    TAccessibleParts(const TAccessibleParts &) = delete;
    TAccessibleParts &operator=(const TAccessibleParts &) = delete;

    // The part at Index, made by Make the first time it is asked for.
    QAccessibleInterface *Get(int Index, const std::function<QAccessibleInterface *()> &Make);
    // Unregisters every part made; a client that still holds one finds it gone.
    void Clear();
    int Count() const { return int(fIds.size()); }

private:
    QHash<int, QAccessible::Id> fIds;
};

// Tells screen readers that Owner (or its part Index) reads differently now: they keep the
// names they have read until told. Costs nothing while no assistive technology listens.
void NotifyNameChanged(QWidget *Owner, int Index = -1);
