// Fingerprints for a comparison in which a side holds a binary file. Its text is whatever
// its bytes decode to, cut at bytes that happen to be CR or LF, so lines that read alike
// can come from different bytes: a CR against an LF, another encoding, a signature. Such
// files are compared by their bytes, so that none whose bytes differ compares equal.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// The bytes the lines of a text were read from, line by line, as BytePrints hashes them.
class TLineBytes
{
public:
    TLineBytes(const TLineStore &Lines, TTextCoding Coding);

    // Line Index's own bytes into Out, the signature before the first line, its break
    // left out. False when Coding cannot write the line (only a pasted line could be one):
    // then its text stands in for its bytes and Out is left undefined.
    // Prerequisites: 0 <= Index < the store's Count().
    bool Line(qsizetype Index, QByteArray &Out) const;
    // The bytes of line Index's break (LF in Coding for the last line that has none).
    const QByteArray &Break(qsizetype Index) const { return fBreaks[size_t(fLines.Break(Index))]; }

private:
    TLineStore fLines;
    TTextCoding fCoding;
    std::array<QByteArray, 4> fBreaks;
    QByteArray fSignature;
};

// One fingerprint per line of Lines, read in Coding. Without ignore options: the CRC-32 of
// the bytes the line was read from, its break's bytes included (and the signature with
// the first line), so two lines with equal bytes have equal fingerprints. With an option
// the user asked for lines to be compared as texts: TextPrints (HashLine with that option)
// carried on over the break's bytes. Values can coincide for lines whose bytes differ:
// ExactBytePrints (ExactPrints.h) tells those apart.
// Prerequisites: TextPrints holds Lines.Count() values.
std::vector<uint32_t> BytePrints(const TLineStore &Lines, TTextCoding Coding,
                                 const uint32_t *TextPrints, bool IgnoreOptions);
