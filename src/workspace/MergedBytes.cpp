// The merged file's bytes straight from the merge rows: one pass sizes the buffer, one
// encodes every row into it, so a big merge costs its bytes and no string per line. The
// bytes are exactly those of joining the lines with the break and converting the whole
// with QString::toUtf8 (MergedFileBytes of the merged text): an unpaired surrogate becomes
// '?', as there.
#include "MergeRows.h"

#include "DiffLines.h"
#include "LxHugePages.h"

#include <cstdint>
#include <cstring>

namespace {

// The length of the run of ASCII bytes from p, eight bytes at a time where it can.
qsizetype AsciiRun(const unsigned char *p, const unsigned char *end)
{
    const unsigned char *run = p;
    for (; end - run >= 8; run += 8) {
        uint64_t word;
        std::memcpy(&word, run, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (run < end && *run < 0x80)
        ++run;
    return run - p;
}

char *EncodeNarrow(QLatin1StringView Text, char *Out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Text.data());
    const auto *const end = p + Text.size();
    while (p < end) {
        // Runs of ASCII, the bulk of most texts, are copied as they are.
        const unsigned char *run = p + AsciiRun(p, end);
        std::memcpy(Out, p, size_t(run - p));
        Out += run - p;
        p = run;
        if (p < end) {
            *Out++ = char(0xC0 | (*p >> 6));
            *Out++ = char(0x80 | (*p & 0x3F));
            ++p;
        }
    }
    return Out;
}

char *EncodeWide(QStringView Text, char *Out)
{
    const char16_t *p = Text.utf16();
    const char16_t *const end = p + Text.size();
    for (; p < end; ++p) {
        const char32_t u = *p;
        if (u < 0x80) {
            *Out++ = char(u);
        } else if (u < 0x800) {
            *Out++ = char(0xC0 | (u >> 6));
            *Out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), p[1]);
            ++p;
            *Out++ = char(0xF0 | (c >> 18));
            *Out++ = char(0x80 | ((c >> 12) & 0x3F));
            *Out++ = char(0x80 | ((c >> 6) & 0x3F));
            *Out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *Out++ = '?';
        } else {
            *Out++ = char(0xE0 | (u >> 12));
            *Out++ = char(0x80 | ((u >> 6) & 0x3F));
            *Out++ = char(0x80 | (u & 0x3F));
        }
    }
    return Out;
}

} // namespace

QByteArray MergedFileBytes(const TDiffLines &Merge, TLineBreak Break)
{
    const QByteArray breakBytes = LineBreakChars(Break).toLatin1();
    // Room for the most a line can take (two bytes per Latin-1 character, three per UTF-16
    // unit) plus its break; pages of the buffer that are never written are never touched.
    qsizetype room = 0;
    for (int r = 0; r < Merge.Count(); ++r) {
        if (Merge.LineNum(r) > 0) {
            const TLineView text = Merge.Text(r);
            room += (text.IsWide() ? 3 : 2) * text.Size() + breakBytes.size();
        }
    }
    QByteArray bytes(room, Qt::Uninitialized);
    // Fresh memory is most of the cost of encoding a big text (47.5 MB: 180-290 ms
    // without huge pages).
    LxAdviseHugePages(bytes.constData(), std::size_t(room));
    char *out = bytes.data();
    for (int r = 0; r < Merge.Count(); ++r) {
        if (Merge.LineNum(r) == 0)
            continue;
        const TLineView text = Merge.Text(r);
        out = text.IsWide() ? EncodeWide(text.Wide(), out) : EncodeNarrow(text.Narrow(), out);
        for (char c : breakBytes)
            *out++ = c;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}
