// The comparison of two folders: walks both trees, pairs entries by name and classifies
// each pair; file contents are compared by worker threads while the walk goes on. Run
// blocks the calling thread (a window runs it on a thread of its own); another thread may
// take what changed at any time, ask for progress or abort.
#pragma once

#include "FolderTree.h"

#include <QByteArrayList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

struct TFolderOptions {
    bool IgnoreCase = false;   // with IgnoreBlanks: files that differ only in these are
    bool IgnoreBlanks = false; // SameText, as the window's comparison would find them
    // Left out on both sides as if absent, matched against each name (fnmatch patterns).
    QByteArrayList Excludes;
    // A folder on one side only is listed too (all below it on that side only), so a view
    // can open what it holds; `diff -rq` names the folder alone.
    bool ListOneSided = true;
    // Content comparers besides the walk, which joins them once done; 0: two, or one on a
    // single core. More measured slower on 1 GB trees: the copies out of the system's
    // cache then wait on each other in the kernel.
    int Threads = 0;
    // Called on a comparer's thread just before a pair's contents are read, with both
    // paths: tests change the files there, as another program might during a walk.
    std::function<void(const QByteArray &, const QByteArray &)> BeforeContents;
};

// The names version control keeps its own data in, left out unless a user asks.
QByteArrayList DefaultFolderExcludes();

struct TFolderProgress {
    int64_t Entries = 0;     // names listed so far
    int64_t FilesToRead = 0; // file pairs whose contents must be read
    int64_t FilesRead = 0;   // of those, done
    int64_t BytesRead = 0;   // bytes compared, both sides counted
    bool WalkDone = false;
};

// What changed since the last TakeUpdate: nodes appended (their indexes follow on from
// those taken before; a folder's children always arrive together, after the folder) and
// nodes whose State or HoldsDifferences changed, with their new values.
struct TFolderUpdate {
    std::vector<TFolderNode> NewNodes;
    int FirstNew = 0;
    std::vector<std::pair<int, TFolderNode>> Changed;
    bool Finished = false;
};

class TFolderComparison
{
public:
    // Roots are the system's bytes of the two folders (LxPathToSystem).
    TFolderComparison(QByteArray Root1, QByteArray Root2, TFolderOptions Options = {});
    ~TFolderComparison();

    void Run();
    void Abort()
    {
        fAbort = true;
        fWake.notify_all();
    }
    bool Aborted() const { return fAbort; }
    TFolderProgress Progress() const;

    // Thread-safe: waits until Run has returned or For has passed; true if it has returned.
    bool WaitFinished(std::chrono::milliseconds For);

    // Thread-safe. Returns false when nothing changed.
    bool TakeUpdate(TFolderUpdate &Update);

    // After Run returned: the whole tree, root at 0.
    const std::vector<TFolderNode> &Nodes() const { return fNodes; }
    // The system path of a node on one side (root bytes joined by "/", as `diff` joins).
    QByteArray PathOf(int Index, int Side) const;
    const QByteArray &Root(int Side) const { return fRoot[Side]; }

private:
    struct TJob {
        int Index;
        QByteArray Path[2];
    };

    void ListPair(int Index);
    void AppendChildren(int Parent, std::vector<TFolderNode> &Children);
    bool Classify(int Index);
    void ContentWorker();
    void Finish(int Index, TFolderState State, int TroubleSide = 0, int Error = 0,
                const QString &Reason = {});
    void Touched(int Index);
    void MarkAncestors(int Index);
    bool LoopsBack(int Index, int Side) const;
    int OneSidedFolder(const TFolderNode &Node) const;
    void SettleFolders();
    bool Excluded(const QByteArray &Name) const;

    QByteArray fRoot[2];
    TFolderOptions fOptions;
    std::atomic<bool> fAbort{false};

    mutable std::mutex fLock; // guards everything below
    std::vector<TFolderNode> fNodes;
    int fTaken = 0;                 // nodes handed out by TakeUpdate
    std::vector<int> fChangedSince; // indexes changed since the last TakeUpdate
    std::vector<char> fChangedFlag;
    std::deque<TJob> fJobs;
    bool fWalking = true;
    bool fFinished = false;
    std::condition_variable fWake;
    std::condition_variable fDone;
    TFolderProgress fProgress;
};
