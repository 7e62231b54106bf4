#include "LxCommonGui.h"
#include "LxErrorDlg.h"
#include "LxScriptedDialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(ErrorDlg, ShowsTheErrorBoxTitledErrorUnlessGivenACaption)
{
    TLxScriptedDialogs dialogs;
    ErrorDlg("Cannot open the file.", QString());
    ErrorDlg("Other", "Dravlin");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].text, "Cannot open the file.");
    EXPECT_EQ(dialogs.boxes[0].icon, ILxDialogs::BoxIcon::Error);
    EXPECT_EQ(dialogs.boxes[1].title, "Dravlin");
}

TEST(ScriptedDialogs, AnswersInOrderThenCancels)
{
    TLxScriptedDialogs dialogs;
    dialogs.openAnswers = {"/tmp/a", "/tmp/b"};
    dialogs.colorAnswers.push_back(QColor(Qt::red));
    ILxDialogs &d = LxDialogs();
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/home", "*"), "/tmp/a");
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/x", "*"), "/tmp/b");
    EXPECT_EQ(d.getOpenFileName(nullptr, "Open", "/y", "*"), "");
    ASSERT_EQ(dialogs.openAsks.size(), 3u);
    EXPECT_EQ(dialogs.openAsks[1].initialPath, "/x");
    QColor c(Qt::blue);
    EXPECT_TRUE(d.getColor(nullptr, c));
    EXPECT_EQ(c, QColor(Qt::red));
    EXPECT_FALSE(d.getColor(nullptr, c));
    EXPECT_EQ(c, QColor(Qt::red));
    QFont f;
    EXPECT_FALSE(d.getFont(nullptr, f));
    EXPECT_EQ(dialogs.fontAsks.size(), 1u);
}

TEST(ColorToQColor, RgbSystemAndMarkers)
{
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 11, 12));
    const struct {
        TLxColor color;
        QColor expected;
    } cases[] = {
        {clRed, QColor(255, 0, 0)},
        {0x000FD70F, QColor(15, 215, 15)},
        {0x00CF98FF, QColor(255, 152, 207)},
        {clWindow, QColor(1, 2, 3)},
        {clBtnFace, QColor(4, 5, 6)},
        {clWindowText, QColor(7, 8, 9)},
        {clHighlight, QColor(10, 11, 12)},
        {clNone, QColor(Qt::transparent)},
        {LxSysColor(200), QColor(Qt::black)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ColorToString(c.color).toStdString());
        EXPECT_EQ(LxColorToQColor(c.color, pal), c.expected);
    }
    EXPECT_FALSE(LxColorToQColor(clDefault, pal).isValid());
    EXPECT_EQ(LxQColorToColor(QColor(255, 152, 207)), 0x00CF98FFu);
}

TEST(FontToQFont, StylesSizeAndFaceBothWays)
{
    TLxFont f;
    f.Name = "DejaVu Sans Mono";
    f.Size = 11;
    f.Style = fsBold | fsUnderline;
    f.Pitch = fpFixed;
    const QFont q = LxFontToQFont(f);
    EXPECT_EQ(q.family(), "DejaVu Sans Mono");
    EXPECT_EQ(q.pointSize(), 11);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.fixedPitch());
    EXPECT_EQ(LxFontFromQFont(q), f);

    f.Size = 100000; // a damaged setting
    EXPECT_EQ(LxFontToQFont(f).pointSize(), 400);
    EXPECT_EQ(LxDefaultGuiFont().Name, QApplication::font().family());
}
