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

// The break behind every written line, decided once per row.
class TBreaks
{
public:
    TBreaks(const TDiffLines &Merge, const TMergeTarget &Target) : fMerge(Merge), fTarget(Target)
    {
        const TLineBreak first = Target.Start.FirstBreak();
        fFirst = first == TLineBreak::None ? Target.DefaultBreak : first;
        if (fFirst == TLineBreak::None)
            fFirst = TLineBreak::LF;
        for (TLineBreak b : {TLineBreak::None, TLineBreak::LF, TLineBreak::CRLF, TLineBreak::CR})
            fBytes[size_t(b)] = BreakBytes(b, Target.Coding);
        fBytes[size_t(TLineBreak::None)].clear();
        for (int r = Merge.Count() - 1; r >= 0 && fLastRow < 0; --r)
            if (Merge.LineNum(r) > 0)
                fLastRow = r;
    }

    // The bytes behind row Row, whose text is Text.
    const QByteArray &After(int Row, TLineView Text) const
    {
        return fBytes[size_t(Break(Row, Text))];
    }
    qsizetype MaxSize() const { return fBytes[size_t(TLineBreak::CRLF)].size(); }
    // Whether row Row, whose text is Text, is the start file's last line ending in a lone
    // byte and still ends the file: only there can that byte go back alone.
    bool EndsInLoneByte(int Row, TLineView Text) const
    {
        const TLineStore &start = fTarget.Start;
        return Row == fLastRow && start.EndsInLoneByte() && start.IsLine(start.Count() - 1, Text);
    }

private:
    TLineBreak Break(int Row, TLineView text) const
    {
        const qsizetype line = fMerge.LineNum(Row) - 1;
        const TLineStore &start = fTarget.Start;
        const bool own = start.IsLine(line, text);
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
    std::array<QByteArray, 4> fBytes;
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
    const TBreaks breaks(Merge, Target);
    const QByteArray signature = SignatureBytes(Target.Coding);
    // Room for the most a line can take plus its break; pages of the buffer that are never
    // written are never touched.
    qsizetype room = signature.size();
    for (int r = 0; r < Merge.Count(); ++r)
        if (Merge.LineNum(r) > 0)
            room += MaxEncodedSize(Merge.Text(r), Target.Coding) + breaks.MaxSize();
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
        out = breaks.EndsInLoneByte(r, text) ? EncodeLineEndingInLoneByte(text, Target.Coding, out)
                                             : EncodeLine(text, Target.Coding, out);
        if (!out)
            throw ECannotEncode(Target.Coding);
        for (char c : breaks.After(r, text))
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
