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

// The first character of the exact tail of a row whose exact prefix has PrefixLength
// characters: csExactChars before the end, never inside the prefix or a surrogate pair.
qsizetype TailStart(const QString &Text, qsizetype PrefixLength)
{
    qsizetype T = std::max(PrefixLength, Text.size() - csExactChars);
    if (T < Text.size() && T > PrefixLength && Text[T].isLowSurrogate())
        ++T;
    return T;
}

// The exact prefix of a row that has more characters than it: whole pairs, and its width.
qsizetype FullPrefix(const QString &Text)
{
    return WholeChars(Text, 0, std::min(Text.size(), csExactChars));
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

    // The tail, one average width per character from the prefix's end on; laid out below
    // when it reaches into the view.
    const qsizetype T = TailStart(Text, Len);
    L.TailStart = T;
    L.TailLength = N - T;
    L.TailX = VirtualCaret(L, T, AveWidth);
    const auto LayOutTail = [&] {
        if (L.TailX < Right)
            L.TailWidth = Measure(Text, T, N - T);
        return L;
    };

    // The character at the left edge, counting one average width per character, and a run
    // from it that reaches the right edge or the tail.
    qsizetype S = Len + qsizetype(std::max<qint64>(0, (Left - L.PrefixWidth) / A));
    if (S < T && Text[S].isLowSurrogate())
        ++S;
    if (S >= T)
        return LayOutTail();
    L.SegmentX = VirtualCaret(L, S, AveWidth);
    L.SkipStart = S;
    // Passed over into the tail if need be: then the run shows the tail's text from the
    // left edge, and the tail itself is not drawn again further right.
    while (S < N && Invisible(Text[S]))
        ++S;
    if (S >= N)
        return LayOutTail();
    const qsizetype Bound = S < T ? T : N;
    L.SegmentStart = S;
    qsizetype Seg =
        std::min<qint64>(Bound - S, std::max<qint64>(64, 2 * (Right - L.SegmentX) / A + 2));
    for (;;) {
        Seg = WholeChars(Text, S, Seg);
        L.SegmentWidth = Measure(Text, S, Seg);
        if (L.SegmentX + L.SegmentWidth >= Right || S + Seg >= Bound || Seg >= csSegmentChars)
            break;
        Seg = std::min(std::min(Bound - S, csSegmentChars), 2 * Seg);
    }
    L.SegmentLength = Seg;
    return S < T ? LayOutTail() : L;
}

qint64 RowEnd(const QString &Text, int AveWidth, const TMeasure &Measure)
{
    return CaretX(Text, Text.size(), AveWidth, Measure);
}

qint64 CaretX(const QString &Text, qsizetype Index, int AveWidth, const TMeasure &Measure)
{
    const qsizetype N = Text.size();
    Index = std::clamp<qsizetype>(Index, 0, N);
    if (N <= csExactChars)
        return Measure(Text, 0, Index);
    const qsizetype Len = FullPrefix(Text);
    if (Index <= Len)
        return Measure(Text, 0, Index);
    TRowLayout L;
    L.PrefixLength = Len;
    L.PrefixWidth = Measure(Text, 0, Len);
    const qsizetype T = TailStart(Text, Len);
    if (Index < T)
        return VirtualCaret(L, Index, AveWidth);
    return VirtualCaret(L, T, AveWidth) + Measure(Text, T, Index - T);
}
