// Work too long for the window's thread (writing a big file, hashing two texts, laying out
// a million rows) runs on a worker while this thread goes on with the event loop, as a
// side's file is read: the window keeps painting, and the enabling rules, which see the
// window busy, refuse the commands until the work has ended.
#pragma once

#include <functional>

// Runs Work on a worker thread and returns once it has ended, running the event loop
// meanwhile; rethrows what Work threw, on this thread.
// Prerequisites: Work touches no widget, and nothing it reads or writes is changed by
// what the event loop may run meanwhile (the caller has the window's commands refused).
void RunOffWindowThread(const std::function<void()> &Work);

// Marks the window busy with the hourglass while it lives. The rules run as it starts and
// as it ends, so that the tool bar and the menus show at once what may run.
class TBusyRun
{
public:
    TBusyRun(bool &Busy, std::function<void()> Rules);
    ~TBusyRun();
    TBusyRun(const TBusyRun &) = delete;
    TBusyRun &operator=(const TBusyRun &) = delete;

private:
    bool &fBusy;
    std::function<void()> fRules;
};
