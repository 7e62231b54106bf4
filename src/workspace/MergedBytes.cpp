// The merged file's bytes straight from the merge rows: one pass sizes the buffer, one
// encodes every row into it, so a big merge costs its bytes and no string per line. A row
// is known for a line of the start file by its characters being that line's own (rows
// share their texts with the sides' line stores), which also tells the break that ended
// it there.
#include "MergeRows.h"

#include "DiffLines.h"
#include "LxHugePages.h"
#include "TextEncode.h"

#include <array>

namespace {

constexpr size_t csCodings = size_t(TTextCoding::Utf16BEPlain) + 1;

// How every written line goes out, decided once per row: its encoding and the break
// behind it.
class TRows
{
public:
    TRows(const TDiffLines &Merge, const TMergeTarget &Target) : fMerge(Merge), fTarget(Target)
    {
        const TLineBreak first = Target.Start.FirstBreak();
        fFirst = first == TLineBreak::None ? Target.DefaultBreak : first;
        if (fFirst == TLineBreak::None)
            fFirst = TLineBreak::LF;
        for (size_t c = 0; c < csCodings; ++c)
            for (TLineBreak b : {TLineBreak::LF, TLineBreak::CRLF, TLineBreak::CR})
                fBytes[c][size_t(b)] = BreakBytes(b, TTextCoding(c));
        for (int r = Merge.Count() - 1; r >= 0 && fLastRow < 0; --r)
            if (Merge.LineNum(r) > 0)
                fLastRow = r;
    }

    // The encoding of row Row, whose text is Text: the target's, but in a binary merge a
    // line read from a file keeps that file's own, so that it brings its bytes.
    TTextCoding Coding(int Row, TLineView Text) const
    {
        if (!fTarget.Binary)
            return fTarget.Coding;
        if (fTarget.Start.IsLine(fMerge.LineNum(Row) - 1, Text))
            return fTarget.StartCoding;
        const int other = BinaryOther(Row, Text);
        return other >= 0 && size_t(other) < fTarget.OtherCodings.size()
                   ? fTarget.OtherCodings[size_t(other)]
                   : fTarget.Coding;
    }
    // The bytes behind row Row, whose text is Text, in Coding.
    const QByteArray &After(int Row, TLineView Text, TTextCoding Coding) const
    {
        return fBytes[size_t(Coding)][size_t(Break(Row, Text))];
    }
    qsizetype MaxBreakSize() const { return 4; } // CR LF in UTF-16
    // Whether row Row, whose text is Text, is the start file's last line ending in a lone
    // byte and still ends the file: only there can that byte go back alone.
    bool EndsInLoneByte(int Row, TLineView Text) const
    {
        const TLineStore &start = fTarget.Start;
        return Row == fLastRow && start.EndsInLoneByte() && start.IsLine(start.Count() - 1, Text);
    }

private:
    // In a binary merge, which of the other texts row Row is a line of (a taken row keeps
    // the number of its line where it came from); -1 for none or another merge.
    int BinaryOther(int Row, TLineView Text) const
    {
        if (!fTarget.Binary)
            return -1;
        const qsizetype line = fMerge.LineNum(Row) - 1;
        if (fTarget.Start.IsLine(line, Text))
            return -1;
        for (size_t k = 0; k < fTarget.Others.size(); ++k)
            if (fTarget.Others[k].IsLine(line, Text))
                return int(k);
        return -1;
    }

    TLineBreak Break(int Row, TLineView text) const
    {
        const qsizetype line = fMerge.LineNum(Row) - 1;
        const TLineStore &start = fTarget.Start;
        const bool own = start.IsLine(line, text);
        if (const int other = BinaryOther(Row, text); other >= 0) {
            const TLineBreak b = fTarget.Others[size_t(other)].Break(line);
            return b == TLineBreak::None && Row != fLastRow ? fFirst : b;
        }
        if (Row != fLastRow) {
            const TLineBreak b = own ? start.Break(line) : TLineBreak::None;
            return b == TLineBreak::None ? fFirst : b;
        }
        if (own)
            return start.Break(line);
        for (const TLineStore &other : fTarget.Others)
            if (other.IsLine(other.Count() - 1, text))
                return other.Break(other.Count() - 1) == TLineBreak::None ? TLineBreak::None
                                                                            : fFirst;
        // Typed, or a line of another text but not its last: it ends as the start file did.
        const bool startEnds = start.IsEmpty() || start.Break(start.Count() - 1) != TLineBreak::None;
        return startEnds ? fFirst : TLineBreak::None;
    }

    const TDiffLines &fMerge;
    const TMergeTarget &fTarget;
    TLineBreak fFirst = TLineBreak::LF;
    // Per encoding, per break; None stays empty.
    std::array<std::array<QByteArray, 4>, csCodings> fBytes;
    int fLastRow = -1;
};

} // namespace

ECannotEncode::ECannotEncode(TTextCoding Coding)
    : ELxError(QStringLiteral("The merged text holds characters that %1 cannot store.")
                   .arg(CodingName(Coding))),
      fCoding(Coding)
{
}

QByteArray MergedFileBytes(const TDiffLines &Merge, const TMergeTarget &Target)
{
    const TRows rows(Merge, Target);
    const QByteArray signature = SignatureBytes(Target.Coding);
    // Room for the most a line can take plus its break; pages of the buffer that are never
    // written are never touched.
    qsizetype room = signature.size();
    for (int r = 0; r < Merge.Count(); ++r)
        if (Merge.LineNum(r) > 0) {
            const TLineView text = Merge.Text(r);
            room += MaxEncodedSize(text, rows.Coding(r, text)) + rows.MaxBreakSize();
        }
    QByteArray bytes(room, Qt::Uninitialized);
    // Fresh memory is most of the cost of encoding a big text (47.5 MB: 180-290 ms
    // without huge pages).
    LxAdviseHugePages(bytes.constData(), std::size_t(room));
    char *out = bytes.data();
    for (char c : signature)
        *out++ = c;
    for (int r = 0; r < Merge.Count(); ++r) {
        if (Merge.LineNum(r) == 0)
            continue;
        const TLineView text = Merge.Text(r);
        const TTextCoding coding = rows.Coding(r, text);
        out = rows.EndsInLoneByte(r, text) ? EncodeLineEndingInLoneByte(text, coding, out)
                                           : EncodeLine(text, coding, out);
        if (!out)
            throw ECannotEncode(coding);
        for (char c : rows.After(r, text, coding))
            *out++ = c;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QByteArray MergedFileBytes(const TDiffLines &Merge, TLineBreak Break)
{
    TMergeTarget target;
    target.DefaultBreak = Break;
    return MergedFileBytes(Merge, target);
}
