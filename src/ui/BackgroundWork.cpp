#include "BackgroundWork.h"

#include <QApplication>
#include <QEventLoop>

#include <exception>
#include <thread>

void RunOffWindowThread(const std::function<void()> &Work)
{
    std::exception_ptr failure;
    QEventLoop wait;
    {
        // The quit is queued to this thread, so it cannot come before exec has started.
        std::jthread worker([&] {
            try {
                Work();
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        wait.exec();
    } // the worker has ended here
    if (failure)
        std::rethrow_exception(failure);
}

TBusyRun::TBusyRun(bool &Busy, std::function<void()> Rules) : fBusy(Busy), fRules(std::move(Rules))
{
    fBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fRules();
}

TBusyRun::~TBusyRun()
{
    fBusy = false;
    QApplication::restoreOverrideCursor();
    fRules();
}
