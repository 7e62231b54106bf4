// Which part of a row is laid out: with a measure of known character widths, so that the
// cases can be computed by hand. A zero-width space and a combining accent take no room,
// 'W' is twice as wide as the average, every other character is average (5 pixels).
#include "DiffRowLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr int csAve = 5;
constexpr QChar csZeroWidth(0x200B);
constexpr QChar csAccent(0x0301);

struct TFakeMeasure
{
    qsizetype Measured = 0; // characters laid out, all calls together

    TMeasure Fn()
    {
        return [this](const QString &Text, qsizetype Start, qsizetype Length) {
            Measured += Length;
            qint64 Width = 0;
            for (qsizetype I = Start; I < Start + Length; ++I)
                Width += Text[I] == csZeroWidth || Text[I] == csAccent ? 0
                         : Text[I] == u'W'                          ? 2 * csAve
                                                                    : csAve;
            return Width;
        };
    }
};

} // namespace

TEST(DiffRowLayout, ShortRowsNearTheirStartAreDrawnWholeUnmeasured)
{
    TFakeMeasure M;
    const TRowLayout L = LayoutRow(QString(800, u'x'), -4, 400, csAve, M.Fn());
    EXPECT_EQ(L.PrefixLength, 800);
    EXPECT_EQ(L.PrefixWidth, -1);
    EXPECT_EQ(L.SegmentLength, 0);
    EXPECT_EQ(M.Measured, 0);

    // Far to the right a short row is measured, so it is never drawn far off the view.
    const TRowLayout Far = LayoutRow(QString(800, u'x'), csNearOffset + 1, csNearOffset + 400,
                                     csAve, M.Fn());
    EXPECT_EQ(Far.PrefixWidth, 800 * csAve);
    EXPECT_EQ(Far.SegmentLength, 0);
}

TEST(DiffRowLayout, WhatShowsIsLaidOutWhateverTheCharacterWidths)
{
    const QString Tail = QStringLiteral("HIDDEN TEXT HERE");
    struct Case
    {
        const char *Name;
        QString Text;
        qint64 Left;
        qsizetype SegmentStart; // -1: no segment
        qint64 SegmentX;
    } Cases[] = {
        // 10000 zero-width spaces: the exact prefix is 4096 of them, 0 pixels wide; the
        // rest is passed over, into the tail, and the segment is the visible text.
        {"zero-width start", QString(10000, csZeroWidth) + Tail, -4, 10000, 0},
        {"a long zero-width start", QString(300000, csZeroWidth) + Tail, -4, 300000, 0},
        // Scrolled into such a run, the text stands at the left edge.
        {"offset inside a zero-width run", QString(300000, csZeroWidth) + Tail, 1000, 300000,
         1000},
        // Average characters: the prefix passes the right edge, nothing more is needed.
        {"plain long row", QString(5000, u'x'), -4, -1, 0},
        // Scrolled past the prefix: one average width per character from its end.
        {"offset beyond the prefix", QString(10000, u'x'), 4096 * csAve + 1000,
         4096 + 1000 / csAve, 4096 * csAve + 1000},
        // Wide characters in the prefix push everything after it to the right.
        {"wide prefix", QString(4096, u'W') + QString(6000, u'x'), 2 * 4096 * csAve + 50,
         4096 + 10, 2 * 4096 * csAve + 50},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFakeMeasure M;
        const qint64 Right = C.Left + 400;
        const TRowLayout L = LayoutRow(C.Text, C.Left, Right, csAve, M.Fn());
        if (C.SegmentStart < 0) {
            EXPECT_EQ(L.SegmentLength, 0);
            EXPECT_GE(L.PrefixWidth, Right);
            continue;
        }
        EXPECT_EQ(L.PrefixLength, csExactChars);
        EXPECT_EQ(L.SegmentStart, C.SegmentStart);
        EXPECT_EQ(L.SegmentX, C.SegmentX);
        EXPECT_LE(L.SegmentX, std::max(C.Left, L.PrefixWidth));
        // The segment reaches the right edge, or the end of the text.
        EXPECT_TRUE(L.SegmentX + L.SegmentWidth >= Right ||
                    L.SegmentStart + L.SegmentLength == C.Text.size());
    }
}

TEST(DiffRowLayout, OnlyAStartOfAHugeRowIsLaidOut)
{
    const QString Huge(5'000'000, u'x');
    // Accents are not passed over like format characters: the searches' limits hold.
    const QString HugeZeroWidth(5'000'000, csAccent);
    for (const QString *Text : {&Huge, &HugeZeroWidth}) {
        for (qint64 Left : {qint64(-4), qint64(10'000'000)}) {
            SCOPED_TRACE(testing::Message() << (Text == &Huge ? "average" : "zero-width")
                                            << " characters from " << Left);
            TFakeMeasure M;
            const TRowLayout L = LayoutRow(*Text, Left, Left + 1000, csAve, M.Fn());
            // The doubling searches lay out a few times the two limits, whatever the length.
            EXPECT_LE(M.Measured, 3 * (csExactChars + csSegmentChars));
            if (Left > 0 && Text == &Huge) {
                EXPECT_EQ(L.SegmentStart, csExactChars + (Left - csExactChars * csAve) / csAve);
            }
        }
    }
}

TEST(DiffRowLayout, SurrogatePairsAreNeverCut)
{
    // 4095 average characters, then pairs: the prefix would end between the halves.
    const QString Pair = QString::fromUcs4(U"\U0001F600");
    const QString Text = QString(4095, u'x') + Pair.repeated(3000);
    TFakeMeasure M;
    const TRowLayout L = LayoutRow(Text, 4096 * csAve + 100, 4096 * csAve + 600, csAve, M.Fn());
    EXPECT_EQ(L.PrefixLength, 4096 + 1);
    EXPECT_FALSE(Text[L.SegmentStart].isLowSurrogate());
    EXPECT_FALSE(Text[L.SegmentStart + L.SegmentLength - 1].isHighSurrogate());
}

// The last characters stand exactly where the text engine puts them, one average width
// per character after the prefix: the row ends where its tail does, and what is shown near
// the end is the tail itself, however wide its characters.
TEST(DiffRowLayout, TheTailStandsExactlyAndEndsTheRow)
{
    // 10000 average characters, then 5000 twice as wide: the tail is 4096 of the wide ones.
    const QString Text = QString(10000, u'x') + QString(5000, u'W');
    const qsizetype T = Text.size() - csExactChars;
    const qint64 TailX = 4096 * csAve + (T - 4096) * csAve;
    const qint64 End = TailX + 4096 * 2 * csAve;
    TFakeMeasure M;
    EXPECT_EQ(RowEnd(Text, csAve, M.Fn()), End);
    EXPECT_EQ(CaretX(Text, T, csAve, M.Fn()), TailX);
    EXPECT_EQ(CaretX(Text, T + 10, csAve, M.Fn()), TailX + 10 * 2 * csAve);
    EXPECT_EQ(CaretX(Text, 5000, csAve, M.Fn()), 5000 * csAve);
    EXPECT_EQ(CaretX(Text, 100, csAve, M.Fn()), 100 * csAve);

    // At the end: the tail, no segment.
    TRowLayout L = LayoutRow(Text, End - 400, End, csAve, M.Fn());
    EXPECT_EQ(L.TailStart, T);
    EXPECT_EQ(L.TailLength, csExactChars);
    EXPECT_EQ(L.TailX, TailX);
    EXPECT_EQ(L.TailWidth, End - TailX);
    EXPECT_EQ(L.SegmentLength, 0);

    // Across the tail's start: a segment up to it, then the tail.
    L = LayoutRow(Text, TailX - 100, TailX + 300, csAve, M.Fn());
    EXPECT_EQ(L.SegmentX, TailX - 100);
    EXPECT_EQ(L.SegmentStart + L.SegmentLength, T);
    EXPECT_EQ(L.TailWidth, End - TailX);

    // Before it, the tail is not laid out.
    L = LayoutRow(Text, 30000, 30400, csAve, M.Fn());
    EXPECT_EQ(L.TailWidth, -1);
    EXPECT_GT(L.SegmentLength, 0);

    // Up to twice the prefix, the tail follows it directly: the whole row is exact.
    const QString Wide(6000, u'W');
    EXPECT_EQ(RowEnd(Wide, csAve, M.Fn()), 6000 * 2 * csAve);
    L = LayoutRow(Wide, 50000, 50400, csAve, M.Fn());
    EXPECT_EQ(L.TailStart, 4096);
    EXPECT_EQ(L.TailX, 4096 * 2 * csAve);
    EXPECT_EQ(L.SegmentLength, 0);
    EXPECT_EQ(RowEnd(QString(3000, u'W'), csAve, M.Fn()), 3000 * 2 * csAve);
}
