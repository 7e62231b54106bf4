// Hashing the lines of one or two sides, on two threads for big texts: every line is
// independent, and starting a thread costs tens of microseconds.
#include "Fingerprints.h"

#include "HashLine.h"
#include "LxHugePages.h"

#include <exception>
#include <thread>
#include <vector>

namespace {

// From this many lines (all sides to hash together) the second halves are hashed on a
// second thread.
constexpr qsizetype csParallelFrom = 100'000;

void HashRange(const TLineStore &Lines, qsizetype From, qsizetype To, bool IgnoreCase,
               bool IgnoreBlanks, uint32_t *Out)
{
    for (qsizetype i = From; i < To; ++i)
        Out[i] = Lines.Line(i).Visit(
            [&](auto Line) { return HashLine(Line, IgnoreCase, IgnoreBlanks); });
}

struct TJob {
    const TLineStore *Lines;
    uint32_t *Out;
};

// Hashes every job's lines into its array. The arrays are left uninitialised until hashed,
// so each thread is the first to touch its own half.
void RunJobs(const std::vector<TJob> &Jobs, bool IgnoreCase, bool IgnoreBlanks)
{
    qsizetype total = 0;
    for (const TJob &job : Jobs)
        total += job.Lines->Count();
    const bool parallel = total >= csParallelFrom;
    auto half = [parallel](const TJob &job) {
        return parallel ? job.Lines->Count() / 2 : job.Lines->Count();
    };
    std::exception_ptr failure;
    {
        std::jthread worker;
        if (parallel)
            worker = std::jthread([&] {
                try {
                    for (const TJob &job : Jobs)
                        HashRange(*job.Lines, half(job), job.Lines->Count(), IgnoreCase,
                                  IgnoreBlanks, job.Out);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        for (const TJob &job : Jobs)
            HashRange(*job.Lines, 0, half(job), IgnoreCase, IgnoreBlanks, job.Out);
    } // the worker is joined here, also when this thread threw
    if (failure)
        std::rethrow_exception(failure);
}

std::shared_ptr<uint32_t[]> NewArray(qsizetype Count)
{
    // One more than needed: a text of no lines still gets an array, which the engine
    // takes for "a text of no lines" (null means no text at all).
    std::shared_ptr<uint32_t[]> prints(new uint32_t[std::size_t(Count) + 1]);
    LxAdviseHugePages(prints.get(), std::size_t(Count) * sizeof(uint32_t));
    return prints;
}

} // namespace

TSidePrints::TSidePrints(const TLineStore &Lines, bool IgnoreCase, bool IgnoreBlanks)
    : fLines(Lines), fIgnoreCase(IgnoreCase), fIgnoreBlanks(IgnoreBlanks),
      fPrints(NewArray(Lines.Count()))
{
    RunJobs({TJob{&fLines, fPrints.get()}}, IgnoreCase, IgnoreBlanks);
}

bool TSidePrints::Fits(const TLineStore &Lines, bool IgnoreCase, bool IgnoreBlanks) const
{
    return fPrints && fLines.SharesWith(Lines) && fIgnoreCase == IgnoreCase &&
           fIgnoreBlanks == IgnoreBlanks;
}

void UpdatePrints(const TLineStore &Lines1, const TLineStore &Lines2, bool IgnoreCase,
                  bool IgnoreBlanks, TSidePrints &Prints1, TSidePrints &Prints2)
{
    std::vector<TJob> jobs;
    std::shared_ptr<uint32_t[]> new1, new2;
    if (!Prints1.Fits(Lines1, IgnoreCase, IgnoreBlanks)) {
        new1 = NewArray(Lines1.Count());
        jobs.push_back({&Lines1, new1.get()});
    }
    if (!Prints2.Fits(Lines2, IgnoreCase, IgnoreBlanks)) {
        new2 = NewArray(Lines2.Count());
        jobs.push_back({&Lines2, new2.get()});
    }
    if (jobs.empty())
        return;
    RunJobs(jobs, IgnoreCase, IgnoreBlanks);
    if (new1)
        Prints1 = TSidePrints(Lines1, IgnoreCase, IgnoreBlanks, std::move(new1));
    if (new2)
        Prints2 = TSidePrints(Lines2, IgnoreCase, IgnoreBlanks, std::move(new2));
}
