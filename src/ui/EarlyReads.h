// The files a command line names, read from the program's start on: while Qt starts and
// the window is made, each file is read on a thread of its own (two files take the two
// cores), its plain rows are laid out and, once the window has said which comparison
// options it starts with, its fingerprints are taken. Opening the file in the window then
// takes the read over instead of reading the file again.
#pragma once

#include "DiffLines.h"
#include "Fingerprints.h"
#include "LineStore.h"
#include "TextFormat.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// A side's file as a read leaves it: the lines, their plain rows and fingerprints.
struct TLoadedSide {
    TLineStore Lines;
    TTextFormat Format;
    TDiffLines Rows;
    TSidePrints Prints;
};

class TEarlyRead
{
public:
    // Rows: lay out the plain rows too (a text shown alone, not compared at once).
    TEarlyRead(const QString &Path, bool Rows);
    ~TEarlyRead(); // stops the read and waits for its thread
    TEarlyRead(const TEarlyRead &) = delete;
    TEarlyRead &operator=(const TEarlyRead &) = delete;

    const QString &Path() const { return fPath; }
    // The fingerprints are taken with these once the lines are read.
    void SetOptions(bool IgnoreCase, bool IgnoreBlanks);
    // Ends the read early (the lines are then of no use).
    std::stop_source StopSource() { return fThread.get_stop_source(); }
    // Whether the read has ended; if not, Done is called once it ends, from its thread.
    bool EndedOrCall(std::function<void()> Done);
    // What the read left, once it has ended: rethrows its error (ELxReadError). Once.
    TLoadedSide Take();
    bool Taken() const { return fTaken; }

private:
    void Read(std::stop_token Stop);

    QString fPath;
    bool fRows;
    std::mutex fLock;
    std::condition_variable_any fOptionsGiven;
    std::optional<std::pair<bool, bool>> fOptions; // ignore case, ignore blanks
    bool fEnded = false;
    std::function<void()> fDone;
    TLoadedSide fLoaded;
    std::exception_ptr fFailure;
    bool fTaken = false;
    std::jthread fThread; // last: it starts once everything above is made
};

// The reads of a command line's files. Only regular files are read early: a pipe or a
// device could be read only once, and a path that is no file is left to the window, which
// says what is wrong with it. Two files are to be compared at once: their plain rows would
// be shown only until the comparison's are, so they are not laid out (the window lays them
// out where no comparison follows after all).
class TEarlyReads
{
public:
    // Paths as the window will open them (absolute, as LxAbsolutePath gives them).
    explicit TEarlyReads(const QStringList &Paths);
    void SetOptions(bool IgnoreCase, bool IgnoreBlanks);
    // The read of Path not taken yet, or null when none is left.
    TEarlyRead *Find(const QString &Path);

private:
    std::vector<std::unique_ptr<TEarlyRead>> fReads;
};
