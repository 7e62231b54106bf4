// Clocks and the event-loop probe shared by the window benchmarks: a tick every 5 ms that
// is late by as long as the event loop did not run, which is what a person's click waits
// for.
#pragma once

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <sys/resource.h>
#include <vector>

inline int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the whole process (all threads): on a shared, loaded machine the steadier
// figure for telling where the time goes.
inline int64_t CpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double Ms(int64_t ns)
{
    return double(ns) / 1e6;
}

inline long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Ticks every 5 ms while started; a tick is late by as long as the event loop did not
// run, which is what a person's click or an abort waits for.
class EventLoopProbe
{
public:
    EventLoopProbe()
    {
        fTimer.setTimerType(Qt::PreciseTimer);
        fTimer.setInterval(5);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { fTicks.push_back(NowNs()); });
        fTicks.reserve(100'000);
    }
    void Start()
    {
        fTicks.clear();
        fTimer.start();
    }
    void Stop() { fTimer.stop(); }
    // The longest stretch within [from, to] without a tick.
    double WorstGapMs(int64_t from, int64_t to) const
    {
        int64_t last = from, worst = 0;
        for (int64_t t : fTicks) {
            if (t <= from || t >= to)
                continue;
            worst = std::max(worst, t - last);
            last = t;
        }
        return Ms(std::max(worst, to - last));
    }

private:
    QTimer fTimer;
    std::vector<int64_t> fTicks;
};
