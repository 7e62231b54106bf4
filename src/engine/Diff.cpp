// The run around the search: argument checks, the per-run vectors, the script list and
// progress. Progress has no timer of its own: at each pump point the engine reads the
// clock and, once the interval has passed, computes a tick as a timer would.
#include "Diff.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <limits>

namespace {

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int SaturateToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

} // namespace

TDiff::TDiff() : fClock(SteadyNow) {}

TDiff::~TDiff() = default;

void TDiff::setClock(TClock clock)
{
    fClock = clock ? std::move(clock) : TClock(SteadyNow);
}

int64_t TDiff::Now() const
{
    return fClock();
}

bool TDiff::Execute(const uint32_t *Arr1, const uint32_t *Arr2, int ArrSize1, int ArrSize2)
{
    Q_ASSERT_X(!fRunning, "TDiff::Execute", "entered again during a run");
    Q_ASSERT_X(ArrSize1 >= 0 && ArrSize2 >= 0, "TDiff::Execute", "negative line count");
    ClearChanges();
    if (Arr1 == nullptr || Arr2 == nullptr)
        return false;
    if (ArrSize1 > MAX_LINES || ArrSize2 > MAX_LINES)
        throw EDiffError(QStringLiteral("The texts are too long to compare: at most %1 lines "
                                        "per text.")
                             .arg(MAX_LINES));

    Array1 = Arr1;
    Array2 = Arr2;
    // The search needs at most ceil((N + M) / 2) iterations, never more than the longer
    // text, so this bound lets every comparison finish.
    MaxD = std::max(ArrSize1, ArrSize2);
    fChangeList.reserve(std::size_t(std::max(MaxD, 1024) / 32) * 4);
    fMaxX = ArrSize1;
    fLines1 = ArrSize1;
    fLines2 = ArrSize2;
    fInTwoRefused = false;
    fForwardX = 0;
    fBackwardX.store(ArrSize1, std::memory_order_relaxed);

    // Whatever way the run ends, errors included, it leaves no vectors, no timer and no
    // pending records behind.
    struct RunScope {
        TDiff &d;
        ~RunScope()
        {
            d.fVecStoreF.reset();
            d.fVecStoreB.reset();
            d.diagVecF = d.diagVecB = TDiagVector{};
            d.fJoined.reset();
            d.fLineStoreF.reset();
            d.fLineStoreB.reset();
            d.lineF1 = d.lineF2 = d.lineB1 = d.lineB2 = TDiagVector{};
            d.fKeepLines = false;
            d.fCounts.reset();
            std::vector<int>().swap(d.fLeftWindow);
            d.fTimerEnabled = false;
            d.fRunning = false;
            d.fLastAdd.reset();
            d.fLastDel.reset();
            d.fLastMod.reset();
        }
    } scope{*this};
    fRunning = true;
    fTimerEnabled = true;
    fQpc1 = fHpfcEnabled ? Now() : 0;
    fQpc2 = 0;
    fFrontsMetTicked = false;
    fNextTick = fQpc1 + int64_t(fProgressInterval) * 1'000'000;

    // Left uninitialised on purpose: the search writes every entry before reading it, and
    // untouched pages of a large text's vectors then cost nothing.
    // Why -MaxD .. MaxD is enough: a region has N <= ArrSize1 and M <= ArrSize2 lines, and
    // the search touches only the boxes of its fronts (DiffSearch.cpp) and one diagonal
    // beside them. Forward, k lies in max(-D, D - 2M) .. min(D, 2N - D); each bound of a
    // max/min pair is at least/most their mean, so -M <= k <= N. Backward, k lies in
    // max(delta - D, D - N - M) .. min(delta + D, N + M - D), whose means are -M and N
    // again. The neighbour read beside a box (k + 1 past its top, k - 1 below its bottom)
    // exists only when the box stops two short of the front's end, so it stays inside the
    // same means. Hence |k| <= max(N, M) <= MaxD for every entry read or written.
    // Each half holds offset + 1 entries; a cache line apart, so no line holds both.
    const int offset = MaxD + (MaxD & 1);
    const std::size_t halfSize = std::size_t(offset) + 1 + 16;
    fVecStoreF = std::make_unique_for_overwrite<int32_t[]>(2 * halfSize);
    fVecStoreB = std::make_unique_for_overwrite<int32_t[]>(2 * halfSize);
    diagVecF = TDiagVector{{fVecStoreF.get(), fVecStoreF.get() + halfSize}, offset};
    diagVecB = TDiagVector{{fVecStoreB.get(), fVecStoreB.get() + halfSize}, offset};
    fKeepLines = fWideSearch && ArrSize1 + int64_t(ArrSize2) >= fKeepLinesFrom;
    if (fKeepLines) {
        // One array for both texts, so one gather fetches lines of either.
        fJoined = std::make_unique_for_overwrite<uint32_t[]>(std::size_t(ArrSize1) + ArrSize2);
        std::copy_n(Arr1, ArrSize1, fJoined.get());
        std::copy_n(Arr2, ArrSize2, fJoined.get() + ArrSize1);
        Array1 = fJoined.get();
        Array2 = fJoined.get() + ArrSize1;
        fAt2 = ArrSize1;
        fLineStoreF = std::make_unique_for_overwrite<int32_t[]>(4 * halfSize);
        fLineStoreB = std::make_unique_for_overwrite<int32_t[]>(4 * halfSize);
        auto lines = [&](int32_t *store) {
            return TDiagVector{{store, store + halfSize}, offset};
        };
        lineF1 = lines(fLineStoreF.get());
        lineF2 = lines(fLineStoreF.get() + 2 * halfSize);
        lineB1 = lines(fLineStoreB.get());
        lineB2 = lines(fLineStoreB.get() + 2 * halfSize);
    }
    fCancelled = false;

    bool result = true;
    std::vector<TPair> pairs;
    const std::size_t fewPairs = std::min(ArrSize1, ArrSize2) >= fSparseFrom ? SPARSE_PAIRS : 0;
    if (!fUnrelatedShortcut || !FewEqualPairs(ArrSize1, ArrSize2, fewPairs, pairs))
        result = RecursiveDiff(0, 0, ArrSize1, ArrSize2);
    else if (pairs.empty())
        result = ScriptUnrelated(0, 0, ArrSize1, ArrSize2);
    else
        result = ScriptSparse(0, 0, ArrSize1, ArrSize2, pairs);
    PushAdd();
    PushDel();
    if (!result)
        ClearChanges();
    return result;
}

TChangeRec TDiff::GetChanges(int Index) const
{
    if (Index < 0 || Index >= ChangeCount())
        throw EDiffError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return fChangeList[std::size_t(Index)];
}

void TDiff::ClearChanges()
{
    fChangeList.clear();
}

void TDiff::CheckProgressTick()
{
    if (!fTimerEnabled || fProgressInterval < 0 || !fOnProgress || !fHpfcEnabled)
        return;
    const int64_t now = Now();
    if (now < fNextTick)
        return;
    // Periodic like a timer: the next tick is due one interval after this one was due; a
    // long iteration skips missed ticks rather than bursting them.
    const int64_t interval = int64_t(fProgressInterval) * 1'000'000;
    fNextTick += interval;
    if (fNextTick <= now)
        fNextTick = now + interval;
    DoProgressTimer();
}

void TDiff::DoProgressTimer()
{
    if (!fHpfcEnabled || !fOnProgress)
        return;
    int percent;
    const int backwardX = BackwardX();
    if (backwardX > fForwardX) {
        percent = FrontPercent(fMaxX, fForwardX, backwardX);
    } else {
        if (!fFrontsMetTicked) {
            fFrontsMetTicked = true;
            fQpc2 = Now();
        }
        fQpc3 = Now();
        percent = TimePercent(fQpc1, fQpc2, fQpc3);
    }
    fOnProgress(*this, percent);
}

int TDiff::FrontPercent(int maxX, int forwardX, int backwardX)
{
    if (maxX <= 0)
        return 0;
    const int64_t closed = int64_t(maxX) - (int64_t(backwardX) - forwardX);
    return SaturateToInt(closed * 46 / maxX);
}

int TDiff::TimePercent(int64_t qpc1, int64_t qpc2, int64_t qpc3)
{
    const int64_t toMeeting = qpc2 - qpc1;
    const int64_t elapsed = qpc3 - qpc1;
    // The fronts met at the very start: there is no time scale, only "met".
    if (toMeeting <= 0)
        return 46;
    if (elapsed > std::numeric_limits<int64_t>::max() / 46)
        return std::numeric_limits<int>::max();
    return SaturateToInt(elapsed * 46 / toMeeting);
}
