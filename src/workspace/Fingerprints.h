// The fingerprints of a side's lines, kept with the lines and options they were taken for,
// so that a comparison hashes only what changed since: a side's file is hashed while it
// loads, off the window's thread, and the compare command finds it done.
#pragma once

#include "LineStore.h"

#include <cstdint>
#include <memory>

class TSidePrints
{
public:
    TSidePrints() = default;
    // HashLine of every line of Lines with the options. From 100,000 lines on, the second
    // half is hashed on a second thread.
    TSidePrints(const TLineStore &Lines, bool IgnoreCase, bool IgnoreBlanks);

    // Whether these are the fingerprints of Lines (the same store, not merely equal lines)
    // with these options.
    bool Fits(const TLineStore &Lines, bool IgnoreCase, bool IgnoreBlanks) const;
    // One per line; never null once computed, also for a text of no lines.
    const uint32_t *Data() const { return fPrints.get(); }

private:
    friend void UpdatePrints(const TLineStore &, const TLineStore &, bool, bool, TSidePrints &,
                             TSidePrints &);
    TSidePrints(const TLineStore &Lines, bool IgnoreCase, bool IgnoreBlanks,
                std::shared_ptr<uint32_t[]> Computed)
        : fLines(Lines), fIgnoreCase(IgnoreCase), fIgnoreBlanks(IgnoreBlanks),
          fPrints(std::move(Computed))
    {
    }

    TLineStore fLines;
    bool fIgnoreCase = false;
    bool fIgnoreBlanks = false;
    std::shared_ptr<uint32_t[]> fPrints;
};

// Makes Prints1 and Prints2 fit Lines1 and Lines2 with the options, hashing only the sides
// whose fingerprints do not fit already; both at once when both must be hashed.
// Prerequisites: nothing changes either store until this returns (it is not changed
// anyway: stores are immutable).
void UpdatePrints(const TLineStore &Lines1, const TLineStore &Lines2, bool IgnoreCase,
                  bool IgnoreBlanks, TSidePrints &Prints1, TSidePrints &Prints2);
