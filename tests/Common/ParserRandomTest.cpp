// Arbitrary text fed to every parser of stored values: nothing may crash, and whatever a
// parser cannot read leaves the default as it was.
#include "LxIniFile.h"
#include "LxMemoryRegistry.h"
#include "LxToolIniFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Mostly the characters the formats are made of, with some of everything else.
QString randomText(std::mt19937 &rng)
{
    // The array carries its closing zero, so the highest index drawn is std::size(pieces) - 2; one
    // more would mix in NULs.
    static const char16_t pieces[] = u"0123456789,,,;;[](){}$$xX-+  \t\r\nBIUSclRedWindow_ANSI";
    const int len = std::uniform_int_distribution<int>(0, 40)(rng);
    QString s;
    for (int i = 0; i < len; ++i) {
        // Eight draws in ten add one listed character, one adds any UTF-16 unit, lone surrogates
        // included, and one adds up to 12 characters of a list of names and edge numbers: offset
        // 29 gives "2147483648,-", whose number is one past the largest int.
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        if (kind < 8)
            s += QChar(pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 2)(rng)]);
        else if (kind == 8)
            s += QChar(static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(rng)));
        else
            s += QStringLiteral("clWindowText,DEFAULT_CHARSET,2147483648,-2147483648,$FFFFFFFF")
                     .mid(std::uniform_int_distribution<int>(0, 50)(rng), 12);
    }
    return s;
}

} // namespace

TEST(ParserRandom, ArbitraryTextNeverBreaksAParser)
{
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 rng(20240531);
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TLxToolIniFile store(reg, "Software\\Test", nullptr);
    TLxIniFile ini(&store, false);
    const TLxRect rdef{11, 22, 33, 44};
    const TLxPoint pdef{55, 66};
    const TLxColor cdef = 0x00ABCDEF;

    for (int i = 0; i < 20000; ++i) {
        const QString s = randomText(rng);
        SCOPED_TRACE(s.toStdString());

        TLxFont font;
        StringToFont(s, font);
        EXPECT_GE(font.Charset, 0);
        EXPECT_LE(font.Charset, 255);
        EXPECT_TRUE(font.Pitch == fpDefault || font.Pitch == fpVariable || font.Pitch == fpFixed);
        // Whatever font came out must be readable again once written, unless its name holds a
        // comma or semicolon.
        TLxFont again;
        ASSERT_TRUE(StringToFont(FontToString(font), again) || font.Name.contains(u',') ||
                    font.Name.contains(u';'));

        const TLxRect r = StrToRect(s, rdef);
        if (!s.contains(u',')) {
            EXPECT_EQ(r, rdef);
        }
        const TLxPoint p = StrToPoint(s, pdef);
        if (!s.contains(u',')) {
            EXPECT_EQ(p, pdef);
        }

        // The text goes in through store and comes out through ini, which sits on it, so ReadColor
        // has to agree with TryStringToColor: the parsed color on success, cdef otherwise.
        store.WriteString({}, "Color", s);
        const TLxColor c = ini.ReadColor({}, "Color", cdef);
        TLxColor parsed = 0;
        if (TryStringToColor(s, parsed))
            EXPECT_EQ(c, parsed);
        else
            EXPECT_EQ(c, cdef);
    }
}
