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
// at the same iteration and the script is the same. Only the progress fronts read at a
// pump may stand an iteration apart, which is why short searches stay on one thread.
#include "Diff.h"

#include <QtGlobal>
#include <atomic>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define DRAVLIN_SPIN_PAUSE() _mm_pause()
#else
#define DRAVLIN_SPIN_PAUSE() std::this_thread::yield()
#endif

namespace {

// Waits until done reaches atLeast; false as soon as giveUp() says the wait is pointless.
// The other front's pass takes about as long as this one's, so a short spin nearly always
// ends the wait; past it the thread yields, in case the other one is not running.
template <typename GiveUp> bool WaitFor(const std::atomic<int> &done, int atLeast, GiveUp giveUp)
{
    for (int spins = 0; done.load(std::memory_order_acquire) < atLeast; ++spins) {
        if (giveUp())
            return false;
        if (spins < 4096)
            DRAVLIN_SPIN_PAUSE();
        else
            std::this_thread::yield();
    }
    return true;
}

} // namespace

TDiff::TInTwo TDiff::SearchInTwo(int D0, TRegion &region, TSplit &split)
{
    const bool odd = (region.delta & 1) != 0;
    std::atomic<int> forwardDone{D0 - 1}, backwardDone{D0 - 1};
    std::atomic<bool> stop{false}, backwardFound{false};
    TSplit backwardSplit{};
    // The helper must not allocate: the window it slides grows by one per iteration at
    // most, and at most (N + M) / 2 iterations run.
    fLeftWindow.reserve(std::size_t(region.N + region.M) / 2 + 4);

    std::thread backward;
    try {
        backward = std::thread([&] {
            for (int D = D0;; ++D) {
                if (!WaitFor(forwardDone, odd ? D - 1 : D,
                             [&] { return stop.load(std::memory_order_acquire); }))
                    return;
                const bool found = BackwardPass(D, region, backwardSplit);
                if (found)
                    backwardFound.store(true, std::memory_order_release);
                backwardDone.store(D, std::memory_order_release);
                if (found)
                    return;
            }
        });
    } catch (const std::system_error &) {
        return TInTwo::NotStarted; // no thread to be had: the caller searches on alone
    }

    // Whatever way this ends (the pump hook may throw), the helper stops before the
    // vectors it works on go.
    struct TJoin {
        std::atomic<bool> &stop;
        std::thread &helper;
        ~TJoin()
        {
            stop.store(true, std::memory_order_release);
            helper.join();
        }
    } join{stop, backward};

    bool cancelled = false, found = false;
    auto backwardEnded = [&] { return backwardFound.load(std::memory_order_acquire); };
    for (int D = D0; D <= MaxD; ++D) {
        if (PumpAndCheckCancel()) {
            cancelled = true;
            break;
        }
        if (!WaitFor(backwardDone, odd ? D - 1 : D - 2, backwardEnded) || backwardEnded())
            break;
        if (ForwardPass(D, region, split)) {
            found = true;
            break;
        }
        forwardDone.store(D, std::memory_order_release);
    }
    if (cancelled)
        return TInTwo::Cancelled;
    if (!found) {
        Q_ASSERT_X(backwardFound.load(), "TDiff::SearchInTwo", "the fronts did not meet");
        split = backwardSplit;
    }
    return TInTwo::Met;
}
