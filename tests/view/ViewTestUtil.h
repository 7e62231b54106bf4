// Shared set-up of the view tests: a shown view (so resizes and focus act at once) with a
// font of a known row pitch and a client area of an exact size.
#pragma once

#include "DiffControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

namespace viewtest {

// A DejaVu Sans Mono size whose row pitch (height plus leading) is Pitch pixels.
inline QFont FontWithPitch(int Pitch)
{
    for (int Px = 6; Px < 40; ++Px) {
        QFont F(QStringLiteral("DejaVu Sans Mono"));
        F.setPixelSize(Px);
        const QFontMetrics M(F);
        if (M.height() + std::max(0, M.leading()) == Pitch)
            return F;
    }
    ADD_FAILURE() << "no font size with pitch " << Pitch;
    return QFont();
}

struct TView
{
    std::unique_ptr<TDiffControl> View = std::make_unique<TDiffControl>();
    int Scrolls = 0;

    explicit TView(int Pitch = 16)
    {
        View->setFont(FontWithPitch(Pitch));
        QPalette Pal = View->palette();
        Pal.setColor(QPalette::Text, Qt::black);
        View->setPalette(Pal);
        View->OnScroll = [this](TDiffControl *) { ++Scrolls; };
        View->show();
    }

    // Sizes the whole control so that its client area (viewport) is W x H.
    void SetClient(int W, int H)
    {
        const QSize Extra = View->size() - View->viewport()->size();
        View->resize(QSize(W, H) + Extra);
        EXPECT_EQ(View->viewport()->size(), QSize(W, H));
    }
    // Client height holding exactly Rows whole rows (plus a part row).
    void SetVisibleRows(int Rows, int W = 400)
    {
        SetClient(W, Rows * View->LineHeight() + View->LineHeight() / 2);
        EXPECT_EQ(View->VisibleLines(), Rows);
    }
    // Rows with the given colour indexes, numbered 1.. and texts "row N".
    void Fill(const std::vector<int> &Colours)
    {
        TDiffLinesUpdate Bracket(View->Lines());
        View->Lines().Clear();
        for (size_t I = 0; I < Colours.size(); ++I)
            View->Lines().AddLineInfo(QStringLiteral("row %1").arg(I), quint32(I + 1),
                                      quint32(Colours[I]));
    }
    void FillPlain(int Rows)
    {
        QStringList Texts;
        Texts.reserve(Rows);
        for (int I = 0; I < Rows; ++I)
            Texts.append(QString());
        View->Lines().Assign(Texts);
    }
    void Focus()
    {
        QApplication::setActiveWindow(View.get());
        View->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(View->hasFocus());
    }
    QImage Render() const { return View->viewport()->grab().toImage(); }
};

inline QColor Pixel(const QImage &Img, int X, int Y)
{
    return QColor(Img.pixel(X, Y));
}

inline bool IsInk(QRgb C)
{
    return qGray(C) < 110;
}

} // namespace viewtest
