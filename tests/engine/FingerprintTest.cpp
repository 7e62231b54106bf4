// CRC-32 and line fingerprints: values that must stay stable across versions and hosts.
#include "HashLine.h"
#include "LxCRC32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

uint32_t TableCrc(uint32_t reg, const char *data, std::size_t len)
{
    const auto &table = CRC32Table();
    for (std::size_t i = 0; i < len; ++i)
        reg = table[(reg ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (reg >> 8);
    return reg;
}

} // namespace

TEST(CRC32, CheckValueAndChaining)
{
    const char *digits = "123456789";
    EXPECT_EQ(CRC32Calc(0, digits, 9), 0xCBF43926u);
    EXPECT_EQ(CRC32Calc(CRC32Calc(0, digits, 4), digits + 4, 5), 0xCBF43926u);
    EXPECT_EQ(~DoCRC32Calc(~0u, digits, 9), 0xCBF43926u);
    EXPECT_EQ(TableCrc(0x12345678u, digits, 9), DoCRC32Calc(0x12345678u, digits, 9));
}

TEST(CRC32, AbsentDataLeavesTheRegister)
{
    EXPECT_EQ(DoCRC32Calc(0x1234u, nullptr, 5), 0x1234u);
    EXPECT_EQ(DoCRC32Calc(0x1234u, "x", 0), 0x1234u);
    EXPECT_EQ(CRC32Calc(0xCBF43926u, nullptr, 9), 0xCBF43926u);
}

TEST(CRC32, TableMatchesTheDefinition)
{
    const auto &table = CRC32Table();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    // Short and long buffers take different routes; the plain table loop is the reference
    // for both, at odd offsets and around the switch-over length.
    std::string big(100'010, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 + 7);
    for (std::size_t len : {1, 7, 8, 9, 63, 511, 512, 513, 100'003}) {
        for (std::size_t offset : {0, 3}) {
            SCOPED_TRACE(testing::Message() << len << " bytes at " << offset);
            const char *p = big.data() + offset;
            EXPECT_EQ(CRC32Calc(0x5A5A5A5Au, p, len), ~TableCrc(~0x5A5A5A5Au, p, len));
        }
    }
}

struct HashCase {
    const char *name;
    QString a;
    QString b;
    bool ignoreCase;
    bool ignoreBlanks;
    bool equal;
};

TEST(HashLine, Cases)
{
    const QString nbsp = QStringLiteral("a\u00A0b");
    const HashCase cases[] = {
        {"case folded", "ABC", "aBc", true, false, true},
        {"case kept", "ABC", "aBc", false, false, false},
        {"inner space", "a b", "ab", false, true, true},
        {"tab", "a\tb", "ab", false, true, true},
        {"leading and trailing", " ab ", "ab", false, true, true},
        {"no-break space stays", nbsp, "ab", true, true, false},
        {"ideographic space stays", QStringLiteral("a\u3000b"), "ab", false, true, false},
        {"trailing space counts", "ab ", "ab", false, false, false},
        {"blanks and case", "\tA B", "ab", true, true, true},
        {"non-ASCII lower", QStringLiteral("\u00C9T\u00C9"), QStringLiteral("\u00E9t\u00E9"),
         true, false, true},
        {"Cyrillic lower", QStringLiteral("\u0416"), QStringLiteral("\u0436"), true, false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HashLine(c.a, c.ignoreCase, c.ignoreBlanks) ==
                      HashLine(c.b, c.ignoreCase, c.ignoreBlanks),
                  c.equal);
    }
}

TEST(HashLine, KnownValues)
{
    EXPECT_EQ(HashLine("abc", false, false), 0xAD957AB0u);
    EXPECT_EQ(HashLine("ABC", true, false), 0xAD957AB0u);
    EXPECT_EQ(HashLine("", false, false), 0u);
    EXPECT_EQ(HashLine(" \t \t", false, true), 0u);
    EXPECT_EQ(HashLine(" \t", true, true), 0u);
    // A long line takes the heap path of the copy.
    const QString longLine = QString(1000, QChar('X')) + " " + QString(1000, QChar('y'));
    EXPECT_EQ(HashLine(longLine, true, true),
              HashLine(QString(1000, QChar('x')) + QString(1000, QChar('y')), false, false));
}

TEST(HashLine, SurrogatesAreHashedUnchanged)
{
    // U+10400 DESERET CAPITAL LONG I has a lower-case partner outside the BMP; folding per
    // code unit must leave both halves alone, and a lone surrogate too.
    const QString pair = QString::fromUcs4(U"\U00010400");
    const QString lone = QString(QChar(0xD801));
    for (const QString &s : {pair, lone})
        EXPECT_EQ(HashLine(s, true, false), HashLine(s, false, false));
}

// A line held one byte a character has the fingerprint of the same line in UTF-16, with
// every option, also past the length hashed in one piece.
TEST(HashLine, Latin1LinesHashAsTheirUtf16)
{
    const char pieces[] = " \tAbzZ\xE9\xC9\xFF\xB5\xDF\xC0";
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        for (int n = int(random() % 700); n > 0; --n)
            bytes.append(pieces[random() % (sizeof pieces - 1)]);
        const QString wide = QString::fromLatin1(bytes);
        for (bool ignoreCase : {false, true})
            for (bool ignoreBlanks : {false, true})
                ASSERT_EQ(HashLine(QLatin1StringView(bytes), ignoreCase, ignoreBlanks),
                          HashLine(wide, ignoreCase, ignoreBlanks))
                    << bytes.toHex().toStdString() << ignoreCase << ignoreBlanks;
    }
}
