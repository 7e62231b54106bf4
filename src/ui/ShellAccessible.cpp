// Accessible interfaces of the status bar (three legend panels and the status text, which
// it paints itself) and of the overview strip (a picture that reads as a position), the
// names of the window's parts, and the tab order that puts the caption bars' buttons
// within reach of the keyboard.
#include "ShellAccessible.h"

#include "AccessiblePart.h"
#include "CaptionBar.h"
#include "DiffControl.h"
#include "DiffControlAccessible.h"
#include "LxStatusBar.h"
#include "ZurediViveForm.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <memory>

namespace {

const char *const LegendNames[3] = {"Added", "Modified", "Deleted"};
const char *const LegendKinds[3] = {"added", "modified", "deleted"};
// A three-way merge's legend: panels 0..2, then 5 (the conflicts').
const char *const ThreeWayLegendNames[6] = {"Changed by LOCAL", "Changed by REMOTE",
                                            "Changed alike by both", nullptr, nullptr,
                                            "Conflict"};
const char *const ThreeWayLegendKinds[6] = {"lines changed by LOCAL", "lines changed by REMOTE",
                                            "lines changed alike by both", nullptr, nullptr,
                                            "conflicts"};
// Three legend panels, the status text, the position; a three-way merge's conflict panel.
constexpr int csStatusPanels = 5;
// Marks the frame that holds the overview strip, so that the factory knows it.
const char *const OverviewName = "pnlDisplay";

QString SideName(int Side)
{
    return QStringLiteral("File %1").arg(Side);
}

class TStatusPanelAccessible : public TAccessiblePart
{
public:
    using TAccessiblePart::TAccessiblePart;

    const TLxStatusBar *Bar() const { return static_cast<const TLxStatusBar *>(Owner()); }

    QString text(QAccessible::Text Type) const override
    {
        if (!isValid())
            return QString();
        const bool Legend = Index() < 3 || Index() == 5;
        if (Bar()->ThreeWayLegend() && Legend) {
            if (Type == QAccessible::Name)
                return QString::fromLatin1(ThreeWayLegendNames[Index()]);
            if (Type == QAccessible::Description)
                return QStringLiteral("Colour of %1").arg(ThreeWayLegendKinds[Index()]);
            return QString();
        }
        if (Type == QAccessible::Name)
            return Legend ? QString::fromLatin1(LegendNames[Index()])
                          : Bar()->PanelText(Index()).trimmed();
        if (Type == QAccessible::Description && Legend)
            return QStringLiteral("Colour of %1 lines").arg(LegendKinds[Index()]);
        return QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.invalid = !isValid();
        State.readOnly = true;
        return State;
    }
    // Where the panel is painted.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const int W = TLxStatusBar::LegendWidth;
        const QRect Panel = Index() < 3    ? QRect(Index() * W, 0, W, Bar()->height())
                            : Index() == 5 ? QRect(3 * W, 0, W, Bar()->height())
                            : Index() == 3 ? Bar()->StatusTextRect()
                                           : Bar()->PositionRect();
        return QRect(Bar()->mapToGlobal(Panel.topLeft()), Panel.size());
    }
};

class TStatusBarAccessible : public QAccessibleWidget
{
public:
    explicit TStatusBarAccessible(TLxStatusBar *Bar)
        : QAccessibleWidget(Bar, QAccessible::StatusBar)
    {
    }

    int childCount() const override { return csStatusPanels + (Bar()->ThreeWayLegend() ? 1 : 0); }
    QAccessibleInterface *child(int Index) const override
    {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        return fPanels.Get(Index, [this, Index] {
            return new TStatusPanelAccessible(widget(), Index);
        });
    }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        const auto *Panel = dynamic_cast<const TStatusPanelAccessible *>(Child);
        return Panel && Panel->Owner() == widget() ? Panel->Index() : -1;
    }
    QAccessibleInterface *childAt(int X, int Y) const override
    {
        for (int Index = 0; Index < childCount(); ++Index)
            if (child(Index)->rect().contains(X, Y))
                return child(Index);
        return nullptr;
    }

private:
    const TLxStatusBar *Bar() const { return static_cast<const TLxStatusBar *>(widget()); }
    mutable TAccessibleParts fPanels;
};

// The strip and its marker are one picture: no children.
class TOverviewAccessible : public QAccessibleWidget
{
public:
    explicit TOverviewAccessible(QWidget *Strip)
        : QAccessibleWidget(Strip, QAccessible::StaticText)
    {
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Type) const override
    {
        const auto *Form = qobject_cast<const TLxZurediViveForm *>(widget()->window());
        if (Type == QAccessible::Name && Form)
            return OverviewPosition(*Form);
        if (Type == QAccessible::Description)
            return QStringLiteral("Overview of the differences");
        return QString();
    }
};

QAccessibleInterface *ShellFactory(const QString &Key, QObject *Object)
{
    if (Key == QLatin1String("TLxStatusBar"))
        return new TStatusBarAccessible(static_cast<TLxStatusBar *>(Object));
    if (Key == QLatin1String("QFrame") && Object->objectName() == QLatin1String(OverviewName))
        return new TOverviewAccessible(static_cast<QWidget *>(Object));
    return nullptr;
}

} // namespace

QString OverviewPosition(const TLxZurediViveForm &Form)
{
    const TDiffControl *View = Form.DiffControl1;
    for (const TDiffControl *Candidate : {Form.DiffControl1, Form.DiffControl2,
                                          Form.DiffControlMerge})
        if (Candidate->hasFocus())
            View = Candidate;
    const int Count = View->Lines().Count();
    if (Count == 0)
        return QStringLiteral("No lines");
    return QStringLiteral("Line %1 of %2")
        .arg(SpokenNumber(View->CurrentRow() + 1), SpokenNumber(Count));
}

void NameSideForReaders(TCaptionBar &Bar, TDiffControl &View, int Side, const QString &FileName)
{
    View.setAccessibleDescription(FileName);
    Bar.setAccessibleName(FileName.isEmpty() ? SideName(Side)
                                             : SideName(Side) + QStringLiteral(": ") + FileName);
}

void MakeShellAccessible(TLxZurediViveForm &Form)
{
    static const bool Installed = [] {
        QAccessible::installFactory(ShellFactory);
        return true;
    }();
    (void)Installed;
    Q_ASSERT(Form.pnlDisplay->objectName() == QLatin1String(OverviewName));

    Form.DiffControlMerge->setAccessibleName(QStringLiteral("Merged text"));
    Form.DiffControlBase->setAccessibleName(QStringLiteral("Base text"));
    QWidget *Previous = nullptr;
    auto Chain = [&Previous](QWidget *Next) {
        if (Previous)
            QWidget::setTabOrder(Previous, Next);
        Previous = Next;
    };
    for (int Side = 1; Side <= 2; ++Side) {
        TCaptionBar *Bar = Side == 1 ? Form.pnlCaptionLeft : Form.pnlCaptionRight;
        TDiffControl *View = Side == 1 ? Form.DiffControl1 : Form.DiffControl2;
        const QString Name = SideName(Side);
        View->setAccessibleName(Name);
        Bar->setAccessibleName(Name);
        Bar->btnPaste->setAccessibleName(QStringLiteral("Paste into ") + Name);
        Bar->btnOpenFile->setAccessibleName(QStringLiteral("Open ") + Name);
        Bar->btnHistory->setAccessibleName(QStringLiteral("Opened File History of ") + Name);
        // In the tab order, not taken by a click: a click keeps the focus in the view the
        // block commands and the rules look at.
        for (QToolButton *Button : {Bar->btnPaste, Bar->btnOpenFile, Bar->btnHistory}) {
            Button->setFocusPolicy(Qt::TabFocus);
            Chain(Button);
        }
        Chain(View);
    }
    Chain(Form.DiffControlMerge);
    Chain(Form.DiffControlBasePane);
    Chain(Form.DiffControlBase);
    // The strip reads where the reader is: it changes with the current row and the focus.
    // Each view's row moves as the others follow; the strip tells only of a new position.
    const auto PositionMoved = [&Form, Told = std::make_shared<QString>()] {
        if (!QAccessible::isActive())
            return;
        if (QString Position = OverviewPosition(Form); Position != *Told) {
            *Told = std::move(Position);
            NotifyNameChanged(Form.pnlDisplay);
        }
    };
    for (TDiffControl *View : {Form.DiffControl1, Form.DiffControl2, Form.DiffControlMerge})
        View->OnCurrentRowMoved = [PositionMoved](TDiffControl *) { PositionMoved(); };
    QObject::connect(qApp, &QApplication::focusChanged, Form.pnlDisplay, PositionMoved);
    Form.tbMerge->setAccessibleName(QStringLiteral("Merge File"));
    // The window opens with the focus in side 1's view, as it did before its buttons joined
    // the tab order ahead of it.
    Form.DiffControl1->setFocus(Qt::OtherFocusReason);
}
