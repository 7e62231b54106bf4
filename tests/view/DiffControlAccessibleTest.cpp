// The view as a screen reader finds it: a list of rows read as a person would say them,
// row items made only when asked for, and a current row that follows the keyboard and is
// announced with focus and active-descendant events.
#include "AccessibleEvents.h"
#include "DiffControlAccessible.h"
#include "ViewTestUtil.h"

#include <QCoreApplication>

using namespace viewtest;

namespace {

TDiffControlAccessible *Iface(TDiffControl *View)
{
    auto *I = dynamic_cast<TDiffControlAccessible *>(QAccessible::queryAccessibleInterface(View));
    EXPECT_NE(I, nullptr);
    return I;
}

QString RowName(TDiffControl *View, int Row)
{
    QAccessibleInterface *Item = Iface(View)->child(Row);
    return Item ? Item->text(QAccessible::Name) : QStringLiteral("<no item>");
}

// Delivers the posted row resets and focus announcements.
void Settle()
{
    QCoreApplication::sendPostedEvents();
}

// Rows of the focus and active-descendant events since the last Clear, as "F12 A12".
QString Announced(const TAccessibleEvents &Events, const TDiffControl *View)
{
    QStringList Found;
    for (const TRecordedEvent &E : Events.All()) {
        if (E.Object != View)
            continue;
        if (E.Type == QAccessible::Focus && E.Child >= 0)
            Found << QStringLiteral("F%1").arg(E.Child);
        else if (E.Type == QAccessible::ActiveDescendantChanged)
            Found << QStringLiteral("A%1").arg(E.Child);
    }
    return Found.join(QLatin1Char(' '));
}

// 100 rows, 20 on screen: rows 10..12 modified, 40 added, 95 deleted.
void FillWithDifferences(TView &V)
{
    V.SetVisibleRows(20);
    std::vector<int> Colours(100, 0);
    Colours[10] = Colours[11] = Colours[12] = 2;
    Colours[40] = 1;
    Colours[95] = 3;
    V.Fill(Colours);
}

} // namespace

TEST(DiffControlAccessible, RowsReadAsAPersonWouldSayThem)
{
    struct TCase
    {
        const char *Label;
        QString Text;
        quint32 LineNum, ClrIndex;
        QString Spoken;
    };
    const QString Long(1500, QLatin1Char('x'));
    const TCase Cases[] = {
        {"modified", "count = 2;", 12, 2, "Line 12, modified: count = 2;"},
        {"added", "return 0;", 40, 1, "Line 40, added: return 0;"},
        {"deleted", "}", 3, 3, "Line 3, deleted: }"},
        {"unchanged", "int a;", 7, 0, "Line 7: int a;"},
        {"filler opposite added", "", 0, 1, "Missing line"},
        {"filler opposite deleted", "", 0, 3, "Missing line"},
        {"blank changed line", "  \t", 5, 2, "Line 5, modified, blank"},
        {"big number", "x", 1234567, 0, "Line 1,234,567: x"},
        {"long row is cut", Long, 9, 0, "Line 9: " + Long.left(csSpokenRowChars) + QChar(0x2026)},
    };
    TView V;
    for (const TCase &C : Cases)
        V.View->Lines().AddLineInfo(C.Text, C.LineNum, C.ClrIndex);
    // A text shown before any comparison: plain rows, whose line is their position.
    V.View->Lines().Add(QStringLiteral("plain"));

    TDiffControlAccessible *I = Iface(V.View.get());
    EXPECT_EQ(I->role(), QAccessible::List);
    ASSERT_EQ(I->childCount(), int(std::size(Cases)) + 1);
    ASSERT_NE(I->tableInterface(), nullptr);
    EXPECT_EQ(I->tableInterface()->rowCount(), I->childCount());
    EXPECT_EQ(I->tableInterface()->columnCount(), 1);
    for (int Row = 0; Row < int(std::size(Cases)); ++Row) {
        SCOPED_TRACE(Cases[Row].Label);
        QAccessibleInterface *Item = I->child(Row);
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->role(), QAccessible::ListItem);
        EXPECT_EQ(Item->text(QAccessible::Name), Cases[Row].Spoken);
        EXPECT_EQ(I->indexOfChild(Item), Row);
        EXPECT_EQ(Item->parent(), I);
        EXPECT_EQ(Item->tableCellInterface()->rowIndex(), Row);
    }
    EXPECT_EQ(RowName(V.View.get(), 9), "Line 10: plain");
    EXPECT_EQ(I->child(10), nullptr);
}

TEST(DiffControlAccessible, RowItemsAreMadeOnlyWhenAskedFor)
{
    TView V;
    V.SetVisibleRows(20);
    V.FillPlain(1'000'000);
    TDiffControlAccessible *I = Iface(V.View.get());
    EXPECT_EQ(I->childCount(), 1'000'000);
    EXPECT_EQ(I->MadeRows(), 0);
    QAccessibleInterface *Last = I->child(999'999);
    EXPECT_EQ(Last->text(QAccessible::Name), "Line 1,000,000, blank");
    EXPECT_EQ(I->child(999'999), Last);
    EXPECT_EQ(I->MadeRows(), 1);

    // While no assistive technology listens, moving around makes nothing.
    V.Focus();
    for (int I2 = 0; I2 < 50; ++I2)
        QTest::keyClick(V.View.get(), Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(I->MadeRows(), 1);

    // With one listening, each move makes the one item it announces.
    TAccessibleEvents Events;
    for (int I2 = 0; I2 < 50; ++I2) {
        QTest::keyClick(V.View.get(), Qt::Key_PageDown);
        Settle();
    }
    EXPECT_EQ(I->MadeRows(), 51);
    EXPECT_EQ(V.View->CurrentRow(), 2000);
    EXPECT_TRUE(Announced(Events, V.View.get()).endsWith("A2000"));

    // New rows drop the items made for the old ones.
    const QAccessible::Id LastId = QAccessible::uniqueId(Last);
    V.FillPlain(10);
    Settle();
    EXPECT_EQ(QAccessible::accessibleInterface(LastId), nullptr);
    EXPECT_EQ(I->childCount(), 10);
    EXPECT_LE(I->MadeRows(), 1);
}

TEST(DiffControlAccessible, CurrentRowFollowsNavigationAndScrolling)
{
    TView V;
    FillWithDifferences(V);
    V.Focus();
    TAccessibleEvents Events;
    Settle();
    TDiffControl *View = V.View.get();
    EXPECT_EQ(View->CurrentRow(), 0);

    struct TStep
    {
        const char *Label;
        std::function<void()> Act;
        int Top, Current;
    };
    const TStep Steps[] = {
        {"next difference", [&] { View->GotoNextDiff(); }, 7, 10},
        {"next again", [&] { View->GotoNextDiff(); }, 37, 40},
        {"a scroll takes the top row", [&] { QTest::keyClick(View, Qt::Key_Down); }, 38, 38},
        {"next to the last difference", [&] { View->GotoNextDiff(); }, 80, 95},
        {"previous difference", [&] { View->GotoPrioDiff(); }, 37, 40},
        {"home", [&] { QTest::keyClick(View, Qt::Key_Home); }, 0, 0},
    };
    for (const TStep &S : Steps) {
        SCOPED_TRACE(S.Label);
        Events.Clear();
        S.Act();
        Settle();
        EXPECT_EQ(View->TopVisibleLine(), S.Top);
        EXPECT_EQ(View->CurrentRow(), S.Current);
        // One announcement, of the current row only: not of the top row a jump leaves.
        EXPECT_EQ(Announced(Events, View), QStringLiteral("F%1 A%1").arg(S.Current));
        const QList<TRecordedEvent> Focus = Events.Of(QAccessible::Focus, View);
        ASSERT_FALSE(Focus.isEmpty());
        EXPECT_EQ(Focus.last().Name, AccessibleRowText(View->Lines(), S.Current));
        const QAccessible::State State = Iface(View)->child(S.Current)->state();
        EXPECT_TRUE(State.selected && State.focused);
        EXPECT_EQ(Iface(View)->tableInterface()->selectedRows(), QList<int>{S.Current});
    }

    // A move that leaves the current row where it was says nothing; a burst of moves is
    // told once, where it ended.
    Events.Clear();
    QTest::keyClick(View, Qt::Key_Up);
    Settle();
    EXPECT_EQ(Announced(Events, View), "");
    for (int Step = 0; Step < 5; ++Step)
        QTest::keyClick(View, Qt::Key_Down);
    Settle();
    EXPECT_EQ(Announced(Events, View), "F5 A5");
    Events.Clear();
    EXPECT_EQ(Announced(Events, View), "");
}

TEST(DiffControlAccessible, DifferencesOnTheLastPageAreReachedWithoutMovingTheView)
{
    TView V;
    V.SetVisibleRows(10);
    std::vector<int> Colours(30, 0);
    Colours[22] = 1;
    Colours[27] = Colours[28] = 3;
    V.Fill(Colours);
    TDiffControl *View = V.View.get();
    V.Focus();
    QTest::keyClick(View, Qt::Key_End);
    ASSERT_EQ(View->TopVisibleLine(), 20);
    TAccessibleEvents Events;

    for (const int Expected : {22, 27, 27}) {
        EXPECT_FALSE(View->GotoNextDiff());
        EXPECT_EQ(View->CurrentRow(), Expected);
        Settle();
    }
    EXPECT_EQ(View->TopVisibleLine(), 20);
    EXPECT_EQ(Announced(Events, View), "F22 A22 F27 A27");
    EXPECT_EQ(V.Scrolls, 1); // the End key's
}

TEST(DiffControlAccessible, WithFocusBlocksTheCurrentRowIsTheBlocksFirstRow)
{
    TView V;
    FillWithDifferences(V);
    TDiffControl *View = V.View.get();
    View->SetUseFocusRect(true);
    // Announced without the keyboard focus: no Focus event, only the active descendant.
    TAccessibleEvents Events;
    View->SetFocusStart(12);
    EXPECT_EQ(View->CurrentRow(), 10);
    Settle();
    View->GotoNextDiff();
    EXPECT_EQ(View->CurrentRow(), 40);
    Settle();
    EXPECT_EQ(Announced(Events, View), "A10 A40");
    EXPECT_FALSE(Iface(View)->child(40)->state().focused);

    // Taking the keyboard focus announces the current row after the view itself.
    Events.Clear();
    V.Focus();
    Settle();
    EXPECT_EQ(Announced(Events, View), "F40 A40");
    EXPECT_EQ(Iface(View)->focusChild(), Iface(View)->child(40));
}

TEST(DiffControlAccessible, NewRowsAreOneResetAndAFreshAnnouncement)
{
    TView V;
    V.SetVisibleRows(20);
    V.Fill({0, 2, 2, 0});
    V.Focus();
    TAccessibleEvents Events;
    Settle();
    Events.Clear();
    // A burst of changes (a block merged row by row) is one reset.
    for (int Row = 0; Row < 4; ++Row)
        V.View->Lines().SetString(Row, QStringLiteral("new %1").arg(Row));
    EXPECT_TRUE(Events.All().isEmpty());
    Settle();
    EXPECT_EQ(Events.Of(QAccessible::TableModelChanged, V.View.get()).size(), 1);
    EXPECT_EQ(Announced(Events, V.View.get()), "F0 A0");
    EXPECT_EQ(Events.Of(QAccessible::Focus, V.View.get()).last().Name, "Line 1: new 0");
}
