// The screen-reader side of TDiffControl: its accessible interface, its row items, and the
// current row that follows the keyboard. Nothing here paints or scrolls: what a sighted
// user sees is the same whether a screen reader listens or not.
//
// Events: a change of the current row raises ActiveDescendantChanged, and Focus as well
// while the view has the keyboard focus (a Focus event from a view without it would pull
// the reader away from where the user works). Both are posted, so that a burst of moves
// (three rows a wheel notch, a view following another) is told once, where it ended; each
// event costs a round of messages with the reader. New rows raise one model reset, posted
// alike (a block merged row by row is one); the reset drops the row items made so far and
// announces the current row again. While no assistive technology listens nothing is sent
// or posted: Qt resolves an event's interface before it checks whether anyone listens.
#include "DiffControlAccessible.h"

#include "DiffControl.h"

#include <QLocale>

namespace {

QString KindName(int ColorIndex)
{
    switch (ColorIndex) {
    case 1: return QStringLiteral("added");
    case 2: return QStringLiteral("modified");
    case 3: return QStringLiteral("deleted");
    // A three-way merge's blocks, by who changed them.
    case 4: return QStringLiteral("changed in file 1");
    case 5: return QStringLiteral("changed in file 2");
    case 6: return QStringLiteral("changed alike in both");
    case 7: return QStringLiteral("conflict");
    default: return QStringLiteral("changed");
    }
}

class TDiffRowAccessible : public TAccessiblePart, public QAccessibleTableCellInterface
{
public:
    using TAccessiblePart::TAccessiblePart;

    TDiffControl *View() const { return static_cast<TDiffControl *>(Owner()); }

    bool isValid() const override
    {
        return TAccessiblePart::isValid() && Index() < View()->Lines().Count();
    }
    void *interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }
    QString text(QAccessible::Text Type) const override
    {
        if (Type != QAccessible::Name || !isValid())
            return QString();
        return AccessibleRowText(View()->Lines(), Index());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        if (!isValid()) {
            State.invalid = true;
            return State;
        }
        const TDiffControl *V = View();
        State.focusable = true;
        State.selectable = true;
        State.selected = isSelected();
        State.focused = State.selected && V->hasFocus();
        // The row cut at the bottom still shows.
        State.offscreen = Index() < V->TopVisibleLine() ||
                          Index() > V->TopVisibleLine() + V->VisibleLines();
        return State;
    }
    // The row's number cell and band, where it is or would be drawn.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const TDiffGeometry G = View()->Geometry();
        const QRect Row(0, G.RowTop(Index()), G.ClientWidth, G.LineHeight);
        return QRect(View()->viewport()->mapToGlobal(Row.topLeft()), Row.size());
    }

    bool isSelected() const override { return isValid() && View()->CurrentRow() == Index(); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return Index(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }
};

QAccessibleInterface *DiffControlFactory(const QString &Key, QObject *Object)
{
    if (Key == QLatin1String("TDiffControl"))
        if (auto *View = qobject_cast<TDiffControl *>(Object))
            return new TDiffControlAccessible(View);
    return nullptr;
}

} // namespace

QString SpokenNumber(int Value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(Value);
}

QString AccessibleRowText(const TDiffLines &Lines, int Row)
{
    const int Num = Lines.LineNum(Row);
    const int Clr = Lines.ColorIndex(Row);
    if (Num == 0 && Clr != 0)
        return QStringLiteral("Missing line");
    QString Spoken = QStringLiteral("Line ") + SpokenNumber(Num != 0 ? Num : Row + 1);
    if (Clr != 0)
        Spoken += QStringLiteral(", ") + KindName(Clr);
    const QString &Text = Lines.Strings(Row);
    if (Text.trimmed().isEmpty())
        return Spoken + QStringLiteral(", blank");
    Spoken += QStringLiteral(": ");
    if (Text.size() <= csSpokenRowChars)
        return Spoken + Text;
    return Spoken.append(QStringView(Text).left(csSpokenRowChars)).append(QChar(0x2026));
}

void InstallDiffControlAccessibility()
{
    static const bool Installed = [] {
        QAccessible::installFactory(DiffControlFactory);
        return true;
    }();
    (void)Installed;
}

// --- The view's interface ---------------------------------------------------------------

TDiffControlAccessible::TDiffControlAccessible(TDiffControl *View)
    : QAccessibleWidget(View, QAccessible::List)
{
}

TDiffControl *TDiffControlAccessible::View() const
{
    return static_cast<TDiffControl *>(widget());
}

void *TDiffControlAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    if (Type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(Type);
}

int TDiffControlAccessible::childCount() const
{
    return View()->Lines().Count();
}

QAccessibleInterface *TDiffControlAccessible::child(int Index) const
{
    if (Index < 0 || Index >= childCount())
        return nullptr;
    return fRows.Get(Index, [this, Index] { return new TDiffRowAccessible(View(), Index); });
}

int TDiffControlAccessible::indexOfChild(const QAccessibleInterface *Child) const
{
    const auto *Row = dynamic_cast<const TDiffRowAccessible *>(Child);
    return Row && Row->Owner() == widget() && Row->isValid() ? Row->Index() : -1;
}

QAccessibleInterface *TDiffControlAccessible::childAt(int X, int Y) const
{
    const QWidget *Viewport = View()->viewport();
    const QPoint Local = Viewport->mapFromGlobal(QPoint(X, Y));
    if (!Viewport->rect().contains(Local))
        return nullptr;
    return child(View()->Geometry().RowAtY(Local.y()));
}

QAccessibleInterface *TDiffControlAccessible::focusChild() const
{
    return View()->hasFocus() ? child(View()->CurrentRow()) : nullptr;
}

QAccessibleInterface *TDiffControlAccessible::cellAt(int Row, int Column) const
{
    return Column == 0 ? child(Row) : nullptr;
}

int TDiffControlAccessible::selectedCellCount() const
{
    return View()->CurrentRow() >= 0 ? 1 : 0;
}

QList<QAccessibleInterface *> TDiffControlAccessible::selectedCells() const
{
    if (QAccessibleInterface *Current = child(View()->CurrentRow()))
        return {Current};
    return {};
}

QList<int> TDiffControlAccessible::selectedRows() const
{
    const int Current = View()->CurrentRow();
    return Current >= 0 ? QList<int>{Current} : QList<int>{};
}

bool TDiffControlAccessible::isRowSelected(int Row) const
{
    return Row >= 0 && Row == View()->CurrentRow();
}

// --- The current row --------------------------------------------------------------------

int TDiffControl::CurrentRow() const
{
    const int Count = fRows->Count();
    if (Count == 0)
        return -1;
    if (fUseFocusRect && fFocusStart < fFocusEnd && fFocusStart >= 0 && fFocusStart < Count)
        return fFocusStart;
    if (fReachedRow >= 0 && fReachedRow < Count)
        return fReachedRow;
    return std::clamp(fVertDelta, 0, Count - 1);
}

void TDiffControl::ViewScrolled()
{
    if (!fNavigating)
        fReachedRow = -1;
    CurrentRowMoved();
}

// Out of merge mode navigation counts from three rows below the top and stops once the
// last (or first) page is on screen, so a difference near the top or on the last page can
// be passed over: it is seen, but a screen reader would never come to it. When navigation
// does not move, the current row still steps to the next (previous) difference on screen.
void TDiffControl::ReachOnScreen(bool Next)
{
    const int From = CurrentRow();
    if (fUseFocusRect || From < 0)
        return;
    const int Row = Next ? NextDifferenceRow(From) : PriorDifferenceRow(From);
    if (Row < fVertDelta || Row >= std::min(fVertDelta + VisibleLines(), fRows->Count()))
        return;
    fReachedRow = Row;
    CurrentRowMoved();
}

void TDiffControl::CurrentRowMoved()
{
    if (!QAccessible::isActive() || fAnnouncePending)
        return;
    fAnnouncePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fAnnouncePending = false;
            if (QAccessible::isActive() && !fRowsResetPending && CurrentRow() != fAnnouncedRow)
                AnnounceCurrentRow();
        },
        Qt::QueuedConnection);
}

void TDiffControl::AnnounceCurrentRow()
{
    fAnnouncedRow = CurrentRow();
    if (OnCurrentRowMoved)
        OnCurrentRowMoved(this);
    if (fAnnouncedRow < 0)
        return;
    if (hasFocus()) {
        QAccessibleEvent Focus(this, QAccessible::Focus);
        Focus.setChild(fAnnouncedRow);
        QAccessible::updateAccessibility(&Focus);
    }
    QAccessibleEvent Active(this, QAccessible::ActiveDescendantChanged);
    Active.setChild(fAnnouncedRow);
    QAccessible::updateAccessibility(&Active);
}

void TDiffControl::RowsReplaced()
{
    fReachedRow = -1;
    if (!QAccessible::isActive() || fRowsResetPending)
        return;
    fRowsResetPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fRowsResetPending = false;
            if (!QAccessible::isActive())
                return;
            QAccessibleTableModelChangeEvent Reset(this,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&Reset);
            // The item a reader was on is gone, even where the row number stayed.
            AnnounceCurrentRow();
        },
        Qt::QueuedConnection);
}

void TDiffControl::FocusGainedForReaders()
{
    if (!QAccessible::isActive())
        return;
    // Qt announces the view itself once the focus-in handler has run; the row comes after.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && !fRowsResetPending && QAccessible::isActive())
                AnnounceCurrentRow();
        },
        Qt::QueuedConnection);
}
