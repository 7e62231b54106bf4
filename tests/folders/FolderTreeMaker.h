// Trees for folder tests, made in a temporary folder from a table: each entry names a path
// below side 1 or side 2 and what to put there. Paths are bytes, so names that are not
// UTF-8 or hold a newline are made as easily as any other.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TTreeEntry {
    enum TWhat { File, Folder, Link, Fifo } What;
    QByteArray Path;    // "1/name" or "2/sub/name": the side's digit, then the path below it
    QByteArray Content; // a file's bytes, or a link's target
};

class TTreePair
{
public:
    explicit TTreePair(const std::vector<TTreeEntry> &Entries)
    {
        fBase = fDir.path().toLocal8Bit();
        Make(TTreeEntry::Folder, "1", {});
        Make(TTreeEntry::Folder, "2", {});
        for (const TTreeEntry &Entry : Entries)
            Make(Entry.What, Entry.Path, Entry.Content);
    }

    // QTemporaryDir would miss names that are not UTF-8, so the tree goes byte for byte.
    ~TTreePair()
    {
        ::nftw(
            fBase.constData(),
            [](const char *Path, const struct stat *, int Flag, struct FTW *) {
                return Flag == FTW_DP ? ::rmdir(Path), 0 : (::unlink(Path), 0);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }

    QByteArray Side(int s) const { return fBase + (s == 1 ? "/1" : "/2"); }
    QByteArray Path(const QByteArray &Below) const { return fBase + "/" + Below; }

    void Make(TTreeEntry::TWhat What, const QByteArray &Below, const QByteArray &Content) const
    {
        const QByteArray Full = Path(Below);
        // Folders on the way are made as needed.
        for (qsizetype i = fBase.size() + 1; (i = Full.indexOf('/', i + 1)) > 0;)
            ::mkdir(Full.left(i).constData(), 0755);
        int Result = 0;
        switch (What) {
        case TTreeEntry::Folder:
            Result = ::mkdir(Full.constData(), 0755);
            break;
        case TTreeEntry::Link:
            Result = ::symlink(Content.constData(), Full.constData());
            break;
        case TTreeEntry::Fifo:
            Result = ::mkfifo(Full.constData(), 0644);
            break;
        case TTreeEntry::File: {
            FILE *f = std::fopen(Full.constData(), "wb");
            if (!f)
                throw std::runtime_error("cannot make " + Full.toStdString());
            std::fwrite(Content.constData(), 1, std::size_t(Content.size()), f);
            std::fclose(f);
            break;
        }
        }
        if (Result != 0 && errno != EEXIST)
            throw std::runtime_error("cannot make " + Full.toStdString());
    }

private:
    QTemporaryDir fDir;
    QByteArray fBase;
};
