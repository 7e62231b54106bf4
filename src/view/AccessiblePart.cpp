/*
 * Ties painted parts to their owner widget in Qt's accessibility tree and keeps their registration
 * ids, so that repeated requests get the same interface.
 */
#include "AccessiblePart.h"

#include <QWindow>

QWindow *TAccessiblePart::window() const
{
    return fOwner ? fOwner->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TAccessiblePart::parent() const
{
    return fOwner ? QAccessible::queryAccessibleInterface(fOwner) : nullptr;
}

QAccessibleInterface *TAccessibleParts::Get(int Index,
                                            const std::function<QAccessibleInterface *()> &Make)
{
    // An id can outlive its interface; the lookup then gives null and a newly made part replaces
    // the entry.
    if (const auto It = fIds.constFind(Index); It != fIds.cend())
        if (QAccessibleInterface *Part = QAccessible::accessibleInterface(*It))
            return Part;
    QAccessibleInterface *Part = Make();
    fIds.insert(Index, QAccessible::registerAccessibleInterface(Part));
    return Part;
}

void TAccessibleParts::Clear()
{
    // Emptied before the first deletion, so fIds never holds an id already deleted.
    const QHash<int, QAccessible::Id> Ids = std::exchange(fIds, {});
    for (const QAccessible::Id Id : Ids)
        QAccessible::deleteAccessibleInterface(Id);
}

void NotifyNameChanged(QWidget *Owner, int Index)
{
    // An event is resolved to its interface even while nothing listens, which would make
    // a part for nothing.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Changed(Owner, QAccessible::NameChanged);
    // With the default -1 the event concerns Owner itself.
    Changed.setChild(Index);
    QAccessible::updateAccessibility(&Changed);
}
