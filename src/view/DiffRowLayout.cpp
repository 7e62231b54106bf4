#include "DiffRowLayout.h"

#include <algorithm>

namespace {

// A run never ends between the two halves of a surrogate pair.
qsizetype WholeChars(const QString &Text, qsizetype Start, qsizetype Length)
{
    const qsizetype End = Start + Length;
    if (End < Text.size() && Length > 0 && Text[End - 1].isHighSurrogate())
        return Length + 1;
    return Length;
}

// Takes no room and draws nothing: a format character without a direction of its own
// (zero-width space, joiners, word joiner, byte-order mark, soft hyphen). Marks of
// direction are kept, as they change how what follows is drawn.
bool Invisible(QChar C)
{
    return C.category() == QChar::Other_Format && C.direction() == QChar::DirBN;
}

} // namespace

TRowLayout LayoutRow(const QString &Text, qint64 Left, qint64 Right, int AveWidth,
                     const TMeasure &Measure)
{
    TRowLayout L;
    const qsizetype N = Text.size();
    if (N == 0)
        return L;
    if (N <= csShortRow && Left <= csNearOffset) {
        L.PrefixLength = N;
        L.PrefixWidth = -1;
        return L;
    }
    const qint64 A = std::max(AveWidth, 1);

    // The exact prefix, doubled until it passes the right edge or is complete: zero-width
    // characters at the start only make it grow.
    const qsizetype Exact = std::min(N, csExactChars);
    qsizetype Len = std::min<qint64>(Exact, std::max<qint64>(256, 2 * Right / A));
    for (;;) {
        Len = WholeChars(Text, 0, Len);
        L.PrefixWidth = Measure(Text, 0, Len);
        if (L.PrefixWidth >= Right || Len >= Exact)
            break;
        Len = std::min(Exact, 2 * Len);
    }
    L.PrefixLength = Len;
    if (L.PrefixWidth >= Right || Len >= N)
        return L;

    // The character at the left edge, counting one average width per character, and a run
    // from it that reaches the right edge.
    qsizetype S = Len + qsizetype(std::max<qint64>(0, (Left - L.PrefixWidth) / A));
    if (S < N && Text[S].isLowSurrogate())
        ++S;
    if (S >= N)
        return L;
    L.SegmentX = VirtualCaret(L, S, AveWidth);
    L.SkipStart = S;
    while (S < N && Invisible(Text[S]))
        ++S;
    if (S >= N)
        return L;
    L.SegmentStart = S;
    qsizetype Seg = std::min<qint64>(N - S, std::max<qint64>(64, 2 * (Right - L.SegmentX) / A + 2));
    for (;;) {
        Seg = WholeChars(Text, S, Seg);
        L.SegmentWidth = Measure(Text, S, Seg);
        if (L.SegmentX + L.SegmentWidth >= Right || S + Seg >= N || Seg >= csSegmentChars)
            break;
        Seg = std::min(std::min(N - S, csSegmentChars), 2 * Seg);
    }
    L.SegmentLength = Seg;
    return L;
}

qint64 EstimatedRowEnd(const TRowLayout &L, qsizetype TextLength, int AveWidth)
{
    const qint64 A = std::max(AveWidth, 1);
    const bool Segment = L.SegmentLength > 0;
    const qsizetype RunLength = Segment ? L.SegmentLength : L.PrefixLength;
    const qint64 RunWidth = Segment ? L.SegmentWidth : L.PrefixWidth;
    const qint64 RunEnd = Segment ? L.SegmentX + L.SegmentWidth : L.PrefixWidth;
    const qsizetype Rest = TextLength - (Segment ? L.SegmentStart : 0) - RunLength;
    const qint64 Mean = RunLength > 0 ? (RunWidth + RunLength - 1) / RunLength : A;
    return RunEnd + Rest * std::max(A, Mean);
}
