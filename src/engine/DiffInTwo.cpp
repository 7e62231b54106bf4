// A long search runs its two fronts on two threads: the forward passes on the caller's
// thread (which alone pumps, reads the clock and sees Cancel), the backward passes on a
// helper. Each pass reads and writes only its own front's vector and bookkeeping; the
// fronts meet only in the overlap test, which one front alone makes (forward for odd
// delta, backward for even), and the waits below order the two exactly where one reads
// what the other writes:
//   odd delta: forward pass D tests the backward values of iteration D - 1, which
//     backward pass D + 1 overwrites (same parity): forward D waits for backward D - 1,
//     backward D waits for forward D - 1.
//   even delta: backward pass D tests the forward values of iteration D, which forward
//     pass D + 2 overwrites: backward D waits for forward D, forward D for backward D - 2.
// So every pass computes what it computes on one thread, the test finds the same diagonal
// at the same iteration and the script is the same, with one pump per iteration as on one
// thread. Only the progress fronts read at a pump may stand an iteration apart, which is
// why short searches stay on one thread.
#include "Diff.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <limits>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define DRAVLIN_SPIN_PAUSE() _mm_pause()
#else
#define DRAVLIN_SPIN_PAUSE() std::this_thread::yield()
#endif

namespace {

// How far one front has got: the last iteration whose pass it has done. A cache line of
// its own, so the other thread's spinning on it disturbs nothing else.
class alignas(64) TFrontDone
{
public:
    explicit TFrontDone(int done) : fDone(done) {}
    int Load() const { return fDone.load(std::memory_order_acquire); }
    void Publish(int done) { fDone.store(done, std::memory_order_release); }

    // Waits until the front has done iteration atLeast. The other front's pass takes about
    // as long as this one's, so a spin ends the wait: a sleeping thread would take longer
    // to wake than a pass takes, and the other one would then wait for it in turn (measured:
    // 1.2 x the time with naps of 50 microseconds). Past the spin the thread yields, which
    // on an idle machine goes on spinning and on a busy one lets another thread run.
    void WaitFor(int atLeast) const
    {
        for (int spins = 0; fDone.load(std::memory_order_acquire) < atLeast; ++spins) {
            if (spins < 4096)
                DRAVLIN_SPIN_PAUSE();
            else
                std::this_thread::yield();
        }
    }

private:
    std::atomic<int> fDone;
};

} // namespace

TDiff::TInTwo TDiff::SearchInTwo(int &D, TRegion &region, TSplit &split, int until)
{
    using TClockNs = std::chrono::steady_clock;
    const int D0 = D;
    const bool odd = (region.delta & 1) != 0;
    TFrontDone forwardDone(D0 - 1), backwardDone(D0 - 1);
    constexpr int kDied = std::numeric_limits<int>::max();
    alignas(64) std::atomic<bool> stop{false};
    std::atomic<int> backwardMetAt{0}; // the iteration whose backward pass met the other front
    alignas(64) std::atomic<int64_t> backwardNs{0}; // time the backward passes took
    TSplit backwardSplit{};
    // The helper must not allocate: the window it slides grows by one per iteration at
    // most, and at most (N + M) / 2 iterations run.
    fLeftWindow.reserve(std::size_t(region.N + region.M) / 2 + 4);

    std::thread backward;
    try {
        backward = std::thread([&] {
            for (int Db = D0;; ++Db) {
                forwardDone.WaitFor(odd ? Db - 1 : Db);
                if (stop.load(std::memory_order_acquire))
                    return;
                const auto start = TClockNs::now();
                const bool found = BackwardPass(Db, region, backwardSplit);
                backwardNs.fetch_add((TClockNs::now() - start).count(), std::memory_order_relaxed);
                if (found)
                    backwardMetAt.store(Db, std::memory_order_release);
                if (region.diedB) { // skipping lost the front: the search starts again
                    backwardDone.Publish(kDied);
                    return;
                }
                backwardDone.Publish(Db);
                if (found)
                    return;
            }
        });
    } catch (const std::system_error &) {
        return TInTwo::NotStarted; // no thread to be had: the caller searches on alone
    }

    // Whatever way this ends (the pump hook may throw), the helper stops before the
    // vectors it works on go.
    auto stopHelper = [&] {
        if (!backward.joinable())
            return;
        stop.store(true, std::memory_order_release);
        forwardDone.Publish(std::numeric_limits<int>::max()); // ends a helper's wait
        backward.join();
    };
    struct TJoin {
        decltype(stopHelper) &stop;
        ~TJoin() { stop(); }
    } join{stopHelper};

    auto metBy = [&](int at) {
        const int met = backwardMetAt.load(std::memory_order_acquire);
        return met != 0 && met <= at;
    };
    // Two threads help only while each has a processor. On a busy machine they take turns
    // on one, and every iteration waits for the other to be scheduled: then the search goes
    // on alone. Measured over stretches of 64 iterations: the time they took against the
    // time their passes took together; eight poor stretches in a row (a single one may be
    // a moment's hitch) end it.
    constexpr int kStretch = 64, kPoorStretches = 8;
    int poorStretches = 0;
    auto stretchStart = TClockNs::now();
    int64_t forwardNs = 0, stretchWork = 0;
    auto stepDown = [&]() -> TInTwo {
        stopHelper();
        const int done = backwardDone.Load();
        if (metBy(D - 1)) {
            split = backwardSplit;
            return TInTwo::Met;
        }
        if (done < D - 1 && BackwardPass(D - 1, region, split))
            return TInTwo::Met;
        // With odd delta the helper may have done pass D too; doing it again gives the same
        // values (its neighbours, of iteration D - 1, are as they were).
        return D == until ? TInTwo::Paused : TInTwo::Alone;
    };

    auto died = [&] {
        stopHelper();
        return TInTwo::Died;
    };

    // Pumps as one thread does: once for each iteration D0 .. the one where the fronts meet.
    // With odd delta the forward front meets the other: pump, then pass. With even delta
    // the backward front does, a pass after the forward one of its iteration; the forward
    // pass D runs alongside backward pass D - 1, and iteration D is pumped only once that
    // one is known not to have met (a pump at most one pass late).
    for (; D <= MaxD; ++D) {
        if ((fInTwoFor > 0 && D - D0 == fInTwoFor) || D == until)
            return stepDown();
        if (D > D0 && (D - D0) % kStretch == 0) {
            const auto now = TClockNs::now();
            const int64_t took = (now - stretchStart).count();
            const int64_t work = forwardNs + backwardNs.load(std::memory_order_relaxed);
            poorStretches = took * 10 >= (work - stretchWork) * 9 ? poorStretches + 1 : 0;
            if (poorStretches == kPoorStretches)
                return stepDown();
            stretchStart = now;
            stretchWork = work;
        }
        if (odd) {
            if (PumpAndCheckCancel())
                return TInTwo::Cancelled;
            backwardDone.WaitFor(D - 1);
            if (backwardDone.Load() == kDied)
                return died();
            const auto start = TClockNs::now();
            const bool met = ForwardPass(D, region, split);
            forwardNs += (TClockNs::now() - start).count();
            if (met)
                return TInTwo::Met;
            if (region.diedF)
                return died();
            forwardDone.Publish(D);
        } else {
            if (metBy(D - 1))
                break;
            const auto start = TClockNs::now();
            ForwardPass(D, region, split); // never meets: the backward front tests
            forwardNs += (TClockNs::now() - start).count();
            if (region.diedF)
                return died();
            forwardDone.Publish(D);
            backwardDone.WaitFor(D - 1);
            if (backwardDone.Load() == kDied)
                return died();
            if (metBy(D - 1))
                break;
            if (PumpAndCheckCancel())
                return TInTwo::Cancelled;
        }
    }
    Q_ASSERT_X(backwardMetAt.load() != 0, "TDiff::SearchInTwo", "the fronts did not meet");
    stopHelper();
    split = backwardSplit;
    return TInTwo::Met;
}
