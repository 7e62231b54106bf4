/*
 * Reads files on background threads and hands each result over once. The constructor starts Read,
 * which loads the lines, waits for SetOptions or a stop, takes the fingerprints and marks the end;
 * EndedOrCall reports that end and Take collects the result or error. fLock guards the options,
 * the end flag and the callback, while fLoaded and fFailure reach the taker through the join.
 */
#include "EarlyReads.h"

#include "LxPath.h"
#include "TextReader.h"

#include <sys/stat.h>

TEarlyRead::TEarlyRead(const QString &Path, bool Rows)
    : fPath(Path), fRows(Rows), fThread([this](std::stop_token Stop) { Read(Stop); })
{
}

TEarlyRead::~TEarlyRead()
{
    fThread.request_stop();
    fOptionsGiven.notify_all();
}

void TEarlyRead::SetOptions(bool IgnoreCase, bool IgnoreBlanks)
{
    {
        const std::lock_guard hold(fLock);
        fOptions = std::pair(IgnoreCase, IgnoreBlanks);
    }
    fOptionsGiven.notify_all();
}

bool TEarlyRead::EndedOrCall(std::function<void()> Done)
{
    const std::lock_guard hold(fLock);
    if (!fEnded)
        fDone = std::move(Done);
    return fEnded;
}

TLoadedSide TEarlyRead::Take()
{
    // A read that loaded well ends only after SetOptions or a stop, so one of them must come
    // before this join.
    fThread.join();
    fTaken = true;
    if (fFailure)
        std::rethrow_exception(fFailure);
    return std::move(fLoaded);
}

void TEarlyRead::Read(std::stop_token Stop)
{
    try {
        LoadFromFile(fLoaded.Lines, fPath, &fLoaded.Format, Stop);
        if (fRows && !Stop.stop_requested())
            fLoaded.Rows.Assign(fLoaded.Lines);
        std::unique_lock hold(fLock);
        if (fOptionsGiven.wait(hold, Stop, [this] { return fOptions.has_value(); })) {
            const auto [ignoreCase, ignoreBlanks] = *fOptions;
            hold.unlock();
            fLoaded.Prints = TSidePrints(fLoaded.Lines, ignoreCase, ignoreBlanks);
        }
    } catch (...) {
        fFailure = std::current_exception();
    }
    // The callback is moved out under the lock that sets fEnded, so EndedOrCall either stores it
    // in time or returns true. It runs unlocked and may call EndedOrCall itself.
    std::function<void()> done;
    {
        const std::lock_guard hold(fLock);
        fEnded = true;
        done = std::move(fDone);
    }
    if (done)
        done();
}

TEarlyReads::TEarlyReads(const QStringList &Paths)
{
    for (const QString &path : Paths) {
        struct stat st;
        if (::stat(LxPathToSystem(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            fReads.push_back(std::make_unique<TEarlyRead>(path, Paths.size() < 2));
    }
}

void TEarlyReads::SetOptions(bool IgnoreCase, bool IgnoreBlanks)
{
    for (const auto &read : fReads)
        read->SetOptions(IgnoreCase, IgnoreBlanks);
}

TEarlyRead *TEarlyReads::Find(const QString &Path)
{
    for (const auto &read : fReads)
        if (!read->Taken() && read->Path() == Path)
            return read.get();
    return nullptr;
}
