// The walk of two trees. Folder pairs are listed breadth first, so a view gets the top of
// the tree before the bottom; each listing pairs the two sides' names in byte order and
// classifies every pair it can from the listing alone (one side only, types, sizes). Pairs
// of files of equal size go to the content comparers, which run while the walk goes on.
// Symbolic links are followed as `diff -r` follows them: a folder reached again through a
// link below itself on both sides is a loop, reported and not entered; the same file or folder on
// both sides is the same without being read.
#include "FolderCompare.h"

#include "FileContents.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

struct TListed {
    QByteArray Name;
    TEntrySide Side;
};

TEntrySide SideFromStat(const struct stat &St)
{
    TEntrySide Side;
    switch (St.st_mode & S_IFMT) {
    case S_IFREG:
        Side.Kind = TEntryKind::File;
        break;
    case S_IFDIR:
        Side.Kind = TEntryKind::Folder;
        break;
    case S_IFIFO:
        Side.Kind = TEntryKind::Fifo;
        break;
    case S_IFCHR:
        Side.Kind = TEntryKind::CharDevice;
        break;
    case S_IFBLK:
        Side.Kind = TEntryKind::BlockDevice;
        break;
    default:
        Side.Kind = TEntryKind::Socket;
        break;
    }
    Side.Size = int64_t(St.st_size);
    Side.MTimeMs = int64_t(St.st_mtim.tv_sec) * 1000 + St.st_mtim.tv_nsec / 1000000;
    Side.Device = uint64_t(St.st_dev);
    Side.Inode = uint64_t(St.st_ino);
    return Side;
}

TEntrySide StatAt(int DirFd, const char *Name)
{
    struct stat St;
    if (::fstatat(DirFd, Name, &St, 0) == 0)
        return SideFromStat(St);
    TEntrySide Side;
    Side.Kind = TEntryKind::Broken;
    Side.Error = errno;
    return Side;
}

// The entries of one folder in byte order, or the errno that stopped the listing.
int ListFolder(const QByteArray &Path, std::vector<TListed> &Entries,
               const std::function<bool(const QByteArray &)> &Excluded)
{
    const int Fd = ::open(Path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return errno;
    DIR *Dir = ::fdopendir(Fd);
    if (!Dir) {
        const int Error = errno;
        ::close(Fd);
        return Error;
    }
    errno = 0;
    while (const dirent *Entry = ::readdir(Dir)) {
        const char *Name = Entry->d_name;
        if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0)))
            continue;
        QByteArray Bytes(Name);
        if (Excluded(Bytes))
            continue;
        Entries.push_back({std::move(Bytes), StatAt(Fd, Name)});
        errno = 0;
    }
    const int Error = errno;
    ::closedir(Dir);
    std::sort(Entries.begin(), Entries.end(),
              [](const TListed &a, const TListed &b) { return a.Name < b.Name; });
    return Error;
}

QString ErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

QByteArrayList DefaultFolderExcludes()
{
    return {".git", ".hg", ".svn"};
}

TFolderComparison::TFolderComparison(QByteArray Root1, QByteArray Root2, TFolderOptions Options)
    : fRoot{std::move(Root1), std::move(Root2)}, fOptions(std::move(Options))
{
}

TFolderComparison::~TFolderComparison() = default;

bool TFolderComparison::Excluded(const QByteArray &Name) const
{
    for (const QByteArray &Pattern : fOptions.Excludes)
        if (::fnmatch(Pattern.constData(), Name.constData(), 0) == 0)
            return true;
    return false;
}

QByteArray TFolderComparison::PathOf(int Index, int Side) const
{
    std::vector<const QByteArray *> Names;
    for (int i = Index; i > 0; i = fNodes[std::size_t(i)].Parent)
        Names.push_back(&fNodes[std::size_t(i)].Name);
    QByteArray Path = fRoot[Side];
    for (auto it = Names.rbegin(); it != Names.rend(); ++it) {
        if (!Path.endsWith('/'))
            Path += '/';
        Path += **it;
    }
    return Path;
}

TFolderProgress TFolderComparison::Progress() const
{
    std::lock_guard Guard(fLock);
    return fProgress;
}

void TFolderComparison::Run()
{
    TFolderNode Root;
    for (int s = 0; s < 2; ++s) {
        struct stat St;
        if (::stat(fRoot[s].constData(), &St) == 0) {
            Root.Side[s] = SideFromStat(St);
        } else {
            Root.Side[s].Kind = TEntryKind::Broken;
            Root.Side[s].Error = errno;
        }
    }
    std::vector<int> Folders;
    {
        std::lock_guard Guard(fLock);
        fNodes.push_back(Root);
        fChangedFlag.push_back(0);
    }
    std::vector<std::thread> Workers;
    const int Threads =
        fOptions.Threads > 0 ? fOptions.Threads : std::clamp(QThread::idealThreadCount(), 1, 2);
    for (int t = 0; t < Threads; ++t)
        Workers.emplace_back([this] { ContentWorker(); });

    {
        std::lock_guard Guard(fLock);
        Classify(0);
    }
    // Breadth first: indexes of folder pairs still to list, in the order they were found.
    for (std::size_t Next = 0; !fAbort; ++Next) {
        int Index = -1;
        {
            std::lock_guard Guard(fLock);
            for (; Next < fNodes.size(); ++Next)
                if (fNodes[Next].FirstChild < 0 &&
                    ((IsFolderPair(fNodes[Next]) && fNodes[Next].State == TFolderState::Pending) ||
                     (fOptions.ListOneSided && OneSidedFolder(fNodes[Next]) >= 0))) {
                    Index = int(Next);
                    break;
                }
        }
        if (Index < 0)
            break;
        ListPair(Index);
    }
    {
        std::lock_guard Guard(fLock);
        fWalking = false;
        fProgress.WalkDone = true;
    }
    fWake.notify_all();
    ContentWorker();
    for (std::thread &Worker : Workers)
        Worker.join();
    if (!fAbort)
        SettleFolders();
    {
        std::lock_guard Guard(fLock);
        fFinished = true;
    }
    fDone.notify_all();
}

bool TFolderComparison::WaitFinished(std::chrono::milliseconds For)
{
    std::unique_lock Guard(fLock);
    return fDone.wait_for(Guard, For, [this] { return fFinished; });
}

// What a pair gets from its listings alone; a pair of files whose contents decide goes to
// the comparers. Prerequisites: fLock held. Returns whether a job was queued.
bool TFolderComparison::Classify(int Index)
{
    TFolderNode &Node = fNodes[std::size_t(Index)];
    const TEntrySide &A = Node.Side[0], &B = Node.Side[1];
    const auto Set = [&](TFolderState State) {
        Node.State = State;
        Touched(Index);
        if (IsDifference(State))
            MarkAncestors(Index);
        return false;
    };
    if (A.Kind == TEntryKind::None || B.Kind == TEntryKind::None) {
        const int Side = A.Kind == TEntryKind::None ? 1 : 0;
        // A folder on one side is listed for the view; one that comes back to a folder
        // above it on its side would be listed for ever.
        if (Node.Side[Side].Kind == TEntryKind::Folder && LoopsBack(Index, Side)) {
            Node.Reason = QStringLiteral("recursive directory loop");
            Node.FirstChild = int(fNodes.size());
        }
        return Set(Side == 1 ? TFolderState::Only2 : TFolderState::Only1);
    }
    if (A.Kind == TEntryKind::Broken || B.Kind == TEntryKind::Broken) {
        Node.TroubleSide = A.Kind == TEntryKind::Broken ? 0 : 1;
        Node.Reason = ErrorText(Node.Side[Node.TroubleSide].Error);
        return Set(TFolderState::Trouble);
    }
    if (A.Device == B.Device && A.Inode == B.Inode) {
        if (A.Kind == TEntryKind::Folder)
            Node.Reason = QStringLiteral("The same folder on both sides");
        return Set(TFolderState::Same);
    }
    const bool Folder1 = A.Kind == TEntryKind::Folder, Folder2 = B.Kind == TEntryKind::Folder;
    if (Folder1 && Folder2) {
        // A loop on one side only ends where the other side's real tree ends; only when
        // both sides come back to a folder above would the walk go on for ever.
        if (LoopsBack(Index, 0) && LoopsBack(Index, 1)) {
            Node.Reason = QStringLiteral("recursive directory loop");
            return Set(TFolderState::Trouble);
        }
        return false; // Pending until listed
    }
    if (Folder1 || Folder2 || A.Kind != TEntryKind::File || B.Kind != TEntryKind::File)
        return Set(TFolderState::TypesDiffer);
    const bool Ignoring = fOptions.IgnoreCase || fOptions.IgnoreBlanks;
    if (A.Size != B.Size && !Ignoring)
        return Set(TFolderState::Different);
    ++fProgress.FilesToRead;
    fJobs.push_back({Index, {PathOf(Index, 0), PathOf(Index, 1)}});
    return true;
}

// Prerequisites: fLock held. The side of a folder that is on one side only, else -1.
int TFolderComparison::OneSidedFolder(const TFolderNode &Node) const
{
    if (Node.State == TFolderState::Only1 && Node.Side[0].Kind == TEntryKind::Folder)
        return 0;
    if (Node.State == TFolderState::Only2 && Node.Side[1].Kind == TEntryKind::Folder)
        return 1;
    return -1;
}

bool TFolderComparison::LoopsBack(int Index, int Side) const
{
    const TEntrySide &Own = fNodes[std::size_t(Index)].Side[Side];
    for (int i = fNodes[std::size_t(Index)].Parent; i >= 0; i = fNodes[std::size_t(i)].Parent)
        if (fNodes[std::size_t(i)].Side[Side].Device == Own.Device &&
            fNodes[std::size_t(i)].Side[Side].Inode == Own.Inode)
            return true;
    return false;
}

void TFolderComparison::ListPair(int Index)
{
    QByteArray Paths[2];
    {
        std::lock_guard Guard(fLock);
        Paths[0] = PathOf(Index, 0);
        Paths[1] = PathOf(Index, 1);
    }
    const auto Excluded = [this](const QByteArray &Name) { return this->Excluded(Name); };
    std::vector<TListed> Lists[2];
    int Errors[2] = {0, 0};
    int OnlySide;
    {
        std::lock_guard Guard(fLock);
        OnlySide = OneSidedFolder(fNodes[std::size_t(Index)]);
    }
    for (int s = 0; s < 2; ++s)
        if (OnlySide < 0 || OnlySide == s)
            Errors[s] = ListFolder(Paths[s], Lists[s], Excluded);
    if (OnlySide >= 0 && Errors[OnlySide]) {
        // Whatever is in it is only on one side too: the folder keeps its state.
        std::lock_guard Guard(fLock);
        TFolderNode &Node = fNodes[std::size_t(Index)];
        Node.Reason = ErrorText(Errors[OnlySide]);
        Node.FirstChild = int(fNodes.size());
        Touched(Index);
        return;
    }
    if (Errors[0] || Errors[1]) {
        std::lock_guard Guard(fLock);
        TFolderNode &Node = fNodes[std::size_t(Index)];
        for (int s = 0; s < 2; ++s)
            Node.Side[s].Error = Errors[s];
        Node.TroubleSide = Errors[0] ? 0 : 1;
        Node.Reason = ErrorText(Errors[Node.TroubleSide]);
        Node.State = TFolderState::Trouble;
        Node.FirstChild = int(fNodes.size());
        Touched(Index);
        MarkAncestors(Index);
        return;
    }
    std::vector<TFolderNode> Children;
    Children.reserve(std::max(Lists[0].size(), Lists[1].size()));
    std::size_t i = 0, j = 0;
    while (i < Lists[0].size() || j < Lists[1].size()) {
        TFolderNode Child;
        Child.Parent = Index;
        const bool Take1 =
            j == Lists[1].size() || (i < Lists[0].size() && Lists[0][i].Name <= Lists[1][j].Name);
        const bool Take2 =
            i == Lists[0].size() || (j < Lists[1].size() && Lists[1][j].Name <= Lists[0][i].Name);
        if (Take1) {
            Child.Name = std::move(Lists[0][i].Name);
            Child.Side[0] = Lists[0][i++].Side;
        }
        if (Take2) {
            if (!Take1)
                Child.Name = std::move(Lists[1][j].Name);
            Child.Side[1] = Lists[1][j++].Side;
        }
        Children.push_back(std::move(Child));
    }
    AppendChildren(Index, Children);
}

void TFolderComparison::AppendChildren(int Parent, std::vector<TFolderNode> &Children)
{
    bool Queued = false;
    {
        // One hold of the lock for the whole folder: the comparers wait on it less.
        std::lock_guard Guard(fLock);
        const int First = int(fNodes.size());
        fNodes[std::size_t(Parent)].FirstChild = First;
        fNodes[std::size_t(Parent)].ChildCount = int(Children.size());
        for (TFolderNode &Child : Children)
            fNodes.push_back(std::move(Child));
        fChangedFlag.resize(fNodes.size(), 0);
        fProgress.Entries += int64_t(Children.size());
        Touched(Parent);
        for (int c = First; c < int(fNodes.size()); ++c)
            Queued = Classify(c) || Queued;
    }
    if (Queued)
        fWake.notify_all();
}

void TFolderComparison::ContentWorker()
{
    TContentBuffers Buffers;
    std::atomic<int64_t> BytesRead{0};
    for (;;) {
        TJob Job;
        {
            std::unique_lock Guard(fLock);
            fWake.wait(Guard, [this] { return fAbort || !fJobs.empty() || !fWalking; });
            if (fAbort || fJobs.empty())
                return;
            Job = std::move(fJobs.front());
            fJobs.pop_front();
        }
        BytesRead = 0;
        if (fOptions.BeforeContents)
            fOptions.BeforeContents(Job.Path[0], Job.Path[1]);
        TContentOutcome Outcome =
            CompareFileBytes(Job.Path[0], Job.Path[1], Buffers, fAbort, BytesRead);
        if (fAbort)
            return;
        TFolderState State = TFolderState::Same;
        if (Outcome.Result == TContentOutcome::Different) {
            State = TFolderState::Different;
            if ((fOptions.IgnoreCase || fOptions.IgnoreBlanks) &&
                SameText(Job.Path[0], Job.Path[1], fOptions.IgnoreCase, fOptions.IgnoreBlanks))
                State = TFolderState::SameText;
        } else if (Outcome.Result == TContentOutcome::Trouble) {
            State = TFolderState::Trouble;
        }
        {
            std::lock_guard Guard(fLock);
            ++fProgress.FilesRead;
            fProgress.BytesRead += BytesRead;
        }
        Finish(Job.Index, State, Outcome.Side, Outcome.Error, Outcome.Reason);
    }
}

void TFolderComparison::Finish(int Index, TFolderState State, int TroubleSide, int Error,
                               const QString &Reason)
{
    std::lock_guard Guard(fLock);
    TFolderNode &Node = fNodes[std::size_t(Index)];
    Node.State = State;
    if (State == TFolderState::Trouble) {
        Node.TroubleSide = TroubleSide;
        Node.Side[TroubleSide].Error = Error;
        Node.Reason = Reason.isEmpty() ? ErrorText(Error) : Reason;
    }
    Touched(Index);
    if (IsDifference(State))
        MarkAncestors(Index);
}

// Prerequisites: fLock held.
void TFolderComparison::Touched(int Index)
{
    if (Index < fTaken && !fChangedFlag[std::size_t(Index)]) {
        fChangedFlag[std::size_t(Index)] = 1;
        fChangedSince.push_back(Index);
    }
}

// Prerequisites: fLock held.
void TFolderComparison::MarkAncestors(int Index)
{
    for (int p = fNodes[std::size_t(Index)].Parent; p >= 0; p = fNodes[std::size_t(p)].Parent) {
        TFolderNode &Folder = fNodes[std::size_t(p)];
        if (Folder.HoldsDifferences)
            break;
        Folder.HoldsDifferences = true;
        Touched(p);
    }
}

// Once every file is done: a listed folder pair is the same or different by its children.
// Children come after their parents, so one pass from the end settles the deepest first.
void TFolderComparison::SettleFolders()
{
    std::lock_guard Guard(fLock);
    for (int i = int(fNodes.size()) - 1; i >= 0; --i) {
        TFolderNode &Node = fNodes[std::size_t(i)];
        if (!IsFolderPair(Node) || Node.State != TFolderState::Pending)
            continue;
        Node.State = Node.HoldsDifferences ? TFolderState::Different : TFolderState::Same;
        Touched(i);
    }
}

bool TFolderComparison::TakeUpdate(TFolderUpdate &Update)
{
    std::lock_guard Guard(fLock);
    Update.NewNodes.clear();
    Update.Changed.clear();
    Update.FirstNew = fTaken;
    for (int i : fChangedSince) {
        fChangedFlag[std::size_t(i)] = 0;
        Update.Changed.emplace_back(i, fNodes[std::size_t(i)]);
    }
    fChangedSince.clear();
    Update.NewNodes.assign(fNodes.begin() + fTaken, fNodes.end());
    fTaken = int(fNodes.size());
    const bool Any =
        !Update.NewNodes.empty() || !Update.Changed.empty() || (fFinished && !Update.Finished);
    Update.Finished = fFinished;
    return Any;
}
