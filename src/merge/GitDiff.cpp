// The two-way diff as git runs it (xdl_diff without its output): the lines are numbered
// into classes as xdiff's classifier numbers them, one of the four searches marks the
// changed lines, the runs of changed lines are slid (old against new, then new against
// old) and the hunks are read off. The stages live in GitDiff*.cpp, one per xdiff file.
#include "GitDiff.h"

#include "GitDiffParts.h"

#include "LxAssert.h"

#include <bit>

namespace
{

constexpr uint32_t kUnnumbered = UINT32_MAX;

// The caller's classes renumbered from 0 in order of first appearance, old text first, as
// xdiff numbers them: the histogram search hashes the numbers, and every search's tables
// then grow with the lines, not with the caller's class count (a diff of a few lines of a
// large merge must not cost as much as the merge).
class TDenseClasses
{
public:
    TDenseClasses() = default;
    TDenseClasses(const uint32_t *OldIds, int OldCount, const uint32_t *NewIds, int NewCount,
                  uint32_t ClassCount)
        : Old(std::size_t(OldCount)), New(std::size_t(NewCount))
    {
        const std::size_t lines = std::size_t(OldCount) + std::size_t(NewCount);
        // A direct table while the caller's classes are few next to the lines (a table of
        // a thousand entries costs nothing either way), else a hash table sized by them.
        if (ClassCount <= 2 * lines + 1024) {
            std::vector<uint32_t> number(ClassCount, kUnnumbered);
            const auto renumber = [&](uint32_t Id) {
                uint32_t &n = number[Id];
                if (n == kUnnumbered)
                    n = Count++;
                return n;
            };
            Fill(OldIds, NewIds, OldCount, NewCount, renumber);
        } else {
            THashNumbers numbers(lines);
            Fill(OldIds, NewIds, OldCount, NewCount,
                 [&](uint32_t Id) { return numbers.Of(Id, Count); });
        }
    }

    std::vector<uint32_t> Old, New;
    uint32_t Count = 0;

private:
    // Open addressing on Id + 1 (0: an empty slot), at most half full; the slot from the
    // top bits of Id times 2^64 / the golden ratio, which spreads runs of ids apart.
    class THashNumbers
    {
    public:
        explicit THashNumbers(std::size_t Lines)
            : fBits(std::bit_width(2 * Lines + 1)), fKeys(std::size_t(1) << fBits, 0),
              fNumbers(fKeys.size())
        {
        }
        uint32_t Of(uint32_t Id, uint32_t &Count)
        {
            const std::size_t mask = fKeys.size() - 1;
            std::size_t at = std::size_t((uint64_t(Id) * 0x9E3779B97F4A7C15u) >> (64 - fBits));
            for (;; at = (at + 1) & mask) {
                if (fKeys[at] == uint64_t(Id) + 1)
                    return fNumbers[at];
                if (fKeys[at] == 0) {
                    fKeys[at] = uint64_t(Id) + 1;
                    return fNumbers[at] = Count++;
                }
            }
        }

    private:
        int fBits;
        std::vector<uint64_t> fKeys;
        std::vector<uint32_t> fNumbers;
    };

    template <class TRenumber>
    void Fill(const uint32_t *OldIds, const uint32_t *NewIds, int OldCount, int NewCount,
              TRenumber &&Renumber)
    {
        for (int i = 0; i < OldCount; ++i)
            Old[std::size_t(i)] = Renumber(OldIds[i]);
        for (int i = 0; i < NewCount; ++i)
            New[std::size_t(i)] = Renumber(NewIds[i]);
    }
};

} // namespace

std::vector<THunk> GitDiffHunks(const uint32_t *Old, int OldCount, const uint32_t *New,
                                int NewCount, uint32_t ClassCount, TDiffAlgorithm Algorithm)
{
    LX_ASSERT(OldCount >= 0 && NewCount >= 0 && int64_t(OldCount) + NewCount < (1 << 30));
    // Only the histogram search hashes the numbers; the others only compare and count
    // them, so the caller's ids serve as they are while their tables stay as small as the
    // lines (a whole text of a merge), saving a copy of both texts' ids and a pass.
    const std::size_t lines = std::size_t(OldCount) + std::size_t(NewCount);
    const bool asGiven = Algorithm != TDiffAlgorithm::Histogram &&
                         ClassCount <= 2 * lines + 1024 && (Old || OldCount == 0) &&
                         (New || NewCount == 0);
    const TDenseClasses classes =
        asGiven ? TDenseClasses() : TDenseClasses(Old, OldCount, New, NewCount, ClassCount);
    const uint32_t classCount = asGiven ? ClassCount : classes.Count;
    // A changed flag per line, with an unchanged guard line before and after each text.
    std::vector<uint8_t> oldChanged(std::size_t(OldCount) + 2, 0);
    std::vector<uint8_t> newChanged(std::size_t(NewCount) + 2, 0);
    const gitdiff::TSpan oldText{asGiven ? Old : classes.Old.data(), oldChanged.data() + 1,
                                 OldCount};
    const gitdiff::TSpan newText{asGiven ? New : classes.New.data(), newChanged.data() + 1,
                                 NewCount};

    switch (Algorithm) {
    case TDiffAlgorithm::Myers:
    case TDiffAlgorithm::Minimal: {
        gitdiff::TClassCounts counts(classCount);
        gitdiff::MarkMyers(oldText, newText, Algorithm == TDiffAlgorithm::Minimal, counts);
        break;
    }
    case TDiffAlgorithm::Patience:
        gitdiff::MarkPatience(oldText, newText, classCount);
        break;
    case TDiffAlgorithm::Histogram:
        gitdiff::MarkHistogram(oldText, newText, classCount);
        break;
    }
    gitdiff::CompactChanges(oldText, newText);
    gitdiff::CompactChanges(newText, oldText);
    return gitdiff::CollectHunks(oldText, newText);
}
