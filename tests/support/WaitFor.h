// Runs the event loop until Done holds or five seconds have passed; true when it holds.
// QtTest's QTRY_ macros report a failure to QtTest's own log and return, which a gtest test
// never sees: assert on this instead.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template <typename F>
bool WaitFor(F &&Done, int TimeoutMs = 5000)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        QThread::yieldCurrentThread();
    }
    return true;
}
