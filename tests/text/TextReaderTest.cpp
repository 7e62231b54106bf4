// The reader from bytes on disk to lines: encodings, line breaks, and every way a read can
// fail without touching the caller's list.
#include "TextReader.h"

#include "TextDecode.h"
#include "TextEncode.h"
#include "TextFile.h"
#include "WrittenBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

QByteArray Bytes(const char *Data, qsizetype Size)
{
    return QByteArray(Data, Size);
}
// String literals with embedded NULs keep their full length this way.
template <std::size_t N> QByteArray B(const char (&Data)[N])
{
    return Bytes(Data, N - 1);
}

QByteArray Utf16(const QString &Text, bool BigEndian)
{
    QByteArray Out(BigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar C : Text) {
        const char Hi = char(C.unicode() >> 8), Lo = char(C.unicode() & 0xFF);
        Out.append(BigEndian ? Hi : Lo).append(BigEndian ? Lo : Hi);
    }
    return Out;
}

class TReaderFiles : public ::testing::Test
{
protected:
    QString Write(const QByteArray &Data, const QString &Name = QStringLiteral("f.txt"))
    {
        const QString Path = fDir.filePath(Name);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Data);
        return Path;
    }
    // Reads Path into a list that holds a sentinel line, expecting ELxReadError with
    // Message and the sentinel untouched.
    void ExpectReadError(const QString &Path, const QString &Message)
    {
        QStringList Lines{QStringLiteral("kept")};
        const TTextFormat Kept{TTextCoding::Utf16BE, TLineBreak::CR, true};
        TTextFormat Format = Kept;
        try {
            LoadFromFile(Lines, Path, &Format);
            ADD_FAILURE() << "no error for " << Path.toStdString();
        } catch (const ELxReadError &E) {
            EXPECT_EQ(E.message(), Message);
        }
        EXPECT_EQ(Lines, QStringList{QStringLiteral("kept")});
        EXPECT_EQ(Format, Kept);
    }

    QTemporaryDir fDir;
};

struct TReadCase {
    const char *Name;
    QByteArray Data;
    QStringList Lines;
};

void PrintTo(const TReadCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

const QString csMixed = QStringLiteral("äx€ 😀\t ");

std::vector<TReadCase> ReadCases()
{
    const QString Nbsp = QString(QChar(0xA0));
    return {
        {"ZeroBytes", {}, {}},
        {"CrLfBoth", B("a\r\nb\r\n"), {"a", "b"}},
        {"CrLfNoLastBreak", B("a\r\nb"), {"a", "b"}},
        {"LfCrGivesEmptyLine", B("a\n\rb"), {"a", "", "b"}},
        {"LoneCr", B("a\rb"), {"a", "b"}},
        {"CrCrLf", B("a\r\r\nb"), {"a", "", "b"}},
        {"LfLf", B("a\n\n"), {"a", ""}},
        {"SingleBreak", B("\r\n"), {""}},
        {"SingleCr", B("\r"), {""}},
        // A NUL is a character of its line: nothing behind it is lost.
        {"NulInLine",
         B("a\x00"
           "b"),
         {QString::fromUtf16(u"a\0b", 3)}},
        {"NulAfterBreak",
         B("a\r\n\x00"
           "b\r\n"),
         {"a", QString::fromUtf16(u"\0b", 2)}},
        {"LeadingNul",
         B("\x00"
           "abc"),
         {QString::fromUtf16(u"\0abc", 4)}},
        {"TabsAndSpacesKept", B(" \ta \t\r\n"), {" \ta \t"}},
        {"Utf8Signed", B("\xEF\xBB\xBF") + csMixed.toUtf8() + "\r\nb", {csMixed, "b"}},
        {"Utf8Unsigned", csMixed.toUtf8() + "\nb", {csMixed, "b"}},
        {"Utf16LE", Utf16(csMixed + "\r\nb\r\n", false), {csMixed, "b"}},
        {"Utf16BE", Utf16(csMixed + "\r\nb\r\n", true), {csMixed, "b"}},
        {"Utf16NulKept", Utf16("a\nb" + QString(QChar(0)) + "c", false),
         {"a", "b" + QString(QChar(0)) + "c"}},
        // Without a signature, UTF-16 is known by its NUL bytes.
        {"Utf16LEPlain", Utf16(csMixed + "\r\nb", false).mid(2), {csMixed, "b"}},
        {"Utf16BEPlain", Utf16("ab\ncd", true).mid(2), {"ab", "cd"}},
        {"Utf16SignatureOnly", B("\xFF\xFE"), {}},
        // A signature behind the signature is text, not a second signature.
        {"Utf8SecondSignatureKept",
         B("\xEF\xBB\xBF\xEF\xBB\xBF"
           "a"),
         {QString(QChar(0xFEFF)) + "a"}},
        {"SignatureBytesMidTextKept",
         B("a\n\xEF\xBB\xBF"
           "b"),
         {"a", QString(QChar(0xFEFF)) + "b"}},
        // Too short to be a signature, and not UTF-8: code page bytes.
        {"ShortSignatureIsText", B("\xEF\xBB"), {QStringLiteral("ï»")}},
        {"OneByteFF", B("\xFF"), {QStringLiteral("ÿ")}},
        {"Cp1252Latin", B("caf\xE9\r\n\xA0\xFF"), {QStringLiteral("café"), Nbsp + "ÿ"}},
        // A sequence cut off at the end is one invalid byte amid UTF-8: it is kept as its
        // stand-in, the rest stays UTF-8.
        {"CutOffUtf8IsKept", B("\xC3\xA4\xC3"), {QStringLiteral("ä") + QChar(0xDCC3)}},
        {"StrayBytesAmidUtf8",
         B("caf\xC3\xA9 \xFF\xED\xA0\x80\n\xE2\x82\xAC \xC3\xBC\xC3\xB6"),
         {QStringLiteral("café ") + QChar(0xDCFF) + QChar(0xDCED) + QChar(0xDCA0) + QChar(0xDC80),
          QStringLiteral("€ üö")}},
        {"Cp1252Unassigned",
         B("\x81\x8D\x8F\x90\x9D"),
         {QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)}},
        {"Cp1252Assigned", B("\x80\x82\x8A\x9F"), {QStringLiteral("€‚ŠŸ")}},
        // UTF-16 with an odd byte count: the lone last byte is held as U+DC00 + byte, as a
        // stray UTF-8 byte is, with or without signature; it never ends a line.
        {"Utf16OddByteCount",
         B("\xFF\xFE"
           "a\x00\n\x00"
           "b"),
         {"a", QString(QChar(0xDC62))}},
        {"Utf16BEOddByteCount",
         B("\xFE\xFF\x00"
           "a\x00"),
         {"a" + QString(QChar(0xDC00))}},
        // Without a signature, an odd count is no UTF-16: its bytes are kept as they are.
        {"Utf16LEPlainOddByteCount", Utf16("ab\ncd", false).mid(2) + B("\n"),
         {QString::fromUtf16(u"a\0b\0", 4), QString::fromUtf16(u"\0c\0d\0", 5)}},
        {"Utf16LoneSurrogateThenLoneByte", Utf16("a" + QString(QChar(0xD800)), false) + B("\xFF"),
         {"a" + QString(QChar(0xD800)) + QChar(0xDCFF)}},
    };
}

class TReadTable : public TReaderFiles, public ::testing::WithParamInterface<TReadCase>
{
};

TEST_P(TReadTable, FileGivesLines)
{
    QStringList Lines{QStringLiteral("old")};
    LoadFromFile(Lines, Write(GetParam().Data));
    EXPECT_EQ(Lines, GetParam().Lines);
}

TEST_P(TReadTable, BytesGiveSameLinesAsFile)
{
    QStringList Lines;
    LinesFromBytes(Lines, GetParam().Data);
    EXPECT_EQ(Lines, GetParam().Lines);
}

// The reader decodes each line on its own; decoding the whole text first and splitting it
// afterwards must give the same lines.
QStringList LinesOfWholeText(const QByteArray &Data)
{
    QStringList Lines;
    SetTextStr(Lines, DecodeBytes(Data));
    return Lines;
}

TEST_P(TReadTable, WholeTextDecodingAgrees)
{
    EXPECT_EQ(LinesOfWholeText(GetParam().Data), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TReadTable, ::testing::ValuesIn(ReadCases()),
                         [](const auto &Info) { return std::string(Info.param.Name); });


// Random short byte strings from pieces that stress the encodings and breaks: the
// line-wise reader and the whole-text decoding agree, on lines and on failure, and every
// text read is written back as the very bytes it was read from.
TEST(LinesFromBytes, AgreesWithWholeTextDecodingOnRandomBytes)
{
    const QByteArray csPieces[] = {B("a"),
                                   B("\r"),
                                   B("\n"),
                                   B("\x00"),
                                   B("\xC3\xA4"),
                                   B("\xC3"),
                                   B("\xA4"),
                                   B("\xEF\xBB\xBF"),
                                   B("\xFF\xFE"),
                                   B("\xFE\xFF"),
                                   B("\xF0\x9F\x98\x80"),
                                   B("\xED\xA0\x80"),
                                   B("\x81"),
                                   B("\xE2\x82"),
                                   B("a\x00"),
                                   B("\x00\xD8")};
    std::mt19937 Random(7);
    for (int Round = 0; Round < 20000; ++Round) {
        QByteArray Data;
        // Every fourth text is long enough to span several blocks of the splitter's scan.
        for (int n = int(Random() % (Round % 4 == 0 ? 80 : 8)); n > 0; --n)
            Data.append(csPieces[Random() % std::size(csPieces)]);
        SCOPED_TRACE(Data.toHex().toStdString());
        QStringList Lines{QStringLiteral("kept")}, Expected;
        bool ExpectedError = false;
        try {
            Expected = LinesOfWholeText(Data);
        } catch (const ELxReadError &) {
            ExpectedError = true;
        }
        try {
            LinesFromBytes(Lines, Data);
            ASSERT_FALSE(ExpectedError);
            ASSERT_EQ(Lines, Expected);
            TLineStore Store;
            TTextFormat Format;
            LinesFromBytes(Store, Data, &Format);
            ASSERT_EQ(WrittenBack(Store, Format).value_or("(cannot be written)").toHex(),
                      Data.toHex());
        } catch (const ELxReadError &) {
            ASSERT_TRUE(ExpectedError);
            ASSERT_EQ(Lines, QStringList{QStringLiteral("kept")});
        }
    }
}

// Lines of plain ASCII are the very bytes they were read from; a Windows-1252 line is
// Latin-1 as it stands unless it holds a byte 0x80-0x9F; every other line is decoded.
// However a line is held, it reads back the same, and copies of a store share it.
TEST(LineStore, KeepsAsciiLinesInTheFileBytes)
{
    const struct
    {
        const char *Name;
        QByteArray Data;
        std::vector<bool> Wide;
        QStringList Lines;
    } Cases[] = {
        {"utf8", B("plain\r\ncaf\xC3\xA9\n\nend"), {false, true, false, false},
         {"plain", QString::fromUtf8("caf\xC3\xA9"), "", "end"}},
        {"signed", B("\xEF\xBB\xBF" "a\n\xC3\xA4"), {false, true},
         {"a", QString::fromUtf8("\xC3\xA4")}},
        {"cp1252", B("x\xE9\n\x80y\nz\xFF"), {false, true, false},
         {QString::fromUtf8("x\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC") + "y",
          QString::fromUtf8("z\xC3\xBF")}},
        {"utf16", Utf16("a\nb", false), {true, true}, {"a", "b"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLineStore Store;
        LinesFromBytes(Store, Case.Data);
        ASSERT_EQ(Store.ToStringList(), Case.Lines);
        const TLineStore Copy = Store;
        EXPECT_TRUE(Copy.SharesWith(Store));
        for (qsizetype i = 0; i < Store.Count(); ++i) {
            const TLineView Line = Store.Line(i);
            EXPECT_EQ(Line.IsWide(), Case.Wide[size_t(i)]) << i;
            EXPECT_EQ(Line.ToString(), Case.Lines[i]);
            EXPECT_TRUE(Line == TLineView(QStringView(Case.Lines[i])));
            if (Line.IsEmpty())
                continue;
            EXPECT_TRUE(Store.Holds(Line));
            EXPECT_FALSE(TLineStore(Case.Lines).Holds(Line));
            const auto *P = static_cast<const char *>(Line.Data());
            if (!Line.IsWide()) { // in the bytes given, not a copy
                EXPECT_TRUE(P >= Case.Data.constData() &&
                            P < Case.Data.constData() + Case.Data.size());
            }
        }
        EXPECT_EQ(TLineStore(Case.Lines).ToStringList(), Case.Lines);
    }
}

// A line's start takes four bytes while it fits in 31 bits; the first start beyond moves
// every start to eight bytes, and every line keeps where it was and how wide it is.
TEST(LineStore, StartsBeyond31BitsMoveTheIndex)
{
    const qsizetype far = qsizetype(1) << 33;
    TLineStoreBuilder Builder;
    Builder.AddNarrow(0, 3);
    Builder.AddWide((qsizetype(1) << 31) - 1, 2);
    Builder.AddNarrow(far, 7);
    Builder.AddWide(far + 1, 4);
    const struct
    {
        qsizetype Start, Length;
        bool Wide;
    } Expected[] = {{0, 3, false}, {(qsizetype(1) << 31) - 1, 2, true}, {far, 7, false},
                    {far + 1, 4, true}};
    ASSERT_EQ(Builder.Count(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_EQ(Builder.Start(i), Expected[i].Start) << i;
        EXPECT_EQ(Builder.Length(i), Expected[i].Length) << i;
        EXPECT_EQ(Builder.IsWide(i), Expected[i].Wide) << i;
    }
    Builder.MoveToWide(0, far + 9, 1);
    EXPECT_TRUE(Builder.IsWide(0));
    EXPECT_EQ(Builder.Start(0), far + 9);
}

// How a text was read: its encoding, its first line break and whether others differ.
TEST_F(TReaderFiles, RecordsEncodingAndLineBreaks)
{
    using C = TTextCoding;
    using L = TLineBreak;
    const struct
    {
        const char *Name;
        QByteArray Data;
        TTextFormat Format;
        const char *Shown;
    } Cases[] = {
        {"empty", {}, {C::Utf8, L::None, false}, "UTF-8, no line break"},
        {"one line", B("abc"), {C::Utf8, L::None, false}, "UTF-8, no line break"},
        {"lf", B("a\nb\n"), {C::Utf8, L::LF, false}, "UTF-8, LF"},
        {"cr lf", B("a\r\nb"), {C::Utf8, L::CRLF, false}, "UTF-8, CR LF"},
        {"cr", B("a\rb\r"), {C::Utf8, L::CR, false}, "UTF-8, CR"},
        {"cr lf then lf", B("a\r\nb\nc"), {C::Utf8, L::CRLF, true}, "UTF-8, mixed line breaks"},
        {"lf cr is lf then cr", B("a\n\rb"), {C::Utf8, L::LF, true}, "UTF-8, mixed line breaks"},
        {"cr then cr lf", B("a\r\r\nb"), {C::Utf8, L::CR, true}, "UTF-8, mixed line breaks"},
        {"breaks behind a nul are text",
         B("a\nb\x00\r\n"),
         {C::Utf8, L::LF, true, 0, true},
         "binary file (NUL bytes), UTF-8, mixed line breaks"},
        {"utf-8 signature", B("\xEF\xBB\xBF" "a\r\n"), {C::Utf8Signed, L::CRLF, false},
         "UTF-8 with signature, CR LF"},
        {"utf-16 le", Utf16("a\r\nb", false), {C::Utf16LE, L::CRLF, false}, "UTF-16 LE, CR LF"},
        {"utf-16 be", Utf16("a\nb\n", true), {C::Utf16BE, L::LF, false}, "UTF-16 BE, LF"},
        {"one stray byte", B("caf\xC3\xA9\n\xE9\n"), {C::Utf8, L::LF, false, 1},
         "UTF-8 with 1 invalid byte, LF"},
        {"code page", B("caf\xE9\n"), {C::Windows1252, L::LF, false}, "Windows-1252, LF"},
        {"utf-16 le without signature", Utf16("a\r\nb", false).mid(2),
         {C::Utf16LEPlain, L::CRLF, false}, "UTF-16 LE without signature, CR LF"},
        {"utf-16 be without signature", Utf16("a\nb", true).mid(2),
         {C::Utf16BEPlain, L::LF, false}, "UTF-16 BE without signature, LF"},
        {"short signature", B("\xEF\xBB"), {C::Windows1252, L::None, false},
         "Windows-1252, no line break"},
        {"utf-16 odd byte count", Utf16("a\nb", true) + B("\x0A"), {C::Utf16BE, L::LF, false, 1},
         "UTF-16 BE with 1 invalid byte, LF"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QStringList Lines;
        TTextFormat Format{TTextCoding::Utf16BE, TLineBreak::CR, true};
        LoadFromFile(Lines, Write(Case.Data), &Format);
        EXPECT_EQ(Format, Case.Format);
        EXPECT_EQ(TextFormatName(Format), Case.Shown);
        TTextFormat FromBytes;
        LinesFromBytes(Lines, Case.Data, &FromBytes);
        EXPECT_EQ(FromBytes, Case.Format);
    }
}

TEST(SetTextStr, SplitsClipboardText)
{
    QStringList Lines{QStringLiteral("old")};
    SetTextStr(Lines, u"x\r\ny\n\rz\r");
    EXPECT_EQ(Lines, (QStringList{"x", "y", "", "z"}));
    SetTextStr(Lines, QStringView(u"a\0b", 3));
    EXPECT_EQ(Lines, QStringList{QString::fromUtf16(u"a\0b", 3)});
    SetTextStr(Lines, u"");
    EXPECT_TRUE(Lines.isEmpty());
}

TEST(Cp1252Fallback, EveryHighByteMapsToOneCharacter)
{
    QByteArray All;
    for (int b = 0x80; b <= 0xFF; ++b)
        All.append(char(b));
    QStringList Lines;
    LinesFromBytes(Lines, All);
    ASSERT_EQ(Lines.size(), 1);
    const QString &Line = Lines.front();
    ASSERT_EQ(Line.size(), 128);
    // The same bytes through Qt's own 1252 table where it assigns a character.
    const char16_t csExpected[32] = {
        0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
        0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Line[i].unicode(), csExpected[i]) << "byte 0x" << std::hex << 0x80 + i;
    for (int b = 0xA0; b <= 0xFF; ++b)
        EXPECT_EQ(Line[b - 0x80].unicode(), b);
}

// One stray byte near the end of a long UTF-8 file leaves every other character as it is;
// a file with no UTF-8 beyond ASCII is Windows-1252.
TEST(Cp1252Fallback, StrayByteNearEndOfLongUtf8FileKeepsUtf8)
{
    QByteArray Data;
    for (int i = 0; i < 10000; ++i)
        Data.append("line \xC3\xA4\r\n");
    Data.append("\xE9");
    QStringList Lines;
    TTextFormat Format;
    LinesFromBytes(Lines, Data, &Format);
    ASSERT_EQ(Lines.size(), 10001);
    EXPECT_EQ(Lines.front(), QStringLiteral("line ä"));
    EXPECT_EQ(Lines.back(), QString(QChar(0xDCE9)));
    EXPECT_EQ(Format.Coding, TTextCoding::Utf8);
    EXPECT_EQ(Format.InvalidBytes, 1);
    LinesFromBytes(Lines, QByteArray("caf\xE9\r\nna\xEFve"), &Format);
    EXPECT_EQ(Lines, (QStringList{"café", "naïve"}));
    EXPECT_EQ(Format.Coding, TTextCoding::Windows1252);
}

TEST_F(TReaderFiles, InvalidUtf8AfterSignatureFailsAndKeepsList)
{
    const QString csNoMapping = QStringLiteral(
        "No mapping for the Unicode character exists in the target multi-byte code page");
    for (const QByteArray &Data : {B("\xEF\xBB\xBF"
                                     "ab\xFF"
                                     "c"),
                                   B("\xEF\xBB\xBF"
                                     "a\xC3"),
                                   B("\xEF\xBB\xBF\xC0\xAF"), B("\xEF\xBB\xBF\xED\xA0\x80")}) {
        SCOPED_TRACE(Data.toHex().toStdString());
        const QString Path = Write(Data);
        ExpectReadError(Path, "Cannot open file \"" + Path +
                                  "\". It is not valid UTF-8 after its UTF-8 signature.");
        QStringList Lines{QStringLiteral("kept")};
        try {
            LinesFromBytes(Lines, Data);
            ADD_FAILURE() << "no error";
        } catch (const ELxReadError &E) {
            EXPECT_EQ(E.message(), csNoMapping);
        }
    }
}

TEST_F(TReaderFiles, MissingFileNamesPathAndSystemReason)
{
    const QString Path = fDir.filePath(QStringLiteral("no such.txt"));
    ExpectReadError(Path, "Cannot open file \"" + Path + "\". No such file or directory");
}

TEST_F(TReaderFiles, PathWithNulIsMissingNotTruncated)
{
    const QString Path = Write("abc");
    const QString Bad = Path + QChar(0) + QStringLiteral("x");
    ExpectReadError(Bad, "Cannot open file \"" + Bad + "\". No such file or directory");
}

TEST_F(TReaderFiles, UnreadableFileNamesSystemReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const QString Path = Write("secret");
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0), 0);
    ExpectReadError(Path, "Cannot open file \"" + Path + "\". Permission denied");
}

// What git and shells hand over: /dev/null for a missing side, /dev/fd/N for `<(command)`,
// whose writer may still be writing when the read begins.
TEST_F(TReaderFiles, DevNullIsEmptyAndHandedPipesAreReadToTheirEnd)
{
    QStringList Lines{QStringLiteral("old")};
    TTextFormat Format;
    LoadFromFile(Lines, QStringLiteral("/dev/null"), &Format);
    EXPECT_TRUE(Lines.isEmpty());
    EXPECT_EQ(TextFormatName(Format), "UTF-8, no line break");

    int Ends[2];
    ASSERT_EQ(::pipe(Ends), 0);
    QByteArray Text;
    for (int i = 0; i < 20000; ++i) // well past what a pipe holds at once
        Text += "line " + QByteArray::number(i) + "\r\n";
    std::thread Writer([&] {
        for (qsizetype Done = 0; Done < Text.size();) {
            const ssize_t n = ::write(Ends[1], Text.constData() + Done, size_t(Text.size() - Done));
            if (n <= 0)
                break;
            Done += n;
        }
        ::close(Ends[1]);
    });
    LoadFromFile(Lines, QStringLiteral("/dev/fd/%1").arg(Ends[0]), &Format);
    Writer.join();
    ::close(Ends[0]);
    ASSERT_EQ(Lines.size(), 20000);
    EXPECT_EQ(Lines.back(), "line 19999");
    EXPECT_EQ(TextFormatName(Format), "UTF-8, CR LF");
}

TEST_F(TReaderFiles, NonRegularFilesAreRefusedWithoutReading)
{
    // A FIFO without a writer would block an ordinary open(); /dev/zero never ends.
    const QString Fifo = fDir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    ExpectReadError(Fifo, "Cannot open file \"" + Fifo + "\". It is a pipe, not a regular file.");

    ExpectReadError(fDir.path(), "Cannot open file \"" + fDir.path() +
                                     "\". It is a folder, not a regular file.");
    ExpectReadError(QStringLiteral("/dev/zero"),
                    "Cannot open file \"/dev/zero\". It is a device, not a regular file.");

    const QString Sock = fDir.filePath(QStringLiteral("sock"));
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Fd, 0);
    sockaddr_un Addr{};
    Addr.sun_family = AF_UNIX;
    const QByteArray SockName = QFile::encodeName(Sock);
    ASSERT_LT(size_t(SockName.size()), sizeof Addr.sun_path);
    qstrcpy(Addr.sun_path, SockName.constData());
    ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr *>(&Addr), sizeof Addr), 0);
    ExpectReadError(Sock,
                    "Cannot open file \"" + Sock + "\". It is a socket, not a regular file.");
    ::close(Fd);
}

TEST_F(TReaderFiles, SymlinkToRegularFileIsRead)
{
    const QString Target = Write("a\nb");
    const QString Link = fDir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(Target, Link));
    QStringList Lines;
    LoadFromFile(Lines, Link);
    EXPECT_EQ(Lines, (QStringList{"a", "b"}));
}

// The size of this process's address space, from /proc.
rlim_t AddressSpaceBytes()
{
    QFile Status(QStringLiteral("/proc/self/statm"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(Status.readAll().split(' ').value(0).toULongLong()) * rlim_t(::getpagesize());
}

// Reads Path with only Headroom bytes of address space to spare and exits with 0 when the
// read fails with Expected and leaves the list as it was.
[[noreturn]] void LoadWithLittleMemory(const QString &Path, rlim_t Headroom,
                                       const QString &Expected)
{
    rlimit Limit{};
    ::getrlimit(RLIMIT_AS, &Limit);
    Limit.rlim_cur = AddressSpaceBytes() + Headroom;
    ::setrlimit(RLIMIT_AS, &Limit);
    const TLineStore Kept(QStringList{QStringLiteral("kept")});
    TLineStore Lines = Kept;
    try {
        LoadFromFile(Lines, Path);
    } catch (const ELxReadError &E) {
        ::_exit(E.message() == Expected && Lines.SharesWith(Kept) ? 0 : 2);
    }
    ::_exit(1);
}

// Running out of memory while reading a big file is a read error, not a crash. The limit
// is set in a child process so the other tests keep their memory. Headrooms chosen so the
// raw bytes, then the decoded text, are the allocation that fails: every line holds
// characters beyond ASCII, so all of it is decoded (62 MB of UTF-16 beside 64 MB of bytes).
TEST_F(TReaderFiles, OutOfMemoryIsReadError)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of shadow address space up front, so a limit on
    // the address space stops the process before the reader is even reached.
    GTEST_SKIP() << "limits the address space, which AddressSanitizer's shadow memory needs";
#endif
    constexpr rlim_t csMB = 1024 * 1024;
    QByteArray Line = QByteArray("\xC3\xA9").repeated(31) + "x\n";
    const QString Path = Write(Line.repeated(1024 * 1024)); // 64 MB
    const QString Expected =
        "Cannot open file \"" + Path + "\". Not enough memory to read the file.";
    for (rlim_t Headroom : {32 * csMB, 96 * csMB}) {
        SCOPED_TRACE(Headroom / csMB);
        EXPECT_EXIT(LoadWithLittleMemory(Path, Headroom, Expected), ::testing::ExitedWithCode(0),
                    "");
    }
}

} // namespace

// Another program writes to the file while it is read: the text would be some mix of the
// old and the new file, cut at any line. It is refused, and the list keeps what it had.
TEST_F(TReaderFiles, FileChangedWhileReadIsRefused)
{
    constexpr qsizetype csMB = 1024 * 1024;
    const QByteArray Data = QByteArray("0123456789abcde\n").repeated(40 * csMB / 16);
    const struct {
        const char *Name;
        std::function<void(const QByteArray &)> Change;
    } Cases[] = {
        {"truncated", [](const QByteArray &P) { ASSERT_EQ(::truncate(P.constData(), 20 * csMB), 0); }},
        {"grown", [](const QByteArray &P) { ASSERT_EQ(::truncate(P.constData(), 50 * csMB), 0); }},
        {"rewritten, same size",
         [](const QByteArray &P) {
             const timespec Times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, P.constData(), Times, 0), 0);
         }},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString Path = Write(Data);
        int Steps = 0;
        gReadStepHookForTests = [&] {
            if (++Steps == 2)
                C.Change(QFile::encodeName(Path));
        };
        ExpectReadError(Path, "Cannot open file \"" + Path +
                                  "\". The file changed while it was read. Open it again.");
        gReadStepHookForTests = nullptr;
    }
}
