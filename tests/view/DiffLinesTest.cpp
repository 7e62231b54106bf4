// Row list: packing of colour and number, range errors, copy semantics, shared texts and
// the update bracket's notifications.
#include "DiffLines.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString csRangeMessage = QStringLiteral("DiffControl: Index is out of range.");

template <typename F>
QString ErrorOf(F &&Call)
{
    try {
        Call();
    } catch (const EDiffControlError &E) {
        return E.message();
    } catch (const ELxError &E) {
        return QStringLiteral("other: ") + E.message();
    }
    return QString();
}

TEST(DiffLines, PacksColourAndNumberIndependently)
{
    struct Case
    {
        const char *Name;
        quint32 LineNum;
        quint32 ClrIndex;
        quint32 Word;
    } Cases[] = {
        {"filler", 0, 1, 0x10000000u},
        {"deleted line 5", 5, 3, 0x30000005u},
        {"both at their limits", 268435455u, 15, 0xFFFFFFFFu},
        {"unchanged", 42, 0, 42u},
    };
    TDiffLines L;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Row = L.AddLineInfo(QString(), C.LineNum, C.ClrIndex);
        EXPECT_EQ(Row, L.Count() - 1);
        EXPECT_EQ(L.Word(Row), C.Word);
        EXPECT_EQ(L.GetClrIndex(Row), int(C.ClrIndex));
        EXPECT_EQ(L.GetLineNum(Row), int(C.LineNum));
    }

    const int Row = L.AddLineInfo(QStringLiteral("x"), 5, 3);
    L.SetLineNum(Row, 7);
    EXPECT_EQ(L.ColorIndex(Row), 3);
    L.SetClrIndex(Row, 2);
    EXPECT_EQ(L.LineNum(Row), 7);
    EXPECT_EQ(L.ColorIndex(Row), 2);
    L.SetString(Row, QStringLiteral("y"));
    EXPECT_EQ(L.Word(Row), 0x20000007u);
}

TEST(DiffLines, RangeErrorsLeaveTheListAlone)
{
    TDiffLines L;
    L.AddLineInfo(QStringLiteral("a"), 1, 0);
    L.AddLineInfo(QStringLiteral("b"), 2, 2);
    const quint32 Before = L.Word(1);

    struct Case
    {
        const char *Name;
        std::function<void()> Call;
    } Cases[] = {
        {"ColorIndex at Count", [&] { L.GetClrIndex(2); }},
        {"LineNum at -1", [&] { L.GetLineNum(-1); }},
        {"SetClrIndex at Count", [&] { L.SetClrIndex(2, 1); }},
        {"SetLineNum at -1", [&] { L.SetLineNum(-1, 1); }},
        {"AddLineInfo colour 16", [&] { L.AddLineInfo(QStringLiteral("c"), 3, 16); }},
        {"InsertLineInfo colour 16", [&] { L.InsertLineInfo(0, QStringLiteral("c"), 3, 16); }},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(ErrorOf(C.Call), csRangeMessage);
        EXPECT_EQ(L.Count(), 2);
        EXPECT_EQ(L.Word(1), Before);
    }
    // The plain list operations fail with the list's own error, also without change.
    EXPECT_THROW(L.InsertLineInfo(3, QString(), 0, 0), EDiffListError);
    EXPECT_THROW(L.InsertLineInfo(-1, QString(), 0, 0), EDiffListError);
    EXPECT_THROW(L.Delete(2), EDiffListError);
    EXPECT_THROW(L.Strings(-1), EDiffListError);
    EXPECT_THROW(L.SetString(2, QString()), EDiffListError);
    EXPECT_EQ(L.Count(), 2);
}

TEST(DiffLines, InsertDeleteAndCopyKeepWordsWithTheirRows)
{
    TDiffLines L;
    L.AddLineInfo(QStringLiteral("a"), 1, 0);
    L.AddLineInfo(QStringLiteral("b"), 2, 2);
    L.InsertLineInfo(0, QStringLiteral("first"), 9, 3);
    L.InsertLineInfo(L.Count(), QStringLiteral("last"), 0, 1);
    ASSERT_EQ(L.Count(), 4);
    EXPECT_EQ(L.Texts(), (QStringList{"first", "a", "b", "last"}));
    EXPECT_EQ(L.Word(0), 0x30000009u);
    EXPECT_EQ(L.Word(2), 0x20000002u);
    EXPECT_EQ(L.Word(3), 0x10000000u);

    L.Delete(1);
    EXPECT_EQ(L.Texts(), (QStringList{"first", "b", "last"}));
    EXPECT_EQ(L.Word(1), 0x20000002u);

    TDiffLines Copy;
    Copy.AddLineInfo(QStringLiteral("old"), 1, 1);
    Copy.Assign(L);
    EXPECT_EQ(Copy.Texts(), L.Texts());
    for (int I = 0; I < L.Count(); ++I)
        EXPECT_EQ(Copy.Word(I), L.Word(I)) << I;

    // A plain line list contributes colour 0 and number 0 on every row.
    Copy.Assign(QStringList{"p", "q"});
    ASSERT_EQ(Copy.Count(), 2);
    EXPECT_EQ(Copy.Word(0), 0u);
    EXPECT_EQ(Copy.Word(1), 0u);

    Copy.Clear();
    EXPECT_EQ(Copy.Count(), 0);
}

// Rows view the characters of the line store they come from, and keep that store alive:
// a million rows of a side cost no copy of a line.
TEST(DiffLines, RowsShareTheCharactersOfTheirStore)
{
    TDiffLines L, Other;
    {
        const TLineStore Store(QStringList{"plain", QString::fromUtf8("wide \xE2\x82\xAC")});
        L.Assign(Store);
        L.AddLineInfo(Store, 1, 2, 1);
        for (int Row : {0, 1})
            EXPECT_EQ(L.Text(Row).Data(), Store.Line(Row).Data());
        EXPECT_EQ(L.Text(2).Data(), Store.Line(1).Data());
        // As strings, rows hand out the same characters at every call: a UTF-16 line's own
        // in the store, a Latin-1 line's widened once.
        EXPECT_EQ(static_cast<const void *>(L.Strings(1).constData()), Store.Line(1).Data());
        EXPECT_EQ(L.Strings(0).constData(), L.Strings(0).constData());
        EXPECT_EQ(L.Strings(0), "plain");
        Other.Assign(L);
        Other.AddLineInfo("own", 9, 2);
        Other.SetText(3, L, 0); // a row of a store is shared, not copied
        EXPECT_EQ(Other.Text(3).Data(), Store.Line(0).Data());
    } // the store's last handle is gone; the rows hold it
    EXPECT_EQ(L.Texts(), (QStringList{"plain", QString::fromUtf8("wide \xE2\x82\xAC"),
                                      QString::fromUtf8("wide \xE2\x82\xAC")}));
    EXPECT_EQ(Other.Texts(), L.Texts() + QStringList{"plain"});
    EXPECT_EQ(Other.LineNum(3), 9);

    // A text given as a string is the list's own: changing the string later changes nothing.
    QString Edited = QStringLiteral("edited");
    Other.SetString(0, Edited);
    Edited[0] = u'E';
    L.Clear();
    EXPECT_EQ(Other.Strings(0), "edited");
    EXPECT_EQ(Other.Strings(3), "plain");
}

TEST(DiffLines, BlocksOfRowsShareTheirCharactersAndOutliveTheirSource)
{
    TDiffLines Target;
    Target.AddLineInfo(QStringLiteral("t0"), 1, 2);
    Target.AddLineInfo(QStringLiteral("t1"), 2, 2);
    Target.AddLineInfo(QStringLiteral("t2"), 3, 0);
    int Changes = 0;
    Target.OnChange = [&] { ++Changes; };
    const void *StoreLine = nullptr;
    {
        const TLineStore Store(QStringList{"s0", "s1"});
        TDiffLines Source;
        Source.AddLineInfo(Store, 0, 7, 3);
        Source.AddLineInfo(QStringLiteral("own"), 8, 3); // a string the source owns
        StoreLine = Store.Line(0).Data();
        Target.SetRows(0, Source, 0, 2, false);
    } // store and source are gone; the rows hold what they need
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Target.Text(0).Data(), StoreLine);
    EXPECT_EQ(Target.Texts(), (QStringList{"s0", "own", "t2"}));
    // Without words each row keeps its colour and takes the number.
    EXPECT_EQ(Target.Word(0), 0x20000007u);
    EXPECT_EQ(Target.Word(1), 0x20000008u);

    const TDiffLines Slice = Target.Rows(1, 2);
    Target.Clear();
    EXPECT_EQ(Slice.Texts(), (QStringList{"own", "t2"}));
    TDiffLines Back;
    Back.AddLineInfo(QStringLiteral("x"), 1, 1);
    Back.AddLineInfo(QStringLiteral("y"), 2, 1);
    Back.SetRows(0, Slice, 0, 2, true);
    EXPECT_EQ(Back.Texts(), (QStringList{"own", "t2"}));
    EXPECT_EQ(Back.Word(0), 0x20000008u);
    EXPECT_EQ(Back.Word(1), 3u);
    // Ranges are checked before anything changes.
    EXPECT_THROW(Back.SetRows(1, Slice, 0, 2, true), EDiffListError);
    EXPECT_THROW(Back.SetRows(0, Slice, 1, 2, true), EDiffListError);
    EXPECT_THROW(Slice.Rows(1, 2), EDiffListError);
    EXPECT_EQ(Back.Texts(), (QStringList{"own", "t2"}));
}

// The longest row is known without a search until the row known to be it goes: each way a
// row can go, then a row as long as the longest (which is known to be one again).
TEST(DiffLines, TheLongestRowIsKnownUntilItGoes)
{
    const std::function<void(TDiffLines &)> goes[] = {
        [](TDiffLines &L) { L.Delete(1); },
        [](TDiffLines &L) { L.SetString(1, QStringLiteral("b")); },
        [](TDiffLines &L) { L.ReplaceRows(0, 3, TDiffLines(), 0, 0); },
        [](TDiffLines &L) {
            TDiffLines Other;
            Other.Add(QStringLiteral("c"));
            L.SetRows(1, Other, 0, 1, true);
        },
    };
    for (std::size_t i = 0; i < std::size(goes); ++i) {
        SCOPED_TRACE(i);
        TDiffLines Lines;
        Lines.Assign(QStringList{"a", "longest", "mid"});
        ASSERT_TRUE(Lines.LongestKnown());
        EXPECT_EQ(Lines.LongestString(), "longest");
        Lines.InsertLineInfo(0, QStringLiteral("filler"), 0, 0); // shorter: no change
        Lines.Delete(0);
        EXPECT_EQ(Lines.LongestString(), "longest");
        goes[i](Lines);
        EXPECT_FALSE(Lines.LongestKnown());
        EXPECT_EQ(Lines.LongestLength(), 7); // stays above, as it always did
        Lines.Add(QStringLiteral("seven!!"));
        ASSERT_TRUE(Lines.LongestKnown());
        EXPECT_EQ(Lines.LongestString(), "seven!!");
    }
}

TEST(DiffLines, UpdateBracketsSendOneNotificationWhenTheOutermostCloses)
{
    TDiffLines L;
    int Notified = 0;
    L.OnChange = [&] { ++Notified; };

    struct Case
    {
        const char *Name;
        std::function<void()> Change;
    } Cases[] = {
        {"add", [&] { L.AddLineInfo(QStringLiteral("a"), 1, 0); }},
        {"insert", [&] { L.InsertLineInfo(0, QStringLiteral("b"), 1, 0); }},
        {"replace text", [&] { L.SetString(0, QStringLiteral("c")); }},
        {"colour", [&] { L.SetClrIndex(0, 2); }},
        {"number", [&] { L.SetLineNum(0, 3); }},
        {"delete", [&] { L.Delete(0); }},
        {"assign", [&] { L.Assign(QStringList{"x"}); }},
        {"clear", [&] { L.Clear(); }},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Notified = 0;
        C.Change();
        EXPECT_EQ(Notified, 1);
    }

    Notified = 0;
    L.BeginUpdate();
    L.BeginUpdate();
    for (int I = 0; I < 10; ++I)
        L.AddLineInfo(QString::number(I), quint32(I + 1), 0);
    L.EndUpdate();
    EXPECT_EQ(Notified, 0);
    L.EndUpdate();
    EXPECT_EQ(Notified, 1);

    // Also when nothing changed, and also when an error leaves the bracket.
    Notified = 0;
    try {
        TDiffLinesUpdate Guard(L);
        L.AddLineInfo(QString(), 0, 99);
    } catch (const EDiffControlError &) {
    }
    EXPECT_EQ(Notified, 1);
    EXPECT_EQ(L.UpdateCount(), 0);
}

} // namespace
