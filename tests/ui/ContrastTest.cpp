// Readable on any desktop: the window under a light palette, a dark one and a light one
// whose text alone was made light, every kind of row, gutter, mark and message read back
// as painted, its ink against what lies under it.
#include "Contrast.h"
#include "WaitFor.h"
#include "FindBar.h"
#include "GotoLineDialog.h"
#include "MergeFixture.h"
#include "ThreeWayRows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

namespace
{

struct TScheme {
    const char *Name;
    QPalette (*Make)();
};

void PrintTo(const TScheme &S, std::ostream *Os)
{
    *Os << S.Name;
}

QPalette Light()
{
    static std::unique_ptr<QStyle> Fusion(QStyleFactory::create("Fusion"));
    return Fusion->standardPalette();
}

// The colours of qt6ct's "darker" scheme (/usr/share/qt6ct/colors/darker.conf).
QPalette Dark()
{
    QPalette P;
    const QColor White(0xFF, 0xFF, 0xFF);
    P.setColor(QPalette::WindowText, White);
    P.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    P.setColor(QPalette::Light, QColor(0x97, 0x97, 0x97));
    P.setColor(QPalette::Midlight, QColor(0x5E, 0x5C, 0x5B));
    P.setColor(QPalette::Dark, QColor(0x30, 0x2F, 0x2E));
    P.setColor(QPalette::Mid, QColor(0x4A, 0x49, 0x47));
    P.setColor(QPalette::Text, White);
    P.setColor(QPalette::BrightText, White);
    P.setColor(QPalette::ButtonText, White);
    P.setColor(QPalette::Base, QColor(0x3D, 0x3D, 0x3D));
    P.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    P.setColor(QPalette::Shadow, QColor(0xE7, 0xE4, 0xE0));
    P.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8A));
    P.setColor(QPalette::HighlightedText, QColor(0xF9, 0xF9, 0xF9));
    P.setColor(QPalette::AlternateBase, QColor(0x5C, 0x5B, 0x5A));
    P.setColor(QPalette::ToolTipBase, QColor(0x3F, 0x3F, 0x36));
    P.setColor(QPalette::ToolTipText, White);
    return P;
}

// A style sheet that lightens only the text: the panes stay white.
QPalette LightTextOnly()
{
    QPalette P = Light();
    for (QPalette::ColorRole R : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        P.setColor(R, QColor(0xE0, 0xE0, 0xE0));
    return P;
}

const TScheme Schemes[] = {{"light", Light}, {"dark", Dark}, {"lighttext", LightTextOnly}};

// What Area shows: the colour most of its pixels have, and of the others the one that
// stands furthest from it, as text does.
struct TInk {
    QColor Back;
    QColor Ink;
    double Contrast() const { return ContrastRatio(Back, Ink); }
};

TInk InkIn(const QImage &Img, const QRect &Area)
{
    QHash<QRgb, int> Count;
    const QRect R = Area & Img.rect();
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            ++Count[Img.pixel(X, Y) & 0xFFFFFF];
    TInk Ink;
    int Most = 0;
    for (auto It = Count.cbegin(); It != Count.cend(); ++It)
        if (It.value() > Most) {
            Most = It.value();
            Ink.Back = QColor(It.key());
        }
    Ink.Ink = Ink.Back;
    for (auto It = Count.cbegin(); It != Count.cend(); ++It)
        if (It.value() >= 2 && ContrastRatio(Ink.Back, QColor(It.key())) > Ink.Contrast())
            Ink.Ink = QColor(It.key());
    return Ink;
}

std::string Describe(const TInk &I)
{
    return QStringLiteral("ink %1 on %2: %3:1")
        .arg(I.Ink.name(), I.Back.name())
        .arg(I.Contrast(), 0, 'f', 2)
        .toStdString();
}

} // namespace

class Contrast : public MergeTest, public ::testing::WithParamInterface<TScheme>
{
protected:
    void SetUp() override
    {
        saved = QApplication::palette();
        QApplication::setPalette(GetParam().Make());
        MergeTest::SetUp();
        for (TDiffControl *V : Views()) {
            // Unsmoothed glyphs: every ink pixel has the pen's colour.
            QFont F = V->font();
            F.setStyleStrategy(QFont::NoAntialias);
            V->setFont(F);
        }
    }
    void TearDown() override
    {
        MergeTest::TearDown();
        QApplication::setPalette(saved);
    }
    std::vector<TDiffControl *> Views()
    {
        return {form->DiffControl1, form->DiffControl2, form->DiffControlMerge};
    }
    // The cells of characters From .. To-1 of a row as drawn.
    static QRect Cells(TDiffControl *V, int Row, int From, int To)
    {
        std::vector<int> Offsets;
        EXPECT_TRUE(V->GetCharOffsets(V->Lines().Strings(Row), Offsets));
        const int Left = V->Geometry().TextLeft();
        return QRect(Left + Offsets[size_t(From)], V->Geometry().RowTop(Row),
                     Offsets[size_t(To)] - Offsets[size_t(From)], V->LineHeight());
    }
    // Every row of the view that has text and a number: its first characters and its number
    // read on what they are painted on.
    void ExpectRowsRead(TDiffControl *V, const char *Name)
    {
        const QImage Img = V->viewport()->grab().toImage();
        for (int Row = 0; Row < V->Lines().Count(); ++Row) {
            const QString Text = V->Lines().Strings(Row);
            if (Text.size() < 4)
                continue;
            const int Kind = V->Lines().ColorIndex(Row);
            const TInk Text4 = InkIn(Img, Cells(V, Row, 0, 4));
            EXPECT_GE(Text4.Contrast(), csTextContrast)
                << Name << " row " << Row << " colour " << Kind << ": " << Describe(Text4);
            const TInk Number = InkIn(Img, V->Geometry().NumberCell(Row).adjusted(0, 0, 0, -1));
            EXPECT_GE(Number.Contrast(), csTextContrast)
                << Name << " number of row " << Row << ": " << Describe(Number);
            ++checked[Kind];
        }
    }
    // The ink of a mark over characters From .. To-1 of Row, and how far the mark stands
    // from the row's own colour.
    void ExpectMarkReads(TDiffControl *V, int Row, int From, int To, const char *Name)
    {
        const QImage Img = V->viewport()->grab().toImage();
        const TInk Mark = InkIn(Img, Cells(V, Row, From, To));
        const QColor Band = InkIn(Img, Cells(V, Row, 0, 4)).Back;
        EXPECT_GE(Mark.Contrast(), csTextContrast) << Name << ": " << Describe(Mark);
        EXPECT_TRUE(StandsApart(Mark.Back, Band))
            << Name << ": mark " << Mark.Back.name().toStdString() << " on row "
            << Band.name().toStdString();
    }
    int RowOf(TDiffControl *V, int Kind)
    {
        for (int Row = 0; Row < V->Lines().Count(); ++Row)
            if (V->Lines().ColorIndex(Row) == Kind && V->Lines().LineNum(Row) != 0)
                return Row;
        ADD_FAILURE() << "no row of colour " << Kind;
        return 0;
    }
    void Find(TDiffControl *V, const QString &Text)
    {
        TFindOptions O;
        O.Text = Text;
        V->SetFindPattern(std::make_shared<TFindPattern>(O));
    }
    QPalette saved;
    std::map<int, int> checked; // rows read, by colour index
};

TEST_P(Contrast, RowsGutterAndMarksOfATwoWayCompare)
{
    ASSERT_TRUE(Run(A().actWithinLines));
    Compare("same mark\nmodified alpha mark\ngone line mark\nsame end\n",
            "same mark\nmodified omega mark\nsame end\nnew line mark\n");
    Merge(A().actMergeFromFile1);
    for (TDiffControl *V : Views())
        ExpectRowsRead(V, V->objectName().toUtf8().constData());
    for (int Kind : {0, 1, 2, 3})
        EXPECT_GT(checked[Kind], 0) << "rows of colour " << Kind;

    // Within the modified row: "alph" against "omeg".
    TDiffControl *Left = View(1);
    const int Modified = RowOf(Left, 2);
    ExpectMarkReads(Left, Modified, 9, 13, "changed characters");

    // Find marks on each kind of row, and the current match on the modified one.
    for (TDiffControl *V : {View(1), View(2)})
        Find(V, "mark");
    for (TDiffControl *V : {View(1), View(2)})
        for (int Kind : {0, 1, 2, 3}) {
            if (V == View(1) && Kind == 1)
                continue;
            if (V == View(2) && Kind == 3)
                continue;
            const int Row = RowOf(V, Kind);
            const int At = int(V->Lines().Strings(Row).indexOf("mark"));
            ExpectMarkReads(V, Row, At, At + 4,
                            QStringLiteral("match on colour %1").arg(Kind).toUtf8().constData());
        }
    const int At = int(Left->Lines().Strings(Modified).indexOf("mark"));
    Left->SetCurrentMatch(Modified, At, 4);
    ExpectMarkReads(Left, Modified, At + 1, At + 3, "current match on the modified row");

    // The legend's letters on the line colours.
    const QImage Bar = form->StatusBar1->grab().toImage();
    for (int K = 0; K < form->StatusBar1->LegendCount(); ++K) {
        const TInk Letter = InkIn(Bar, QRect(K * TLxStatusBar::LegendWidth + 1, 1,
                                             TLxStatusBar::LegendWidth - 2, Bar.height() - 2));
        EXPECT_GE(Letter.Contrast(), csTextContrast) << "legend " << K << ": " << Describe(Letter);
    }

    // Selected rows keep their text readable.
    Left->setFocus();
    Left->SetCaret(0, 0);
    Left->SetCaret(Left->Lines().Count() - 1, 0, true);
    ExpectRowsRead(Left, "selected");
}

TEST_P(Contrast, RowsAndMarksOfAThreeWayMerge)
{
    // Unchanged lines apart, so that each change is a block of its own.
    const QString Base = WriteFile(
        "base.txt", "keep\nlocal one\nk1\nk2\nremote one\nk3\nk4\nboth one\nk5\nk6\nthe fight\n");
    const QString Local =
        WriteFile("local.txt",
                  "keep\nlocal two\nk1\nk2\nremote one\nk3\nk4\nboth two\nk5\nk6\nthe fight L\n");
    const QString Remote =
        WriteFile("remote.txt",
                  "keep\nlocal one\nk1\nk2\nremote two\nk3\nk4\nboth two\nk5\nk6\nthe fight R\n");
    form->StartThreeWay(MergeThreeFiles(Base, Local, Remote), {Local, Remote}, QString());
    ASSERT_TRUE(form->IsMerging());
    for (TDiffControl *V : Views())
        ExpectRowsRead(V, V->objectName().toUtf8().constData());
    for (int Kind : {csThreeWayLocal, csThreeWayRemote, csThreeWayBoth, csThreeWayConflict})
        EXPECT_GT(checked[Kind], 0) << "rows of colour " << Kind;

    TDiffControl *Left = View(1);
    const int Conflict = RowOf(Left, csThreeWayConflict);
    Find(Left, "fight");
    ExpectMarkReads(Left, Conflict, 4, 9, "match on a conflict");
    Left->SetCurrentMatch(Conflict, 4, 5);
    ExpectMarkReads(Left, Conflict, 5, 8, "current match on a conflict");
}

TEST_P(Contrast, ErrorMessagesReadOnTheWindow)
{
    Paste(1, "fo(o\nfoo");
    form->DiffControl1->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    TFindBar &Bar = *form->FindBar;
    QTest::mouseClick(Bar.cbRegex, Qt::LeftButton);
    Bar.edText->setFocus();
    QTest::keyClicks(Bar.edText, "fo(o");
    ASSERT_TRUE(WaitFor([&] { return !Bar.Busy(); }));
    ASSERT_FALSE(Bar.MessageText().isEmpty());
    QLabel *Message = Bar.lblMessage;
    ASSERT_NE(Message, nullptr);
    const TInk Find = InkIn(Message->grab().toImage(), Message->rect());
    EXPECT_GE(Find.Contrast(), csTextContrast) << "find bar: " << Describe(Find);
    EXPECT_GT(Find.Ink.red(), Find.Ink.green() + 40) << "still red: " << Describe(Find);

    TGotoLineDialog Dialog(form.get(), 3);
    Dialog.show();
    Dialog.edLine->setText("9");
    QTest::mouseClick(Dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(Dialog.lblError->isVisible());
    const TInk Goto = InkIn(Dialog.lblError->grab().toImage(), Dialog.lblError->rect());
    EXPECT_GE(Goto.Contrast(), csTextContrast) << "Go to Line: " << Describe(Goto);

    // The caption's note of how the text was read, dimmer than the name yet readable.
    TCaptionBar *Caption = form->pnlCaptionLeft;
    Caption->SetCaption(QString());
    Caption->SetFormatText("UTF-8, LF");
    const QImage Img = Caption->grab().toImage();
    const TInk Note = InkIn(Img, QRect(4, 4, Caption->btnPaste->x() - 8, Caption->height() - 8));
    EXPECT_GE(Note.Contrast(), csTextContrast) << "caption note: " << Describe(Note);
}

INSTANTIATE_TEST_SUITE_P(Palettes, Contrast, ::testing::ValuesIn(Schemes),
                         [](const ::testing::TestParamInfo<TScheme> &I) {
                             return std::string(I.param.Name);
                         });
