// The merged file is its start file, byte for byte, wherever nothing was taken or typed:
// every encoding the reader accepts, with or without signature, every kind of line break,
// stray bytes, NUL bytes and lone surrogates.
#include "DiffLines.h"
#include "MergeHistory.h"
#include "MergeRows.h"
#include "TextEncode.h"
#include "TextReader.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf16(const QString &Text, bool BigEndian, bool Signed)
{
    QByteArray Out;
    if (Signed)
        Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (QChar C : Text) {
        const char Hi = char(C.unicode() >> 8), Lo = char(C.unicode() & 0xFF);
        Out.append(BigEndian ? Hi : Lo).append(BigEndian ? Lo : Hi);
    }
    return Out;
}

template <std::size_t N> QByteArray B(const char (&Data)[N])
{
    return QByteArray(Data, N - 1);
}

struct TFileCase
{
    const char *Name;
    QByteArray Bytes;
};

std::vector<TFileCase> Files()
{
    QByteArray all1252;
    for (int b = 0; b < 256; ++b)
        all1252.append(char(b));
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y\r\n") +
                         QChar(0xDC00) + QStringLiteral("\r\nend\r\n");
    return {
        {"empty", {}},
        {"utf8 lf", B("one\ntwo \xC3\xA9\nthree\n")},
        {"utf8 crlf no final break", B("one\r\ntwo\r\nthree")},
        {"utf8 cr", B("one\rtwo\r\r")},
        {"utf8 mixed", B("a\r\nb\nc\rd\n\re\r\n")},
        {"utf8 signed", B("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xE2\x82\xAC\r\n")},
        {"utf8 signature only", B("\xEF\xBB\xBF")},
        {"utf8 second signature", B("\xEF\xBB\xBF\xEF\xBB\xBF" "a\n")},
        {"utf8 stray bytes", B("caf\xC3\xA9\n\xFF oops \xC3\n\xED\xA0\x80 \xE2\x82\xAC \xC3\xBC\n")},
        {"windows-1252", B("caf\xE9\r\nna\xEFve \x80 \x81\x8D\x8F\x90\x9D\r\n")},
        {"windows-1252 all 256 bytes", all1252},
        {"only breaks", B("\n\n\r\n\r")},
        {"binary", B("\x00\x01\x02PK\x00\n\x00\xFF\xFE\x00")},
        {"utf16 le signed lone surrogates", Utf16(lone, false, true)},
        {"utf16 be signed", Utf16(QStringLiteral("caf\u00E9\n\u4E2D\n"), true, true)},
        {"utf16 le plain", Utf16(QStringLiteral("plain\r\ntext\r\n"), false, false)},
        {"utf16 be plain no final break", Utf16(QStringLiteral("ab\ncd"), true, false)},
        // A lone last byte, whatever its value, and a lone surrogate right before it.
        {"utf16 le signed odd length",
         Utf16(QStringLiteral("one\r\ntwo\r\n"), false, true) + B("\x0A")},
        {"utf16 be signed odd length, no final break",
         Utf16(QStringLiteral("one\ntwo"), true, true) + B("\xDC")},
        {"utf16 be signed odd length after a lone surrogate",
         Utf16(QStringLiteral("ab\ncd") + QChar(0xD800), true, true) + B("\x00")},
        {"odd length, utf16 but for its signature",
         Utf16(QStringLiteral("ab\r\ncd"), false, false) + B("x")},
        {"utf16 le ends in a lone surrogate",
         Utf16(QStringLiteral("ab\ncd") + QChar(0xDBFF), false, true)},
    };
}

// Rows of a comparison of Start against the same lines with line Changed replaced by New.
struct TMerge
{
    TLineStore Start, Other;
    TDiffLines Side1, Side2, Merge;
};

void Compare(TMerge &M, qsizetype Changed, const QString &New)
{
    QStringList other = M.Start.ToStringList();
    if (Changed >= 0)
        other[Changed] = New;
    M.Other = TLineStore(other);
    for (qsizetype i = 0; i < M.Start.Count(); ++i) {
        const quint32 colour = i == Changed ? 2 : 0;
        M.Side1.AddLineInfo(M.Start, i, quint32(i + 1), colour);
        M.Side2.AddLineInfo(M.Other, i, quint32(i + 1), colour);
    }
    BuildMergeRows(TMergeMode::FromFile1, M.Side1, M.Side2, M.Merge);
}

TMergeTarget TargetOf(const TMerge &M, const TTextFormat &Format)
{
    TMergeTarget target;
    target.Start = M.Start;
    target.Coding = Format.Coding;
    target.Others = {M.Other};
    return target;
}

} // namespace

TEST(MergedBytes, UntouchedMergeGivesTheStartFileBytesAndOneTakenBlockOnlyItsOwn)
{
    const QString taken = QStringLiteral("taken \u00FC\u20AC");
    for (const TFileCase &file : Files()) {
        SCOPED_TRACE(file.Name);
        TMerge m;
        TTextFormat format;
        LinesFromBytes(m.Start, file.Bytes, &format);
        Compare(m, -1, QString());
        EXPECT_EQ(MergedFileBytes(m.Merge, TargetOf(m, format)), file.Bytes);
        if (m.Start.Count() < 2)
            continue;

        // The first line taken from the other side: only its bytes change, and it ends
        // with the file's first break.
        TMerge t;
        LinesFromBytes(t.Start, file.Bytes, &format);
        Compare(t, 0, taken);
        MergeBlock(t.Side2, 0, 1, t.Merge);
        const TMergeTarget target = TargetOf(t, format);
        const QByteArray signature = SignatureBytes(format.Coding);
        QByteArray encodedOld(t.Start.Line(0).Size() * 4 + 8, '\0');
        encodedOld.truncate(EncodeLine(t.Start.Line(0), format.Coding, encodedOld.data()) -
                            encodedOld.constData());
        QByteArray encodedNew(taken.size() * 4, '\0');
        encodedNew.truncate(EncodeLine(QStringView(taken), format.Coding, encodedNew.data()) -
                            encodedNew.constData());
        const qsizetype restAt =
            signature.size() + encodedOld.size() + BreakBytes(t.Start.Break(0), format.Coding).size();
        ASSERT_EQ(file.Bytes.left(signature.size() + encodedOld.size()), signature + encodedOld);
        const QByteArray expected = signature + encodedNew +
                                    BreakBytes(t.Start.FirstBreak(), format.Coding) +
                                    file.Bytes.mid(restAt);
        EXPECT_EQ(MergedFileBytes(t.Merge, target), expected);
    }
}

// A line that comes from elsewhere ends with the start file's first break; the last line
// ends as it ended where it came from.
TEST(MergedBytes, LastLineEndsAsWhereItCameFrom)
{
    const struct
    {
        const char *name;
        QByteArray start, other, merged;
    } cases[] = {
        {"start without final break, taken last line with one", "a\r\nb", "a\nb\nc\n",
         "a\r\nb\r\nc\r\n"},
        {"taken last line without one", "a\r\nb\r\n", "a\nb\nc", "a\r\nb\r\nc"},
        {"no break anywhere: LF", "a", "a\nc", "a\nc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore start, other;
        LinesFromBytes(start, c.start);
        LinesFromBytes(other, c.other);
        TDiffLines s1, s2, merge;
        // Side 2 adds its last line behind the start's.
        for (qsizetype i = 0; i < start.Count(); ++i) {
            s1.AddLineInfo(start, i, quint32(i + 1), 0);
            s2.AddLineInfo(other, i, quint32(i + 1), 0);
        }
        s1.AddLineInfo(QString(), 0, 1);
        s2.AddLineInfo(other, other.Count() - 1, quint32(other.Count()), 1);
        BuildMergeRows(TMergeMode::FromFile1, s1, s2, merge);
        MergeBlock(s2, s2.Count() - 1, 1, merge);
        TMergeTarget target;
        target.Start = start;
        target.Others = {other};
        EXPECT_EQ(MergedFileBytes(merge, target), c.merged);
    }
}

// Windows-1252 cannot store every character: nothing is written in its place, the caller
// learns which encoding failed, and UTF-8 stores the same merge.
TEST(MergedBytes, CharacterTheEncodingCannotStoreIsRefusedNotReplaced)
{
    TMerge m;
    TTextFormat format;
    LinesFromBytes(m.Start, B("caf\xE9\r\nx\r\n"), &format);
    ASSERT_EQ(format.Coding, TTextCoding::Windows1252);
    Compare(m, 1, QStringLiteral("\u4E2D"));
    MergeBlock(m.Side2, 1, 1, m.Merge);
    TMergeTarget target = TargetOf(m, format);
    try {
        MergedFileBytes(m.Merge, target);
        ADD_FAILURE() << "no error";
    } catch (const ECannotEncode &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The merged text holds characters that Windows-1252 cannot store."));
    }
    target.Coding = TTextCoding::Utf8;
    EXPECT_EQ(MergedFileBytes(m.Merge, target), QByteArray("caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n"));
}

// Taking a block back (undo) puts the file's own lines back: the bytes are the file's again,
// its mixed breaks and missing final break included; redo takes the block once more.
TEST(MergedBytes, UndoneStepGivesTheFileBytesBack)
{
    const QByteArray file = B("a\r\nb\nc\rlast");
    TMerge m;
    TTextFormat format;
    LinesFromBytes(m.Start, file, &format);
    Compare(m, 3, QStringLiteral("other"));
    const TMergeTarget target = TargetOf(m, format);
    TMergeHistory history;
    history.Begin(m.Merge, 0, 4, {});
    MergeBlock(m.Side2, 3, 1, m.Merge);
    history.End(m.Merge, {});
    EXPECT_EQ(MergedFileBytes(m.Merge, target), B("a\r\nb\nc\rother\r\n"));
    history.Undo(m.Merge);
    EXPECT_EQ(MergedFileBytes(m.Merge, target), file);
    history.Redo(m.Merge);
    EXPECT_EQ(MergedFileBytes(m.Merge, target), B("a\r\nb\nc\rother\r\n"));
}

// The lone last byte of a UTF-16 file goes back alone only while its line ends the file;
// with a line taken in behind it, it is written as the unit that stands for it, so the
// lines after it stay in step.
TEST(MergedBytes, LoneLastByteOfUtf16GoesBackAloneOnlyAtTheEnd)
{
    const QByteArray file = Utf16(QStringLiteral("a\nb"), false, true) + B("x");
    TMerge m;
    TTextFormat format;
    LinesFromBytes(m.Start, file, &format);
    ASSERT_EQ(m.Start.ToStringList(), (QStringList{"a", "b" + QString(QChar(0xDC78))}));
    EXPECT_EQ(format.InvalidBytes, 1);
    const QStringList other = {"a", m.Start.Line(1).ToString(), "c"};
    m.Other = TLineStore(other);
    for (qsizetype i = 0; i < 2; ++i) {
        m.Side1.AddLineInfo(m.Start, i, quint32(i + 1), 0);
        m.Side2.AddLineInfo(m.Other, i, quint32(i + 1), 0);
    }
    m.Side1.AddLineInfo(QString(), 0, 1);
    m.Side2.AddLineInfo(m.Other, 2, 3, 1);
    BuildMergeRows(TMergeMode::FromFile1, m.Side1, m.Side2, m.Merge);
    const TMergeTarget target = TargetOf(m, format);
    EXPECT_EQ(MergedFileBytes(m.Merge, target), file);
    MergeBlock(m.Side2, 2, 1, m.Merge);
    EXPECT_EQ(MergedFileBytes(m.Merge, target),
              Utf16(QStringLiteral("a\nb") + QChar(0xDC78) + QStringLiteral("\nc\n"), false, true));
}

// In a binary file only typed text can be beyond its encoding; saved as UTF-8, the typed
// line is UTF-8 and every byte the user left alone stays as it was.
TEST(MergedBytes, BinaryFileSavedAsUtf8KeepsTheBytesNobodyTouched)
{
    TMerge m;
    TTextFormat format;
    LinesFromBytes(m.Start, B("caf\xE9\0\r\nx\r\n\x80\0\n"), &format);
    ASSERT_EQ(format.Coding, TTextCoding::Windows1252);
    ASSERT_TRUE(format.Binary);
    Compare(m, 1, QStringLiteral("y"));
    RebuildBlock(m.Merge, 1, 1, {QStringLiteral("\u4E2D")});
    TMergeTarget target = TargetOf(m, format);
    target.Binary = true;
    target.StartCoding = format.Coding;
    EXPECT_THROW(MergedFileBytes(m.Merge, target), ECannotEncode);
    target.Coding = TTextCoding::Utf8;
    EXPECT_EQ(MergedFileBytes(m.Merge, target), B("caf\xE9\0\r\n\xE4\xB8\xAD\r\n\x80\0\n"));
}
