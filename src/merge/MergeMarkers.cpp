// Conflict markers in git's format, so that the file a merge leaves behind is the file git
// would have left: tools that look for the markers (git itself, editors) find them, and a
// user's habits carry over.
#include "MergeMarkers.h"

#include <algorithm>
#include <cstring>

namespace {

class TMergedWriter
{
public:
    // Without a sink the whole text collects in the buffer.
    TMergedWriter(const TMergeInput &Input, const TMergedForm &Form,
                  const std::function<void(QByteArrayView)> *Sink)
        : fInput(Input), fForm(Form), fBreak(Form.Bytes ? QByteArrayView("\n") : Form.Break),
          fMarkerSize(Form.MarkerSize > 0 ? Form.MarkerSize : 7), fSink(Sink)
    {
        if (fSink)
            fOut.reserve(csPiece + 64 * 1024);
    }

    // A conflict's markers end as the lines around it do (git's rule, in Bytes form).
    void OpenConflict(const TMergeRegion &r)
    {
        fConflictBreak = fBreak;
        if (fForm.Bytes && NeedsCr(r))
            fConflictBreak = "\r\n";
    }
    // Lines Start .. Start+Count-1 of text t. Inside a conflict (Close) a last line without
    // a break still gets one, so the marker after it stands on a line of its own.
    void Lines(int t, int Start, int Count, bool Close)
    {
        const TLineStore &lines = fInput.Lines[t];
        const int last = int(lines.Count()) - 1;
        const bool unterminated = !fInput.FinalBreak[t];
        for (int i = Start; i < Start + Count; ++i) {
            AppendLine(lines.Line(i));
            if (i != last || !unterminated)
                Append(fBreak.data(), fBreak.size());
            else if (Close)
                Append(fConflictBreak.data(), fConflictBreak.size());
            if (fSink && fOut.size() >= csPiece)
                Flush();
        }
    }
    void Marker(char c, const QByteArray *Label)
    {
        fOut.append(fMarkerSize, c);
        if (Label) {
            fOut.append(' ');
            fOut.append(*Label);
        }
        fOut.append(fConflictBreak);
    }
    void Reserve(qsizetype Bytes) { fOut.reserve(Bytes); }
    QByteArray Take() { return std::move(fOut); }
    void Flush()
    {
        if (!fOut.isEmpty())
            (*fSink)(fOut);
        fOut.resize(0);
    }

private:
    // Whether line i of text t ends in CR LF: 1 yes, 0 no, -1 cannot tell (an empty text,
    // or a lone line without a break). A last line without a break tells by the line
    // before it.
    int EndsInCrLf(int t, int i) const
    {
        const TLineStore &lines = fInput.Lines[t];
        const int count = int(lines.Count());
        if (count == 0)
            return -1;
        if (i == count - 1 && !fInput.FinalBreak[t]) {
            if (i == 0)
                return -1;
            --i;
        }
        const TLineView line = lines.Line(i);
        return line.Size() > 0 && line.Narrow().back() == '\r' ? 1 : 0;
    }
    // LOCAL's and REMOTE's lines before the conflict (or their first), then the base's
    // first line decide; undecided means LF.
    bool NeedsCr(const TMergeRegion &r) const
    {
        const auto before = [&](int t) { return r.Start[t] > 0 ? r.Start[t] - 1 : 0; };
        int crlf = EndsInCrLf(mtLocal, before(mtLocal));
        if (crlf != 0)
            crlf = EndsInCrLf(mtRemote, before(mtRemote));
        if (crlf != 0)
            crlf = EndsInCrLf(mtBase, 0);
        return crlf > 0;
    }
    // Most lines are a few dozen bytes: they are copied without the checks and the
    // bookkeeping of QByteArray::append.
    void Append(const char *Data, qsizetype Size)
    {
        const qsizetype at = fOut.size();
        if (fOut.capacity() - at < Size)
            fOut.reserve(std::max(2 * fOut.capacity(), at + Size));
        fOut.resize(at + Size);
        std::memcpy(fOut.data() + at, Data, std::size_t(Size));
    }
    void AppendLine(TLineView Line)
    {
        if (Line.IsWide()) {
            fOut.append(Line.Wide().toUtf8());
            return;
        }
        // Latin-1 is UTF-8 as long as it is ASCII; bytes are bytes.
        const QLatin1StringView narrow = Line.Narrow();
        if (fForm.Bytes || IsAscii(narrow))
            Append(narrow.data(), narrow.size());
        else
            fOut.append(QString(narrow).toUtf8());
    }
    static bool IsAscii(QLatin1StringView Text)
    {
        const char *p = Text.data();
        const char *const end = p + Text.size();
        quint64 high = 0;
        for (; end - p >= 8; p += 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            high |= word;
        }
        for (; p < end; ++p)
            high |= static_cast<unsigned char>(*p);
        return (high & 0x8080808080808080u) == 0;
    }

    static constexpr qsizetype csPiece = 1 << 20;
    const TMergeInput &fInput;
    const TMergedForm &fForm;
    QByteArrayView fBreak;
    QByteArrayView fConflictBreak;
    int fMarkerSize;
    const std::function<void(QByteArrayView)> *fSink;
    QByteArray fOut;
};

// One walk over the regions: the order of the parts of a conflict is written down once.
template <typename TWriter, typename TLabel>
void WriteRegions(TWriter &out, const std::vector<TMergeRegion> &Regions, TMergeStyle Style,
                  const std::array<TLabel, 3> &Labels)
{
    for (const TMergeRegion &r : Regions) {
        switch (r.Kind) {
        case TMergeRegionKind::Unchanged:
        case TMergeRegionKind::Local:
        case TMergeRegionKind::Both:
            out.Lines(mtLocal, r.Start[mtLocal], r.Count[mtLocal], false);
            break;
        case TMergeRegionKind::Remote:
            out.Lines(mtRemote, r.Start[mtRemote], r.Count[mtRemote], false);
            break;
        case TMergeRegionKind::Conflict:
            out.OpenConflict(r);
            out.Marker('<', &Labels[mtLocal]);
            out.Lines(mtLocal, r.Start[mtLocal], r.Count[mtLocal], true);
            if (Style != TMergeStyle::Merge) {
                out.Marker('|', &Labels[mtBase]);
                out.Lines(mtBase, r.Start[mtBase], r.Count[mtBase], true);
            }
            out.Marker('=', nullptr);
            out.Lines(mtRemote, r.Start[mtRemote], r.Count[mtRemote], true);
            out.Marker('>', &Labels[mtRemote]);
            break;
        }
    }
}

} // namespace

QByteArray MergedTextBytes(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                           TMergeStyle Style, const TMergedForm &Form)
{
    TMergedWriter out(Input, Form, nullptr);
    out.Reserve(Input.Lines[mtLocal].ByteSize() +
                Input.Lines[mtLocal].Count() * (Form.Bytes ? 1 : Form.Break.size()) + 1024);
    WriteRegions(out, Regions, Style, Form.Labels);
    return out.Take();
}

void WriteMergedText(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                     TMergeStyle Style, const TMergedForm &Form,
                     const std::function<void(QByteArrayView)> &Sink)
{
    TMergedWriter out(Input, Form, &Sink);
    WriteRegions(out, Regions, Style, Form.Labels);
    out.Flush();
}
