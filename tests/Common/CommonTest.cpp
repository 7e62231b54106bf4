/*
 * Tests the text helpers of the common library: splitting paths in both styles, packing lists of
 * lines into one value, comparing doubles, character sets and strict integer parsing. Most tests
 * run a table of cases, with SCOPED_TRACE naming the failing input. The path tests pass their
 * style explicitly, so both sets of rules are checked on any platform.
 */
#include "LxCommon.h"

#include <gtest/gtest.h>

namespace {

// One file name with its expected parts; path keeps the trailing separator, while dir drops it
// unless it belongs to a root or drive.
struct TPathCase
{
    const char *file;
    const char *name;
    const char *path;
    const char *dir;
};

void checkPaths(TLxPathStyle style, std::initializer_list<TPathCase> cases)
{
    for (const TPathCase &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(LxExtractFileName(file, style), QString::fromUtf8(c.name));
        EXPECT_EQ(LxExtractFilePath(file, style), QString::fromUtf8(c.path));
        EXPECT_EQ(LxExtractFileDir(file, style), QString::fromUtf8(c.dir));
    }
}

} // namespace

// A backslash or a colon is an ordinary character here, so "C:\x\y.txt" is all name, and "a:b/c\d"
// splits only at the slash.
TEST(LxCommon, PosixPathsSplitOnlyAtSlashAndTheRootKeepsIt)
{
    checkPaths(TLxPathStyle::Posix, {
                                        {"/home/u/a.txt", "a.txt", "/home/u/", "/home/u"},
                                        {"/a.txt", "a.txt", "/", "/"},
                                        {"/", "", "/", "/"},
                                        {"a.txt", "a.txt", "", ""},
                                        {"dir/", "", "dir/", "dir"},
                                        {"//a", "a", "//", "//"},
                                        {"C:\\x\\y.txt", "C:\\x\\y.txt", "", ""},
                                        {"a:b/c\\d", "c\\d", "a:b/", "a:b"},
                                        {"", "", "", ""},
                                    });
}

// The colon ends the path as a separator does: "C:a.txt" gives "C:" for both path and dir. In
// "C:\" the backslash stays, since "C:" alone means the drive's current folder.
TEST(LxCommon, WindowsPathsSplitAtBackslashSlashAndDrive)
{
    checkPaths(TLxPathStyle::Windows, {
                                          {"C:\\Temp\\a.txt", "a.txt", "C:\\Temp\\", "C:\\Temp"},
                                          {"C:\\a.txt", "a.txt", "C:\\", "C:\\"},
                                          {"C:a.txt", "a.txt", "C:", "C:"},
                                          {"\\\\srv\\share\\f", "f", "\\\\srv\\share\\",
                                           "\\\\srv\\share"},
                                          {"\\a", "a", "\\", "\\"},
                                          {"dir/f.txt", "f.txt", "dir/", "dir"},
                                          {"a.txt", "a.txt", "", ""},
                                      });
}

TEST(LxCommon, LinesInOneValue)
{
    // Only the pair CR LF is encoded. In "\r\r\n" the first CR stands alone and is kept, and a
    // lone LF passes through unchanged.
    const struct {
        const char *lines;
        const char *str;
    } cases[] = {
        {"a\r\nb\r\n", "a\\nb\\n"},
        {"", ""},
        {"\r\r\n", "\r\\n"},
        {"only\nLF", "only\nLF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(LinesToStr(QString::fromUtf8(c.lines)), QString::fromUtf8(c.str));
    }
    EXPECT_EQ(StrToLines(QStringLiteral("a\\nb\\n")), QStringLiteral("a\r\nb\r\n"));
    // A line that itself holds backslash-n comes back as two lines: the encoding cannot
    // tell them apart.
    const QString text = LxStringsToText({QStringLiteral("x\\ny")});
    EXPECT_EQ(LxTextToStrings(StrToLines(LinesToStr(text))),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(LxCommon, TextToStringsSplitsLikeAListText)
{
    // A line end closes a line rather than opening another: "a\r\nb\r\n" has two lines, "\r\n" one
    // empty line and "" none. CR, LF and CR LF all count as line ends.
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb", {"a", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LxTextToStrings(QString::fromUtf8(c.text)), c.lines);
    }
    EXPECT_EQ(LxStringsToText({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
}

TEST(LxCommon, DoubleEqualAndCharInSet)
{
    // Differences of 1e-9 and 2e-9 count as equal, while 2e-8 does not, so the tolerance lies
    // between them.
    EXPECT_TRUE(DoubleEqual(0.5, 0.5 + 1e-9));
    EXPECT_TRUE(DoubleEqual(1e-9, -1e-9));
    EXPECT_FALSE(DoubleEqual(0.5, 0.5 + 2e-8));

    const TLxCharSet set = LxCharSet(QStringLiteral("a\u00e9"));
    EXPECT_TRUE(CharInSet(QChar(u'a'), set));
    EXPECT_TRUE(CharInSet(QChar(0xE9), set));
    EXPECT_FALSE(CharInSet(QChar(u'b'), set));
    // U+0161 has 0x61 ('a') as its low byte but is outside the set's range.
    EXPECT_FALSE(CharInSet(QChar(0x161), set));
}

TEST(LxCommon, IntegerTexts)
{
    // Hexadecimal text may fill all 32 bits and is then read as a signed number, so "$FFFFFFFF" is
    // -1, while "$100000000" needs 33 bits and fails. Decimal text must lie within the signed
    // range, and surrounding blanks are refused.
    const struct {
        const char *text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"-5", true, -5},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"12a", false, 0},
        {"\u0661\u0662", false, 0}, // Arabic-Indic digits are not ours
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a number no case expects, so a success that never writes its result is
        // noticed.
        int32_t v = 12345;
        EXPECT_EQ(LxTryStrToInt(QString::fromUtf8(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}
