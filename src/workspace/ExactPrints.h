// The engine sees a line only as its 32-bit fingerprint and takes equal values for equal
// lines. CRC-32 values of different lines coincide, by chance (some tens of pairs between
// two texts of a million lines) or at will (a birthday search finds a pair in a fraction of
// a second), and such a pair would be matched as unchanged. The fingerprints stay what
// finds equal lines; where one is shared by lines that differ, each of its texts gets a value
// of its own.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <cstdint>
#include <vector>

// Both sides' values for the engine (each an array of the side's line count, never null):
// the fingerprints given where no two different lines share one that both sides hold, or
// copies in which the lines of each such value that differ from its first line have
// values no other line of either side holds, one per distinct line.
class TEnginePrints
{
public:
    // The fingerprints as they are, nothing told apart.
    TEnginePrints(const uint32_t *Prints1, const uint32_t *Prints2)
        : fData1(Prints1), fData2(Prints2)
    {
    }
    // Owns the arrays, Count + 1 values each so that an empty side still has one.
    TEnginePrints(std::vector<uint32_t> Own1, std::vector<uint32_t> Own2, qsizetype Split)
        : fOwn1(std::move(Own1)), fOwn2(std::move(Own2)), fData1(fOwn1.data()),
          fData2(fOwn2.data()), fSplit(Split)
    {
    }
    TEnginePrints(TEnginePrints &&) = default; // a vector's buffer moves with it
    TEnginePrints &operator=(TEnginePrints &&) = default;
    TEnginePrints(const TEnginePrints &) = delete;
    TEnginePrints &operator=(const TEnginePrints &) = delete;

    const uint32_t *Data1() const { return fData1; }
    const uint32_t *Data2() const { return fData2; }
    // Lines given a value of their own (0: the fingerprints as they came).
    qsizetype Split() const { return fSplit; }

private:
    std::vector<uint32_t> fOwn1, fOwn2;
    const uint32_t *fData1 = nullptr;
    const uint32_t *fData2 = nullptr;
    qsizetype fSplit = 0;
};

// One line given a value of its own.
struct TPrintChange {
    int Side; // 1 or 2
    qsizetype Line;
    uint32_t Value;
};

// For a comparison of texts: Prints1 and Prints2 are HashLine of every line of Lines1 and
// Lines2 with the options, and two lines are the same exactly when their texts are once
// HashLine's options have folded them (tabs and spaces dropped, code units lower-cased).
// Returns what to change in the two arrays so that they follow the rule of TEnginePrints:
// nothing where they do already, in the order of side 1's lines, then side 2's. From
// 100,000 lines on, two threads share the work.
std::vector<TPrintChange> SharedPrintChanges(const TLineStore &Lines1, const uint32_t *Prints1,
                                             const TLineStore &Lines2, const uint32_t *Prints2,
                                             bool IgnoreCase, bool IgnoreBlanks);
// The same, made into arrays. Without a change the result points at Prints1 and Prints2
// (no copy): they must outlive it.
TEnginePrints ExactPrints(const TLineStore &Lines1, const uint32_t *Prints1,
                          const TLineStore &Lines2, const uint32_t *Prints2, bool IgnoreCase,
                          bool IgnoreBlanks);

// For a comparison in which a side holds a binary file: BytePrints of both sides, in which
// two lines are the same exactly when the bytes hashed for them are equal (without options)
// or their folded texts and their breaks' bytes are (with an option). TextPrints1 and
// TextPrints2 are the sides' HashLine values with the options.
TEnginePrints ExactBytePrints(const TLineStore &Lines1, TTextCoding Coding1,
                              const uint32_t *TextPrints1, const TLineStore &Lines2,
                              TTextCoding Coding2, const uint32_t *TextPrints2, bool IgnoreCase,
                              bool IgnoreBlanks);

// Whether two lines are the same text once folded as HashLine folds them with the options.
bool SameFolded(TLineView A, TLineView B, bool IgnoreCase, bool IgnoreBlanks);
