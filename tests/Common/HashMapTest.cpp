/*
 * Pins down how the open-addressing hash map places, finds and drops entries. Small subclasses
 * count the values released through DeleteValue, and slotOf looks at the slots directly, so tests
 * can check positions as well as answers. Many expectations follow from the constructor arguments
 * (8, 2), the first table length and the increment, together with the home slot, which is the hash
 * code modulo the table length.
 */
#include "LxHashMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the values that leave the map, and lets tests rebuild the table directly.
class TCountingMap : public TLxStrToVariantHashMap
{
public:
    using TLxStrToVariantHashMap::TLxStrToVariantHashMap;
    // Records the value at the moment the map lets go of it, so the order and number of releases
    // can be compared.
    void DeleteValue(TLxVariant &AValue) override { released.push_back(AValue.toString()); }
    void Resize(int32_t n) { ReSizeList(n); }
    std::vector<QString> released;
};

// Uses the base map's integer keys, which lets a test choose the home slot simply by choosing the
// number.
class TIntMap : public TLxBaseHashMap
{
public:
    using TLxBaseHashMap::TLxBaseHashMap;
    void DeleteValue(TLxVariant &) override { ++releasedCount; }
    int releasedCount = 0;
};

// Scans every slot instead of hashing the key, so it stays independent of the probing under test.
// Slots with a negative hash code hold no live entry and are skipped.
int32_t slotOf(const TLxBaseHashMap &map, const TLxVariant &key)
{
    for (int32_t i = 0; i < map.ListLength(); ++i)
        if (map.Slot(i).HashCode >= 0 && map.Slot(i).Key == key)
            return i;
    return -1;
}

QString findText(TLxStrToVariantHashMap &map, const QString &key)
{
    TLxVariant v;
    return map.Find(key, v) ? v.toString() : QStringLiteral("<missing>");
}

} // namespace

TEST(HashMap, StringHash)
{
    // Each step multiplies the code by 33 and adds the next character, so "ab" gives 97 * 33 + 98
    // = 3299. The eight-letter keys overflow 32 bits on the way, and their codes still come out
    // non-negative.
    const struct {
        const char16_t *key;
        int32_t hash;
    } cases[] = {
        {u"AddColor", 55195288},
        {u"addcolor", 2026670680},
        {u"", 0},
        {u"a", 97},
        {u"ab", 97 * 33 + 98},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(LxStringHash(QString::fromUtf16(c.key)), c.hash);
    }
}

TEST(HashMap, KeysOnTheSameHomeSlotProbeOnAndStayDistinct)
{
    // Both hash codes from the test above are divisible by 8, so both keys start at slot 0 and the
    // second one moves on to slot 1.
    TLxStrToVariantHashMap map(8, 2);
    map.Add(QStringLiteral("AddColor"), TLxVariant(1));
    map.Add(QStringLiteral("addcolor"), TLxVariant(2));
    EXPECT_EQ(map.Size(), 2);
    EXPECT_EQ(slotOf(map, TLxVariant(QStringLiteral("AddColor"))), 0);
    EXPECT_EQ(slotOf(map, TLxVariant(QStringLiteral("addcolor"))), 1);
    EXPECT_EQ(findText(map, QStringLiteral("AddColor")), "1");
    EXPECT_EQ(findText(map, QStringLiteral("addcolor")), "2");
    EXPECT_EQ(findText(map, QStringLiteral("ADDCOLOR")), "<missing>");
}

TEST(HashMap, ReplacingReleasesTheOldValueAndKeepsTheSize)
{
    TCountingMap map(8, 2);
    map.Add(QStringLiteral("Font"), TLxVariant(QStringLiteral("old")));
    map.Add(QStringLiteral("Font"), TLxVariant(QStringLiteral("new")));
    EXPECT_EQ(map.Size(), 1);
    EXPECT_EQ(map.released, std::vector<QString>{QStringLiteral("old")});
    EXPECT_EQ(findText(map, QStringLiteral("Font")), "new");
}

TEST(HashMap, GrowsOnlyWhenFullEvenForAPresentKey)
{
    for (const bool presentKey : {false, true}) {
        SCOPED_TRACE(presentKey ? "present key" : "new key");
        TLxStrToVariantHashMap map(8, 2);
        for (int i = 0; i < 8; ++i)
            map.Add(QStringLiteral("k%1").arg(i), TLxVariant(i));
        EXPECT_EQ(map.ListLength(), 8);
        // The table is full, and it doubles before the key is looked up; that is why replacing k3
        // also grows it to 16 slots although the size stays 8.
        map.Add(presentKey ? QStringLiteral("k3") : QStringLiteral("k8"), TLxVariant(99));
        EXPECT_EQ(map.ListLength(), 16);
        EXPECT_EQ(map.Size(), presentKey ? 8 : 9);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(findText(map, QStringLiteral("k%1").arg(i)),
                      presentKey && i == 3 ? QString("99") : QString::number(i));
    }
    // The 9th entry doubles the table to 16 slots and the 17th to 32.
    TLxStrToVariantHashMap map(8, 2);
    for (int i = 0; i < 17; ++i)
        map.Add(QStringLiteral("k%1").arg(i), TLxVariant(i));
    EXPECT_EQ(map.ListLength(), 32);
}

TEST(HashMap, DeletedSlotsKeepLaterKeysReachableAndEmptySlotsWinOverThem)
{
    TIntMap map(8, 2); // LxHashMod: 0, 8, 16, 24 all start at slot 0
    for (int k : {0, 8, 16})
        map.Add(TLxVariant(k), TLxVariant(k * 10));
    // Keys 0, 8 and 16 sit in slots 0, 1 and 2. Deleting 8 marks slot 1 as deleted instead of
    // empty, because an empty slot would end the probe for 16 too early. The second Delete finds
    // nothing and releases nothing.
    EXPECT_TRUE(map.Delete(TLxVariant(8)));
    EXPECT_FALSE(map.Delete(TLxVariant(8)));
    EXPECT_EQ(map.releasedCount, 1);
    EXPECT_EQ(map.Slot(1).HashCode, kLxHashDeleted);
    TLxVariant v;
    ASSERT_TRUE(map.Find(TLxVariant(16), v));
    EXPECT_EQ(v.toInt(), 160);

    // The probe of 24 passes the deleted slot 1 and reaches the empty slot 3.
    map.Add(TLxVariant(24), TLxVariant(240));
    EXPECT_EQ(slotOf(map, TLxVariant(24)), 3);
    EXPECT_EQ(map.Slot(1).HashCode, kLxHashDeleted);
    EXPECT_EQ(map.Size(), 3);
}

TEST(HashMap, DeletedSlotIsReusedWhenTheProbeMeetsNoEmptySlot)
{
    TIntMap map(4, 2);
    for (int k : {0, 1, 2, 3})
        map.Add(TLxVariant(k), TLxVariant(k));
    // Only three entries remain, so the next Add does not grow the table. Key 6 starts at 6 mod 4
    // = 2, finds no empty slot anywhere and takes the deleted one.
    ASSERT_TRUE(map.Delete(TLxVariant(2)));
    map.Add(TLxVariant(6), TLxVariant(6)); // home slot 2, the deleted one
    EXPECT_EQ(map.ListLength(), 4);
    EXPECT_EQ(slotOf(map, TLxVariant(6)), 2);
    EXPECT_EQ(map.Size(), 4);
}

TEST(HashMap, RefreshPicksTheFirstLengthAboveTheSize)
{
    // Refresh starts at the increment 2 and doubles until the length exceeds the size: 5 entries
    // need 8 slots, and 8 entries need 16 because 8 is not above 8. It can therefore also shrink
    // the table, which starts at 16 here.
    const struct {
        int entries;
        int32_t length;
    } cases[] = {{5, 8}, {0, 2}, {8, 16}, {1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        TLxStrToVariantHashMap map(16, 2);
        for (int i = 0; i < c.entries; ++i)
            map.Add(QStringLiteral("key%1").arg(i), TLxVariant(i));
        map.Refresh();
        EXPECT_EQ(map.ListLength(), c.length);
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(findText(map, QStringLiteral("key%1").arg(i)), QString::number(i));
    }
}

TEST(HashMap, ErrorsCarryTheirTexts)
{
    // Returns the text of the exception f throws, or a marker that equals no expected text when
    // nothing is thrown.
    const auto message = [](auto &&f) {
        try {
            f();
        } catch (const ELxHashException &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    EXPECT_EQ(message([] { TLxStrToVariantHashMap m(8, 1); }), "Incr should be lagerer than 1");
    TCountingMap map(8, 2);
    EXPECT_EQ(message([&] { map.SetIncr(0); }), "Incr should be lagerer than 1");
    // The refused value must leave the old increment in force.
    EXPECT_EQ(map.Incr(), 2);

    for (int i = 0; i < 3; ++i)
        map.Add(QStringLiteral("k%1").arg(i), TLxVariant(i));
    // Three entries cannot fit into two slots; the refusal comes before the table changes, so its
    // length and contents are still intact below.
    EXPECT_EQ(message([&] { map.Resize(2); }), "New list size is not valid");
    EXPECT_EQ(map.ListLength(), 8);
    EXPECT_EQ(findText(map, QStringLiteral("k2")), "2");
    map.Resize(3); // as many slots as entries is allowed
    EXPECT_EQ(map.ListLength(), 3);
    EXPECT_EQ(findText(map, QStringLiteral("k0")), "0");

    // The base map hashes keys as integers.
    TIntMap ints(8, 2);
    EXPECT_THROW(ints.Add(TLxVariant(QStringLiteral("abc")), TLxVariant(1)), ELxVariantError);
}

TEST(HashMap, EnumerationVisitsLiveSlotsInOrderOnce)
{
    TLxStrToVariantHashMap map(8, 2);
    for (const char *k : {"a", "b", "c", "d"})
        map.Add(QString::fromLatin1(k), TLxVariant(QString::fromLatin1(k).toUpper()));
    map.Delete(QStringLiteral("b"));
    // Taken from the slots themselves, so the test does not depend on where the hash puts the
    // keys.
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < map.ListLength(); ++i)
        if (map.Slot(i).HashCode >= 0)
            expected.push_back(i);

    map.StartEnum();
    QString key;
    TLxVariant value;
    std::vector<int32_t> seen;
    while (map.GetNext(key, value)) {
        EXPECT_EQ(value.toString(), key.toUpper());
        seen.push_back(slotOf(map, TLxVariant(key)));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.size(), 3u);
    // Once the end is reached, asking again keeps returning false instead of starting over.
    EXPECT_FALSE(map.GetNext(key, value));
}

TEST(HashMap, MoveMethodSumsDigitsWithoutReducing)
{
    TIntMap map(8, 2);
    map.SetHashCodeMethod(LxHashMove);
    EXPECT_EQ(map.ListLength(), 2); // the change rebuilt the empty table at Incr slots
    // Here the stored code is the bare digit sum: 43 is 101011b, so 1+0+1+0+1+1 = 4, although the
    // table has only 2 slots. The slot is 4 mod 2 = 0.
    map.Add(TLxVariant(43), TLxVariant(1)); // 2 slots: 1 bit per digit, 101011b -> 4
    map.Add(TLxVariant(-43), TLxVariant(2));
    EXPECT_EQ(map.Slot(0).HashCode, 4);
    EXPECT_EQ(map.Slot(0).Key.toInt(), 43);
    EXPECT_EQ(map.Slot(1).Key.toInt(), -43);

    // The two keys fill both slots, so the third entry grows the table to 4 and the fifth to 8,
    // where all eight entries fit. Codes depend on the table length, so each growth has to compute
    // them anew: 43 is 53 in octal, and 5 + 3 = 8.
    for (int k = 0; k < 6; ++k) // grows to 8 slots: 3 bits per digit, 053 octal -> 8
        map.Add(TLxVariant(1000 + k), TLxVariant(k));
    ASSERT_EQ(map.ListLength(), 8);
    const int32_t slot = slotOf(map, TLxVariant(43));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(map.Slot(slot).HashCode, 8);
    TLxVariant v;
    ASSERT_TRUE(map.Find(TLxVariant(-43), v));
    EXPECT_EQ(v.toInt(), 2);
}

namespace {
int32_t constantThree(const TLxVariant &, int32_t, int32_t)
{
    return 3;
}
int32_t negative(const TLxVariant &, int32_t, int32_t)
{
    return -1;
}
} // namespace

TEST(HashMap, CustomHashNeedsAFunctionAndRehashes)
{
    TLxStrToVariantHashMap map(8, 2);
    // The switch is refused without a function, since there would be nothing to compute the codes
    // with.
    map.SetUseCustomHash(true); // no function: stays off
    EXPECT_FALSE(map.UseCustomHash());
    map.Add(QStringLiteral("x"), TLxVariant(1));
    map.Add(QStringLiteral("y"), TLxVariant(2));
    map.SetOnCustomHashCode(constantThree);
    map.SetUseCustomHash(true);
    EXPECT_TRUE(map.UseCustomHash());
    // Refresh rebuilt the table at 4 slots; both keys now probe from slot 3.
    EXPECT_EQ(map.ListLength(), 4);
    EXPECT_EQ(slotOf(map, TLxVariant(QStringLiteral("x"))), 3);
    EXPECT_EQ(slotOf(map, TLxVariant(QStringLiteral("y"))), 0);
    // Removing the function also turns the option off, and the entries must be hashed again by the
    // built-in method, or y could not be found.
    map.SetOnCustomHashCode(nullptr);
    EXPECT_FALSE(map.UseCustomHash());
    EXPECT_EQ(findText(map, QStringLiteral("y")), "2");

    // A negative custom code stays inside the table.
    map.SetOnCustomHashCode(negative);
    map.SetUseCustomHash(true);
    map.Add(QStringLiteral("z"), TLxVariant(3));
    EXPECT_EQ(findText(map, QStringLiteral("z")), "3");
    EXPECT_EQ(findText(map, QStringLiteral("x")), "1");
}

TEST(HashMap, DestructionReleasesEveryLiveValue)
{
    struct TOwningMap : TLxBaseHashMap
    {
        TOwningMap(int *counter) : TLxBaseHashMap(4, 2), counter(counter) {}
        // The values are released in the derived destructor because a virtual call made from the
        // base destructor would no longer reach this DeleteValue.
        ~TOwningMap() override { ReleaseValues(); }
        void DeleteValue(TLxVariant &) override { ++*counter; }
        // Points outside the map, so the count can still be read after the map is gone.
        int *counter;
    };
    int released = 0;
    {
        TOwningMap map(&released);
        for (int k = 0; k < 6; ++k)
            map.Add(TLxVariant(k), TLxVariant(k));
        map.Delete(TLxVariant(1));
        // Growing from 4 slots to hold six entries moved the values without releasing any; only
        // the deleted one counts so far.
        EXPECT_EQ(released, 1);
    }
    // One value was released by Delete and five by the destructor, so none is released twice.
    EXPECT_EQ(released, 6);
}
