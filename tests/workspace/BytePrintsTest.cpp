// Lines of binary files compare by their bytes: equal fingerprints exactly where the bytes
// a line was read from (its break and the signature included) are equal.
#include "BytePrints.h"

#include "HashLine.h"
#include "TextReader.h"

#include <gtest/gtest.h>

namespace {

template <std::size_t N> QByteArray B(const char (&Data)[N])
{
    return QByteArray(Data, N - 1);
}

std::vector<uint32_t> PrintsOf(const QByteArray &Bytes, bool IgnoreCase = false)
{
    TLineStore lines;
    TTextFormat format;
    LinesFromBytes(lines, Bytes, &format);
    std::vector<uint32_t> text;
    for (qsizetype i = 0; i < lines.Count(); ++i)
        text.push_back(HashLine(lines.Line(i).ToString(), IgnoreCase, false));
    return BytePrints(lines, format.Coding, text.data(), IgnoreCase);
}

} // namespace

TEST(BytePrints, LinesOfBinaryFilesAreEqualExactlyWhereTheirBytesAre)
{
    const struct
    {
        const char *name;
        QByteArray one, two;
        std::vector<bool> equal; // line by line
    } cases[] = {
        {"the same bytes", B("a\0\nb\r\nc"), B("a\0\nb\r\nc"), {true, true, true}},
        {"cr against lf", B("a\0\nb\rc\n"), B("a\0\nb\nc\n"), {true, false, true}},
        {"cr lf against lf", B("a\0\r\nb"), B("a\0\nb"), {false, true}},
        {"final break against none", B("a\0\nb\n"), B("a\0\nb"), {true, false}},
        {"a signature", B("\xEF\xBB\xBF" "a\0\nb\n"), B("a\0\nb\n"), {false, true}},
        {"Windows-1252 against UTF-8", B("\xE9\0\nb\n"), B("\xC3\xA9\0\nb\n"), {false, true}},
        {"stray bytes kept", B("\xC3\xA9\xFF\0\n"), B("\xC3\xA9\xFE\0\n"), {false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> one = PrintsOf(c.one), two = PrintsOf(c.two);
        ASSERT_EQ(one.size(), c.equal.size());
        ASSERT_EQ(two.size(), c.equal.size());
        for (size_t i = 0; i < c.equal.size(); ++i)
            EXPECT_EQ(one[i] == two[i], c.equal[i]) << "line " << i;
    }

    // Asked to ignore case, lines compare as texts, but their breaks still count.
    const std::vector<uint32_t> lower = PrintsOf(B("abc\0\nx\r\n"), true);
    const std::vector<uint32_t> upper = PrintsOf(B("ABC\0\nx\n"), true);
    EXPECT_EQ(lower[0], upper[0]);
    EXPECT_NE(lower[1], upper[1]);
}
