// Scrolling of the view: requests from keys, scroll-bar actions and the wheel, their
// clamps, the vertical scale for long texts, and when OnScroll fires.
#include "ViewTestUtil.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

using namespace viewtest;

namespace {

// Sends one wheel event straight to the viewport. Delta is in Qt's angle units, 120 to a notch,
// and negative turns down; the pixel delta stays empty. sendEvent delivers at once, so callers can
// check the view on the next line.
void Wheel(TDiffControl *View, int Delta, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    const QPointF Pos(20, 20);
    QWheelEvent E(Pos, View->viewport()->mapToGlobal(Pos), QPoint(), QPoint(0, Delta),
                  Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View->viewport(), &E);
}

// Plays a thumb drag through the slider's own state: pressed, moved, let go. Pos counts bar steps,
// not rows, so with 70000 rows and an exponent of 2, releasing at 100 puts row 100 << 2 = 400 at
// the top.
void ReleaseThumbAt(TDiffControl *View, int Pos)
{
    QScrollBar *Bar = View->verticalScrollBar();
    Bar->setSliderDown(true);
    Bar->setSliderPosition(Pos);
    // While the slider is held, the bar's value must still match the old top row; only the
    // position under the thumb has changed.
    EXPECT_EQ(View->TopVisibleLine(), Bar->value() << View->VertExponent())
        << "dragging must not scroll";
    // Letting go with a position that differs from the value makes Qt trigger the slider's move
    // action, and this is the step that scrolls.
    Bar->setSliderDown(false);
}

// One request and its outcome: the view holds Rows rows and stands at StartTop, Act is carried
// out, then Top must be the first visible row and Scrolls the number of reports Act caused.
struct TScrollCase
{
    const char *Name;
    int Rows;
    int StartTop;
    std::function<void(TDiffControl *)> Act;
    int Top;
    int Scrolls;
};

TEST(DiffControlScroll, RequestsClampAndReportOnlyRealMoves)
{
    using B = QAbstractSlider;
    // Key and Bar build the actions for the table. The inner lambdas capture their argument by
    // value because they run long after the outer call has returned.
    auto Key = [](Qt::Key K) { return [K](TDiffControl *V) { QTest::keyClick(V, K); }; };
    auto Bar = [](B::SliderAction A) {
        return [A](TDiffControl *V) { V->verticalScrollBar()->triggerAction(A); };
    };
    // With 20 rows on screen, 100 rows allow a top row of at most 100 - 20 = 80, so a page down
    // from 70 ends at 80, not 90. Requests that change nothing expect no report. The one exception
    // is writing -1 at row 0: it is clamped back to 0 and still reports once, while writing 80
    // again at 80 does not.
    const TScrollCase Cases[] = {
        {"empty: page down", 0, 0, Key(Qt::Key_PageDown), 0, 0},
        {"empty: down", 0, 0, Key(Qt::Key_Down), 0, 0},
        {"empty: end", 0, 0, Key(Qt::Key_End), 0, 0},
        {"empty: line down on the bar", 0, 0, Bar(B::SliderSingleStepAdd), 0, 0},
        {"page down from the top", 100, 0, Key(Qt::Key_PageDown), 20, 1},
        {"page up from 30", 100, 30, Key(Qt::Key_PageUp), 10, 1},
        {"page up from 5 stops at 0", 100, 5, Key(Qt::Key_PageUp), 0, 1},
        {"end", 100, 0, Key(Qt::Key_End), 80, 1},
        {"home", 100, 50, Key(Qt::Key_Home), 0, 1},
        {"down at the bottom", 100, 80, Key(Qt::Key_Down), 80, 0},
        {"up at the top", 100, 0, Key(Qt::Key_Up), 0, 0},
        {"down", 100, 10, Key(Qt::Key_Down), 11, 1},
        {"page down near the end", 100, 70, Key(Qt::Key_PageDown), 80, 1},
        {"bar: line down", 100, 10, Bar(B::SliderSingleStepAdd), 11, 1},
        {"bar: line up", 100, 10, Bar(B::SliderSingleStepSub), 9, 1},
        {"bar: page down", 100, 10, Bar(B::SliderPageStepAdd), 30, 1},
        {"bar: page up", 100, 10, Bar(B::SliderPageStepSub), 0, 1},
        {"bar: to minimum does not move", 100, 10, Bar(B::SliderToMinimum), 10, 0},
        {"bar: to maximum does not move", 100, 10, Bar(B::SliderToMaximum), 10, 0},
        {"thumb released at 37", 100, 0, [](TDiffControl *V) { ReleaseThumbAt(V, 37); }, 37, 1},
        {"70000 rows: thumb at 100", 70000, 0, [](TDiffControl *V) { ReleaseThumbAt(V, 100); },
         400, 1},
        {"70000 rows: end", 70000, 0, Key(Qt::Key_End), 70000 - 20, 1},
        {"70000 rows: line down", 70000, 400, Key(Qt::Key_Down), 401, 1},
        {"top line 1000 clamps", 100, 0, [](TDiffControl *V) { V->SetTopVisibleLine(1000); }, 80,
         1},
        {"top line rewritten", 100, 80, [](TDiffControl *V) { V->SetTopVisibleLine(80); }, 80, 0},
        {"top line -1 at 0 still reports", 100, 0,
         [](TDiffControl *V) { V->SetTopVisibleLine(-1); }, 0, 1},
    };
    for (const TScrollCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new view for each case, so no position or scale carries over from the case before.
        TView T;
        T.SetVisibleRows(20);
        T.FillPlain(C.Rows);
        T.View->SetTopVisibleLine(C.StartTop);
        ASSERT_EQ(T.View->TopVisibleLine(), C.StartTop);
        // Moving to StartTop may itself have been reported; clearing the count here leaves only
        // what Act causes.
        T.Scrolls = 0;
        C.Act(T.View.get());
        EXPECT_EQ(T.View->TopVisibleLine(), C.Top);
        EXPECT_EQ(T.Scrolls, C.Scrolls);
        // The bar must agree with the view even after a request that was not followed, such as the
        // jump to minimum at row 10. In long texts several rows share a step: 400 and 401 both
        // give 100 with an exponent of 2.
        EXPECT_EQ(T.View->verticalScrollBar()->value(), C.Top >> T.View->VertExponent());
    }
}

TEST(DiffControlScroll, MouseOnTheBarScrollsOnClickAndOnThumbRelease)
{
    TView T;
    T.SetVisibleRows(20);
    T.FillPlain(100);
    QScrollBar *Bar = T.View->verticalScrollBar();
    const int X = Bar->width() / 2;

    // The thumb is at the top, so a click near the lower end of the bar lands below it and moves
    // by one page of 20 rows.
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, QPoint(X, Bar->height() - 30));
    EXPECT_EQ(T.View->TopVisibleLine(), 20);
    EXPECT_EQ(T.Scrolls, 1);

    // Drag the thumb down: nothing moves until it is let go.
    T.View->SetTopVisibleLine(0);
    T.Scrolls = 0;
    // A stop on the way down, 60 pixels above the middle, so that the drag consists of more than
    // one move and each could be caught scrolling.
    const QPoint Thumb(X, Bar->height() / 2 - 60);
    ASSERT_EQ(T.View->TopVisibleLine(), 0);
    // This press has to hit the thumb, which is why the view was put back to row 0 first: 25
    // pixels down is meant to be past the arrow button and on the thumb.
    QTest::mousePress(Bar, Qt::LeftButton, Qt::NoModifier, QPoint(X, 25));
    QTest::mouseMove(Bar, Thumb);
    QTest::mouseMove(Bar, QPoint(X, Bar->height() / 2));
    EXPECT_EQ(T.View->TopVisibleLine(), 0);
    EXPECT_EQ(T.Scrolls, 0);
    QTest::mouseRelease(Bar, Qt::LeftButton, Qt::NoModifier, QPoint(X, Bar->height() / 2));
    // The exact row depends on the bar's size in pixels, so the test asks only for more than the
    // one page a click beside the thumb would give.
    EXPECT_GT(T.View->TopVisibleLine(), 20);
    // A direct comparison works because 100 rows need no scaling: one bar step is one row.
    EXPECT_EQ(T.View->TopVisibleLine(), Bar->value());
    EXPECT_EQ(T.Scrolls, 1);
}

// The exponent is the smallest shift that brings the last row's index down to 32766 or less. For
// 70000 rows, 69999 >> 1 = 34999 is still too large and 69999 >> 2 = 17499 fits, so it is 2. The
// limit lies between 32767 rows, last index 32766, and 32768 rows.
TEST(DiffControlScroll, VerticalScaleKeepsTheBarWithin32767Steps)
{
    struct Case
    {
        int Rows;
        int Exponent;
    } Cases[] = {{0, 0}, {100, 0}, {32767, 0}, {32768, 1}, {70000, 2}, {10000000, 9}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Rows);
        TView T;
        T.SetVisibleRows(20);
        T.FillPlain(C.Rows);
        EXPECT_EQ(T.View->VertExponent(), C.Exponent);
        // The last row's index in bar steps; max keeps an empty text at 0 instead of shifting -1.
        const int Steps = std::max(C.Rows - 1, 0) >> C.Exponent;
        EXPECT_LE(Steps, 32766);
        // The end of the bar is where the last page begins. For 100 rows that is 99 - 20 + 1 = 80;
        // for 70000 rows it is 17499 - 5 + 1 = 17495, which equals the last top row 69980 >> 2.
        // Texts shorter than the screen give 0.
        EXPECT_EQ(T.View->verticalScrollBar()->maximum(), std::max(0, Steps - (20 >> C.Exponent) + 1));
    }
}

// A plain notch is three single-row moves with a report each, so one notch up from row 1 reports
// once and stops at 0; with Ctrl it is one page and one report. Parts of a notch are collected
// until they reach 120, and a change of direction discards them: -80, 40, -80 adds up to -120 but
// must not move the view.
TEST(DiffControlScroll, WheelMovesThreeRowsOrAPagePerNotch)
{
    struct Case
    {
        const char *Name;
        int StartTop;
        std::vector<int> Deltas;
        Qt::KeyboardModifiers Mods;
        int Top;
        int Scrolls;
    } Cases[] = {
        {"one notch down", 10, {-120}, Qt::NoModifier, 13, 3},
        {"one notch up", 10, {120}, Qt::NoModifier, 7, 3},
        {"one notch up at row 1", 1, {120}, Qt::NoModifier, 0, 1},
        {"ctrl: a page down", 10, {-120}, Qt::ControlModifier, 30, 1},
        {"ctrl: a page up", 30, {120}, Qt::ControlModifier, 10, 1},
        {"two notches in one event", 10, {-240}, Qt::NoModifier, 16, 6},
        {"touchpad: parts below a notch", 10, {-40, -40}, Qt::NoModifier, 10, 0},
        {"touchpad: parts add up", 10, {-40, -40, -40}, Qt::NoModifier, 13, 3},
        {"touchpad: turning back drops the parts", 10, {-80, 40, -80}, Qt::NoModifier, 10, 0},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TView T;
        T.SetVisibleRows(20);
        T.FillPlain(100);
        T.View->SetTopVisibleLine(C.StartTop);
        T.Scrolls = 0;
        for (int D : C.Deltas)
            Wheel(T.View.get(), D, C.Mods);
        EXPECT_EQ(T.View->TopVisibleLine(), C.Top);
        EXPECT_EQ(T.Scrolls, C.Scrolls);
    }

    // The wheel over the scroll bar scrolls the same way.
    TView T;
    T.SetVisibleRows(20);
    T.FillPlain(100);
    const QPointF Pos(2, 2);
    QWheelEvent E(Pos, Pos, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Sent to the bar itself rather than the viewport; the new view stands at row 0, so one notch
    // down gives 3.
    QApplication::sendEvent(T.View->verticalScrollBar(), &E);
    EXPECT_EQ(T.View->TopVisibleLine(), 3);
}

TEST(DiffControlScroll, HorizontalOffsetClampsToTheFixedExtent)
{
    TView T;
    T.SetClient(500, 200);
    T.FillPlain(10);
    const int Ave = QFontMetrics(T.View->font()).averageCharWidth();
    ASSERT_GT(Ave, 0);
    ASSERT_EQ(T.View->AveCharWidth(), Ave);
    // The range is 256 average character widths less the client width of 500 and one more pixel.
    // With an average width of 8 that would be 2048 - 501 = 1547.
    const int Max = 256 * Ave - 500 - 1;

    // Writing the offset from code clamps without a report, while keys and bar actions report once
    // if they move. A page is the client width less one average character, so a little of the old
    // text stays in sight.
    struct Case
    {
        const char *Name;
        std::function<void(TDiffControl *)> Act;
        int Offset;
        int Scrolls;
    } Cases[] = {
        {"write far right", [](TDiffControl *V) { V->SetHorzScroll(100000); }, Max, 0},
        {"write negative", [](TDiffControl *V) { V->SetHorzScroll(-5); }, 0, 0},
        {"right key", [](TDiffControl *V) { QTest::keyClick(V, Qt::Key_Right); }, Ave, 1},
        {"left key at 0", [](TDiffControl *V) { QTest::keyClick(V, Qt::Key_Left); }, 0, 0},
        {"bar: page right",
         [](TDiffControl *V) {
             V->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
         },
         500 - Ave, 1},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // The cases share one view, unlike the vertical ones, so the offset has to be put back
        // before each; otherwise the key and page cases would start from the last result.
        T.View->SetHorzScroll(0);
        T.Scrolls = 0;
        C.Act(T.View.get());
        EXPECT_EQ(T.View->HorzScroll(), C.Offset);
        EXPECT_EQ(T.Scrolls, C.Scrolls);
        EXPECT_EQ(T.View->horizontalScrollBar()->value(), C.Offset);
    }
    // A larger font widens the extent; the offset is not touched by the change.
    T.View->SetHorzScroll(Max);
    QFont Big = T.View->font();
    // pixelSize() is -1 for a font sized in points, so the doubling relies on the view's font
    // being set in pixels.
    Big.setPixelSize(Big.pixelSize() * 2);
    T.View->setFont(Big);
    EXPECT_EQ(T.View->AveCharWidth(), QFontMetrics(Big).averageCharWidth());
    // The old maximum stays valid because the wider characters only make the range longer.
    EXPECT_EQ(T.View->HorzScroll(), Max);
    EXPECT_GT(T.View->LineHeight(), 16);
}

TEST(DiffControlScroll, MaxLineNumDigitsAndColours)
{
    struct Case
    {
        // Zero and negative maxima still take one digit, so the number column never shrinks to
        // nothing.
        int Max;
        int Digits;
    } Cases[] = {{9, 1}, {10, 2}, {0, 1}, {-5, 1}, {99, 2}, {1234, 4}, {268435455, 9}};
    for (const Case &C : Cases)
        EXPECT_EQ(TDiffControl::GetNumWidth(C.Max), C.Digits) << C.Max;

    TDiffControl View;
    // Each index gets a colour of its own, so a value stored under the wrong index would show when
    // read back.
    for (int I = 1; I <= 15; ++I)
        View.SetColor(I, QColor(I, 2 * I, 3 * I));
    // Writing outside 1..15 is ignored without an error, and the loop below checks that no valid
    // colour was overwritten. Reading outside that range throws instead.
    View.SetColor(0, Qt::red);
    View.SetColor(16, Qt::red);
    for (int I = 1; I <= 15; ++I)
        EXPECT_EQ(View.GetColor(I), QColor(I, 2 * I, 3 * I));
    for (int Bad : {0, 16, -1}) {
        try {
            View.GetColor(Bad);
            // Reached only if GetColor returned normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no error for " << Bad;
        } catch (const EDiffControlError &E) {
            EXPECT_EQ(E.message(), QStringLiteral("DiffControl: Index is out of range."));
        }
    }
}

TEST(DiffControlInput, PressTakesFocusThenReportsAndDoubleClickReportsBoth)
{
    TView T;
    T.SetVisibleRows(10);
    T.Fill({0, 1, 1, 0});
    QStringList Log;
    T.View->OnMouseDown = [&](TDiffControl *, Qt::MouseButton B, Qt::KeyboardModifiers M, int X,
                              int Y) {
        Log << QStringLiteral("down %1 %2 %3 %4").arg(int(B)).arg(int(M)).arg(X).arg(Y);
    };
    T.View->OnDblClick = [&](TDiffControl *) { Log << QStringLiteral("dbl"); };
    // hasFocus() is true only inside the active window, so the window is activated first; clearing
    // the focus afterwards means that only the press can bring it back.
    QApplication::setActiveWindow(T.View.get());
    T.View->clearFocus();
    QTest::mouseClick(T.View->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 20));
    EXPECT_TRUE(T.View->hasFocus());
    // A real double click: press and release, then the double click in place of the
    // second press.
    QTest::mouseClick(T.View->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(31, 21));
    QTest::mouseDClick(T.View->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(31, 21));
    const QString Right = QStringLiteral("down %1 %2 30 20")
                              .arg(int(Qt::RightButton))
                              .arg(int(Qt::ShiftModifier));
    const QString Left = QStringLiteral("down %1 0 31 21").arg(int(Qt::LeftButton));
    // The double click is reported first as such and then as an ordinary press at the same point,
    // so a handler for presses sees both presses of the pair.
    EXPECT_EQ(Log, (QStringList{Right, Left, QStringLiteral("dbl"), Left}));
}

TEST(DiffControlInput, DropsReachTheHandlerOnlyWhileOneIsSet)
{
    TView T;
    QMimeData Mime;
    // A web address stands between two local files, one with a space in its name: the handler must
    // get plain local paths, in their order, without the address.
    Mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                  QUrl(QStringLiteral("https://example.invalid/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"))});
    QMimeData Remote;
    Remote.setUrls({QUrl(QStringLiteral("https://example.invalid/x"))});
    const QPoint Pos(10, 10);
    // The event is delivered directly, and its accepted flag afterwards is the view's answer to
    // the drag source.
    auto Enter = [&](const QMimeData *M) {
        QDragEnterEvent E(Pos, Qt::CopyAction, M, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(T.View->viewport(), &E);
        return E.isAccepted();
    };
    auto Drop = [&](const QMimeData *M) {
        QDropEvent E(QPointF(Pos), Qt::CopyAction, M, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(T.View->viewport(), &E);
        return E.isAccepted();
    };

    EXPECT_FALSE(Enter(&Mime)) << "no handler, no drop";
    EXPECT_FALSE(Drop(&Mime));

    QStringList Got;
    bool Take = true;
    T.View->OnDropFiles = [&](TDiffControl *Sender, const QStringList &Files, bool &Handled) {
        EXPECT_EQ(Sender, T.View.get());
        // Handled arrives as false, so a handler has to set it to claim the drop.
        EXPECT_FALSE(Handled);
        Got = Files;
        Handled = Take;
    };
    EXPECT_FALSE(Enter(&Remote)) << "no local file";
    EXPECT_TRUE(Enter(&Mime));
    EXPECT_TRUE(Drop(&Mime));
    EXPECT_EQ(Got, (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c.txt")}));
    Take = false;
    EXPECT_FALSE(Drop(&Mime));
}

// A drag event as a source that prefers Proposed makes Qt send it (a file manager offering
// copy or move proposes move).
template <typename TEvent>
struct TProposedDrop : TEvent
{
    TProposedDrop(QPoint Pos, Qt::DropActions Offered, Qt::DropAction Proposed,
                  const QMimeData *Mime)
        : TEvent(Pos, Offered, Mime, Qt::LeftButton, Qt::NoModifier)
    {
        // Qt's constructor works out the proposed action itself from the offered actions and
        // modifiers, so it is overwritten afterwards. The members need this-> because the base
        // class depends on the template parameter.
        this->m_defaultAction = Proposed;
        this->m_dropAction = Proposed;
    }
};

TEST(DiffControlInput, DropsAreTakenAsCopiesOnly)
{
    // A drop only reads the file: a source that honours "move" must not be told to delete
    // or relocate it, and a source that offers no copy gets no drop.
    TView T;
    int Drops = 0;
    T.View->OnDropFiles = [&](TDiffControl *, const QStringList &, bool &Handled) {
        ++Drops;
        Handled = true;
    };
    QMimeData Mime;
    Mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    const QPoint Pos(10, 10);
    struct Case
    {
        // Offered is the set the source allows and Proposed its preference. Taken depends on
        // Offered alone: a copy must be among the actions, whatever is proposed.
        const char *Name;
        Qt::DropActions Offered;
        Qt::DropAction Proposed;
        bool Taken;
    } Cases[] = {
        {"copy or move, move proposed", Qt::CopyAction | Qt::MoveAction, Qt::MoveAction, true},
        {"copy or link, link proposed", Qt::CopyAction | Qt::LinkAction, Qt::LinkAction, true},
        {"move only", Qt::MoveAction, Qt::MoveAction, false},
        {"link only", Qt::LinkAction, Qt::LinkAction, false},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Drops = 0;
        // Enter, move and drop follow the order of a real drag, since Qt passes the later events
        // to the widget that accepted the enter. Each must give the same answer, because a source
        // may act on any of them.
        TProposedDrop<QDragEnterEvent> Enter(Pos, C.Offered, C.Proposed, &Mime);
        QApplication::sendEvent(T.View->viewport(), &Enter);
        EXPECT_EQ(Enter.isAccepted(), C.Taken);
        TProposedDrop<QDragMoveEvent> Move(Pos, C.Offered, C.Proposed, &Mime);
        QApplication::sendEvent(T.View->viewport(), &Move);
        EXPECT_EQ(Move.isAccepted(), C.Taken);
        TProposedDrop<QDropEvent> Drop(Pos, C.Offered, C.Proposed, &Mime);
        QApplication::sendEvent(T.View->viewport(), &Drop);
        EXPECT_EQ(Drop.isAccepted(), C.Taken);
        // A refused drag must not reach the handler at all, and an accepted one must reach it
        // exactly once.
        EXPECT_EQ(Drops, C.Taken ? 1 : 0);
        if (C.Taken) {
            // The source reads this action back to learn what was done with its file, so it must
            // say copy even where move or link was proposed.
            EXPECT_EQ(Enter.dropAction(), Qt::CopyAction);
            EXPECT_EQ(Move.dropAction(), Qt::CopyAction);
            EXPECT_EQ(Drop.dropAction(), Qt::CopyAction);
        }
    }
}

} // namespace
