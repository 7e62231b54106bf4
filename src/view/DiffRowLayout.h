// Which part of a row's text is laid out for painting and hit-testing, and where it stands.
// A row can be millions of characters long, so only what can come into view is laid out,
// and characters of any width, zero-width ones included, never hide what follows them.
//
// Positions are pixels from the row's text origin. The first csExactChars characters stand
// where the text engine puts them (the exact prefix), and so do the last csExactChars
// (the exact tail, which follows the prefix directly in a row of up to twice that many);
// of a short row near the origin the whole text is drawn without measuring. Between the
// two each character is given one average width, so that any offset into a huge row maps
// to a character without laying out what precedes it; from that character on a run is
// laid out until it passes the right edge of the view or meets the tail (the segment).
// Invisible format characters (zero-width spaces and joiners, byte-order marks) at the
// start of that run are passed over unmeasured, so that no number of them keeps what
// follows out of view. The row ends where its tail does, whatever its characters' widths,
// so a range that ends there shows the last character. Pure: the caller supplies the
// measure.
#pragma once

#include <QString>
#include <algorithm>
#include <functional>

struct TRowLayout
{
    // Characters laid out from the start, and their width; -1: a short row drawn whole,
    // not measured.
    qsizetype PrefixLength = 0;
    qint64 PrefixWidth = 0;
    // The run laid out beyond the exact prefix; SegmentLength 0 when there is none. The
    // invisible characters from SkipStart up to it stand at SegmentX with it, unmeasured.
    qsizetype SkipStart = 0;
    qsizetype SegmentStart = 0;
    qsizetype SegmentLength = 0;
    qint64 SegmentX = 0;
    qint64 SegmentWidth = 0;
    // The exact tail of a row longer than the prefix: TailLength 0 when there is none;
    // TailWidth -1 while it lies beyond the right edge, not laid out.
    qsizetype TailStart = 0;
    qsizetype TailLength = 0;
    qint64 TailX = 0;
    qint64 TailWidth = -1;
};

// Rows up to this many characters are drawn whole while the view is near their start:
// cheaper than measuring them first.
constexpr qsizetype csShortRow = 1024;
// Offsets (pixels) up to which a short row is drawn whole; beyond, it is measured, so that
// no text is ever placed millions of pixels off the view.
constexpr qint64 csNearOffset = 1 << 20;
// Characters that stand exactly where the text engine puts them.
constexpr qsizetype csExactChars = 4096;
// Most characters one segment lays out, whatever their widths (zero-width characters
// add nothing to the width, so the search for the right edge stops here).
constexpr qsizetype csSegmentChars = 65536;

// Width in pixels of Length characters of Text from Start, laid out as one run.
using TMeasure = std::function<qint64(const QString &Text, qsizetype Start, qsizetype Length)>;

// Lays out what of Text shows between the text positions Left and Right (Left < Right).
// AveWidth: the font's average character width (taken as at least 1).
TRowLayout LayoutRow(const QString &Text, qint64 Left, qint64 Right, int AveWidth,
                     const TMeasure &Measure);

// Caret position of character Index in the characters that lie between the exact prefix
// and SkipStart (or the tail, or the end of the text).
inline qint64 VirtualCaret(const TRowLayout &L, qsizetype Index, int AveWidth)
{
    return L.PrefixWidth + (Index - L.PrefixLength) * qint64(std::max(AveWidth, 1));
}

// Where Text ends in the layout above: its exact width up to csExactChars characters, else
// the prefix, the characters between at the average width, and the tail.
qint64 RowEnd(const QString &Text, int AveWidth, const TMeasure &Measure);
// Where the caret before character Index (0..length) stands in that layout.
qint64 CaretX(const QString &Text, qsizetype Index, int AveWidth, const TMeasure &Measure);
