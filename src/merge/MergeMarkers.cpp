// Conflict markers in git's format, so that the file a merge leaves behind is the file git
// would have left: tools that look for the markers (git itself, editors) find them, and a
// user's habits carry over.
#include "MergeMarkers.h"

namespace {

class TMergedWriter
{
public:
    TMergedWriter(const TMergeInput &Input, QByteArrayView Break) : fInput(Input), fBreak(Break)
    {
    }

    // Lines Start .. Start+Count-1 of text t. Inside a conflict (Close) a last line without
    // a break still gets one, so the marker after it stands on a line of its own.
    void Lines(int t, int Start, int Count, bool Close)
    {
        const TLineStore &lines = fInput.Lines[t];
        for (int i = Start; i < Start + Count; ++i) {
            AppendUtf8(lines.Line(i));
            if (fInput.FinalBreak[t] || i != lines.Count() - 1 || Close)
                fOut.append(fBreak);
        }
    }
    void Marker(char c, const QByteArray *Label)
    {
        fOut.append(7, c);
        if (Label) {
            fOut.append(' ');
            fOut.append(*Label);
        }
        fOut.append(fBreak);
    }
    void Reserve(qsizetype Bytes) { fOut.reserve(Bytes); }
    QByteArray Take() { return std::move(fOut); }

private:
    void AppendUtf8(TLineView Line)
    {
        if (Line.IsWide()) {
            fOut.append(Line.Wide().toUtf8());
            return;
        }
        const QLatin1StringView narrow = Line.Narrow();
        for (char c : narrow) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                fOut.append(QString(narrow).toUtf8());
                return;
            }
        }
        fOut.append(narrow.data(), narrow.size());
    }

    const TMergeInput &fInput;
    QByteArrayView fBreak;
    QByteArray fOut;
};

} // namespace

QByteArray MergedTextBytes(const TMergeInput &Input, const std::vector<TMergeRegion> &Regions,
                           TMergeStyle Style, const std::array<QByteArray, 3> &Labels,
                           QByteArrayView Break)
{
    TMergedWriter out(Input, Break);
    out.Reserve(Input.Lines[mtLocal].ByteSize() + Input.Lines[mtLocal].Count() * Break.size() +
                1024);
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
    return out.Take();
}
