// Fingerprints for a comparison in which a side holds a binary file. Its text is whatever
// its bytes decode to, cut at bytes that happen to be CR or LF, so lines that read alike
// can come from different bytes: a CR against an LF, another encoding, a signature. Such
// files are compared by their bytes, so that none whose bytes differ compares equal.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <cstdint>
#include <vector>

// One fingerprint per line of Lines, read in Coding. Without ignore options: the CRC-32 of
// the bytes the line was read from, its break's bytes included (and the signature with
// the first line), so two lines compare equal exactly when their bytes are equal. With an
// option the user asked for lines to be compared as texts: TextPrints (HashLine with that
// option) carried on over the break's bytes.
// Prerequisites: TextPrints holds Lines.Count() values.
std::vector<uint32_t> BytePrints(const TLineStore &Lines, TTextCoding Coding,
                                 const uint32_t *TextPrints, bool IgnoreOptions);
