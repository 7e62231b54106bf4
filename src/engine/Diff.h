// TDiff: the shortest edit script between two arrays of line fingerprints (Myers' O(ND)
// algorithm in its linear-space form), folded into runs of TChangeRec. The engine is pure:
// no widgets, no timer, no event loop. The caller reaches into a long run only through
// the pump hook (called once per search iteration), the clock and OnProgress.
#pragma once

#include "ChangeRec.h"
#include "LxError.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Raised on purpose by the engine: texts beyond its line limit, or a record index out of
// range.
class EDiffError : public ELxError
{
public:
    using ELxError::ELxError;
};

// Shapes of a smallest region handed from the search to the script builder.
enum TScriptKind {
    skAddRange,
    skDelRange,
    skDelDiagDel,
    skAddDiagAdd,
    skAddDel,
    skAddDiagDel,
    skDelDiagAdd,
};

// Furthest-reaching x per diagonal k, -MaxD .. MaxD, kept as two halves by parity: a
// pass writes the diagonals of one parity and reads its neighbours of the other, so
// each half is swept densely, and two fronts running on two threads never write into
// cache lines the other one reads.
struct TDiagVector {
    int32_t *half[2] = {nullptr, nullptr};
    int offset = 0; // even and at least MaxD, so that k + offset >= 0 has k's parity

    int32_t &operator[](int k) const { return *Row(k); }
    // Diagonal k's entry; [i] of the result is diagonal k + 2i.
    int32_t *Row(int k) const
    {
        const unsigned u = unsigned(k + offset);
        return half[u & 1] + (u >> 1);
    }
};

// How many lines of each text up to a line can still be matched, by group: lines that
// have no equal in the other text belong to none, the most frequent lines that have one
// each to a group of their own, the rest to the last. Equal lines share their group,
// so from a point the pairs left to match number at most the sum over the groups of the
// lesser count left on either side (DiffPrune.cpp).
struct TMatchCounts {
    static constexpr int GROUPS = 8;
    struct TBlock { // 64 lines: the count before them, and which of them are in
        uint32_t base[GROUPS];
        uint64_t mask[GROUPS];
    };
    std::vector<TBlock> side[2];
    // The lines of group g before line x of text s (0 or 1), counted with Pop (a popcount).
    template <typename Pop> int Count(int s, int g, int x, Pop pop) const
    {
        const TBlock &b = side[s][std::size_t(x) >> 6];
        return int(b.base[g]) + int(pop(b.mask[g] & ((uint64_t(1) << (x & 63)) - 1)));
    }
    int Count(int s, int g, int x) const;
};

class TDiff
{
public:
    using TProgressEvent = std::function<void(TDiff &Sender, int percent)>;
    // Monotonic counter in nanoseconds.
    using TClock = std::function<int64_t()>;

    // Line numbers are packed into 28 bits further up, so longer texts cannot be shown.
    static constexpr int MAX_LINES = 0x0FFFFFFF;

    TDiff();
    ~TDiff();
    TDiff(const TDiff &) = delete;
    TDiff &operator=(const TDiff &) = delete;

    // Arr1/ArrSize1: fingerprints and line count of file 1; Arr2/ArrSize2 those of file 2.
    // Returns true with the script in the list, false with an empty list (an array is
    // null, or the run was cancelled). Throws EDiffError when a size exceeds MAX_LINES,
    // before reading either array.
    // Prerequisites: sizes >= 0; not called again, and the engine not destroyed, from
    // inside the pump hook or OnProgress.
    bool Execute(const uint32_t *Arr1, const uint32_t *Arr2, int ArrSize1, int ArrSize2);

    // The running search stops at its next iteration; before a run it has no effect.
    void Cancel() { fCancelled = true; }

    int ChangeCount() const { return static_cast<int>(fChangeList.size()); }
    // A copy of record Index (script order). Throws EDiffError when out of range.
    TChangeRec GetChanges(int Index) const;
    const std::vector<TChangeRec> &Changes() const { return fChangeList; }
    void ClearChanges();

    const TProgressEvent &OnProgress() const { return fOnProgress; }
    void setOnProgress(TProgressEvent handler) { fOnProgress = std::move(handler); }
    // Milliseconds between progress reports; 1000 after creation. Negative: no reports.
    int ProgressInterval() const { return fProgressInterval; }
    void setProgressInterval(int ms) { fProgressInterval = ms; }

    // Seams. The pump hook stands for "process pending messages": it may call Cancel or
    // advance a test clock. It is called on every iteration, so it must itself decide how
    // rarely to do real work.
    void setPumpHook(std::function<void()> hook) { fPumpHook = std::move(hook); }
    // Replaces std::chrono::steady_clock (tests install a fake one); null restores it.
    void setClock(TClock clock);
    // Whether a high-resolution counter exists; without one OnProgress is never called.
    bool HpfcEnabled() const { return fHpfcEnabled; }
    void setHpfcEnabled(bool enabled) { fHpfcEnabled = enabled; }

    // The two progress formulas, exposed for tests. The first phase climbs to 46 as the
    // search fronts close in across file 1; then time is scaled so the meeting counts as
    // 46. Neither divides by zero; the result saturates instead of wrapping.
    static int FrontPercent(int maxX, int forwardX, int backwardX);
    static int TimePercent(int64_t qpc1, int64_t qpc2, int64_t qpc3);
    // The two fronts behind FrontPercent, as of the latest search iteration: the furthest x
    // any forward search reached and the least x any backward search reached. Either may
    // lie outside file 1 (a front walks past the edge of its region).
    int ForwardX() const { return fForwardX; }
    int BackwardX() const { return fBackwardX.load(std::memory_order_relaxed); }

    // Whether texts without a line in common, or long texts with only a few pairs of equal
    // lines, are scripted directly (the default) rather than searched; the script is the
    // same either way, which tests check with this off.
    void setUnrelatedShortcut(bool enabled) { fUnrelatedShortcut = enabled; }
    // Texts of at least this many lines each, with at most SPARSE_PAIRS pairs of equal
    // lines, are scripted directly (1,000 by default). Shorter ones are searched, a pump
    // per iteration, as their search is short anyway; tests lower it.
    void setSparseFrom(int lines) { fSparseFrom = lines; }
    static constexpr std::size_t SPARSE_PAIRS = 256;
    // A region still searching at this iteration goes on with its two fronts on two threads
    // (the script is the same; the progress fronts a pump reads may stand an iteration
    // apart). 0 (or 1) keeps every search on the caller's thread.
    // A region that skips points (setPruneFrom) goes on two threads only while its fronts
    // have at least narrowest live diagonals together (1,024 by default).
    void setTwoThreadsFrom(int iteration, int narrowest = 1024)
    {
        fInTwoFrom = iteration;
        fInTwoWidth = narrowest;
    }
    // Two threads go back to one where they do not pay (a busy machine); tests make them
    // go back after this many iterations instead (0: by what they measure).
    void setTwoThreadsFor(int iterations) { fInTwoFor = iterations; }
    // Whether the search steps sixteen diagonals at a time, where the processor can (the
    // default there); the script is the same either way, which tests check.
    static bool WideSearchAvailable();
    void setWideSearch(bool enabled) { fWideSearch = enabled && WideSearchAvailable(); }
    // Regions of at least this many lines (both sides together; 200,000 by default)
    // step with the lines of their fronts' points kept (DiffSearch.cpp); tests lower it.
    void setKeepLinesFrom(int lines) { fKeepLinesFrom = lines; }
    // Regions of at least this many lines (both sides together; 10,000 by default) skip
    // the front points that lie on no shortest script once their search has run long
    // (DiffSearch.cpp), or from the start where the region's edit count is known (a region
    // below one that skipped). The script is the same; the progress fronts may lag, as the
    // skipped points no longer carry them. 0 lines turns it off.
    void setPruneFrom(int lines) { fPruneFrom = lines; }
    // The iteration at which a region starts skipping; tests lower it (0: by its length).
    void setPruneAt(int iteration) { fPruneAt = std::max(iteration, 0); }

private:
    // Where a region splits around its middle snake: the left part ends at (x, y), the
    // right part starts at (xe, ye); the lines between are equal pairs.
    struct TSplit {
        int x, y, xe, ye;
        int D; // the iteration at which the fronts met
    };

    // The region under search (file-1 lines x1 .. x2-1, file-2 lines y1 .. y2-1; N and M
    // lines, delta = N - M) and what its passes carry from one iteration to the next.
    struct TRegion {
        int x1, y1, x2, y2;
        int N, M, delta;
        int rightBest; // max of diagVecF[N - d] - d over d = 0 .. rightCount-1
        int rightCount;
        std::size_t leftHead; // fLeftWindow[leftHead ..]: the live part of the window
        bool keep;            // the front points' lines are kept (fKeepLines, a long region)
        // Known edits of the region's shortest script (from the split above), or -1.
        int edits = -1;
        // Skipping points on no shortest script: a point of iteration d whose least edits
        // to the far corner (LeastToEnd, LeastFromStart) make more than bound in all lies on
        // none. The live diagonals of each front by iteration parity, [lo, hi]; their
        // neighbours on either side hold a sentinel (DiffSearch.cpp).
        bool prune = false;
        int bound = 0;
        int liveF[2][2] = {}, liveB[2][2] = {};
        bool diedF = false, diedB = false; // a front lost every point: the bound was wrong
        int start1[TMatchCounts::GROUPS] = {}, start2[TMatchCounts::GROUPS] = {};
        int end1[TMatchCounts::GROUPS] = {}, end2[TMatchCounts::GROUPS] = {};
    };

    // DiffSearch.cpp
    bool RecursiveDiff(int x1, int y1, int x2, int y2, int edits = -1);
    void StartPruning(int D, TRegion &region);
    bool LooksLong(int D, const TRegion &region) const;
    int LiveWidth(int D, const TRegion &region) const;
    static constexpr int kLookAt = 1024; // where a search of unknown length is looked at
    // DiffPrune.cpp
    void BuildMatchCounts(int n1, int n2);
    // The edits of a cheap script of the region (an upper bound of its shortest one's).
    int ScriptBound(int x1, int y1, int x2, int y2) const;
    int ScriptBound(int x1, int y1, int x2, int y2, int depth) const;
    static constexpr int kShortGap = 256;
    int ShortestScript(int x1, int y1, int x2, int y2) const;
    int LeastToEnd(const TRegion &region, int x, int y) const;
    int LeastFromStart(const TRegion &region, int x, int y) const;
    bool ForwardPass(int D, TRegion &region, TSplit &split);
    bool BackwardPass(int D, TRegion &region, TSplit &split);
    TScriptKind TwoEditShape(int x1, int y1, int x2, int delta) const;
    bool PumpAndCheckCancel();
    // DiffInTwo.cpp: the search of a region from iteration D on, its fronts on two threads.
    // Met: split holds the middle snake. Alone: the caller goes on at iteration D, which is
    // not pumped yet.
    // Paused: the caller goes on at iteration until, not pumped yet, and may call again.
    enum class TInTwo { Met, Cancelled, NotStarted, Alone, Died, Paused };
    TInTwo SearchInTwo(int &D, TRegion &region, TSplit &split, int until = 0);

    // DiffUnrelated.cpp: texts without a line in common, scripted without a search.
    struct TPair {
        int x, y;
    };
    // The pairs of equal lines sorted by x, then y, when there are at most limit of them.
    bool FewEqualPairs(int n1, int n2, std::size_t limit, std::vector<TPair> &pairs) const;
    // False when cancelled.
    bool ScriptUnrelated(int x1, int y1, int x2, int y2);
    // Where a region is scripted without its search, the iterations the search would have
    // run, count of them, still pump once each and move the progress fronts, so a watched
    // run (a pump hook or progress handler installed) can be followed and cancelled as a
    // searched one: false when cancelled.
    bool PaceIterations(int count, int x1, int x2);
    // DiffSparse.cpp: texts sharing only the given pairs, scripted without a search.
    bool ScriptSparse(int x1, int y1, int x2, int y2, const std::vector<TPair> &pairs);

    // DiffScript.cpp
    void AddToScript(int x1, int y1, int x2, int y2, TScriptKind ScriptKind);
    void Add(int x, int y);
    void Delete(int x);
    void NewAdd(int x, int y) { fLastAdd = TChangeRec{ckAdd, x, y, 1}; }
    void NewDel(int x) { fLastDel = TChangeRec{ckDelete, x, 0, 1}; }
    void NewMod(int x, int y) { fLastMod = TChangeRec{ckModify, x, y, 1}; }
    void TrashAdd() { fLastAdd.reset(); }
    void TrashDel() { fLastDel.reset(); }
    void PushAdd();
    void PushDel();
    void PushMod();
    void PushPending(std::optional<TChangeRec> &pending);

    // Diff.cpp
    void DoProgressTimer();
    void CheckProgressTick();
    int64_t Now() const;

    int MaxD = 0;
    std::vector<TChangeRec> fChangeList;
    std::optional<TChangeRec> fLastAdd, fLastDel, fLastMod;
    // Furthest-reaching x per diagonal (TDiagVector), -MaxD .. MaxD.
    std::unique_ptr<int32_t[]> fVecStoreB, fVecStoreF;
    TDiagVector diagVecB, diagVecF;
    // For the sixteen-at-a-time runs on long regions (fKeepLines): both texts'
    // fingerprints in one array, file 2's from fAt2 on, and the two lines each front point
    // stopped at, so that a step fetches one new line instead of two. It pays where the
    // lines outgrow the processor's caches and costs on short regions: kept in every
    // region, a 300,000-line pair with 10 % changed took 1.22 x the time; kept in regions
    // of fKeepLinesFrom lines or more (both sides together), 0.99 x there and 0.83 x on a
    // 1,000,000-line pair.
    bool fKeepLines = false;
    int fAt2 = 0;
    std::unique_ptr<uint32_t[]> fJoined;
    std::unique_ptr<int32_t[]> fLineStoreF, fLineStoreB;
    TDiagVector lineF1, lineF2, lineB1, lineB2;
    // Sliding-window minimum over the backward front's past left-edge values (indices d
    // with increasing keys); reused by every region, as only one region searches at a time.
    std::vector<int> fLeftWindow;
    const uint32_t *Array1 = nullptr;
    const uint32_t *Array2 = nullptr;
    bool fCancelled = false;
    bool fRunning = false;
    int64_t fQpc1 = 0, fQpc2 = 0, fQpc3 = 0;
    // A counter may read 0, so the first tick after the fronts met is flagged apart.
    bool fFrontsMetTicked = false;
    bool fHpfcEnabled = true;
    bool fUnrelatedShortcut = true;
    int fSparseFrom = 1000;
    int fInTwoFrom = 4096;
    int fInTwoWidth = 1024;
    bool fInTwoRefused = false; // two threads did not pay in this run: no more of them
    int fInTwoFor = 0;
    bool fWideSearch = WideSearchAvailable();
    int fKeepLinesFrom = 200'000;
    int fPruneFrom = 10'000;
    int fPruneAt = 0;
    std::unique_ptr<TMatchCounts> fCounts; // built once a region first prunes
    int fLines1 = 0, fLines2 = 0;          // the texts' line counts
    int fMaxX = 0;
    int fForwardX = 0;
    // Written by the backward front, which may run on a helper thread (DiffInTwo.cpp).
    std::atomic<int> fBackwardX{0};
    bool fTimerEnabled = false;
    int64_t fNextTick = 0; // counter reading at which the next progress tick is due
    int fProgressInterval = 1000;
    TProgressEvent fOnProgress;
    std::function<void()> fPumpHook;
    TClock fClock;
};
