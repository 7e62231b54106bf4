// Whether two files hold the same bytes, read side by side in pieces so that memory does not
// grow with the files; and whether two different files hold the same text under the
// window's ignore options.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

struct TContentOutcome {
    enum TResult { Same, Different, Trouble } Result = Same;
    int Side = 0;  // with Trouble: the side that failed
    int Error = 0; // with Trouble: errno, or 0 with Reason set
    QString Reason;
};

// Buffers one comparer reuses from file to file.
struct TContentBuffers {
    std::vector<char> Piece[2];
};

// Prerequisites: both paths were regular files when listed. Opens without waiting (a file
// swapped for a FIFO since then is reported, never read) and reads until the first
// difference or the end. Abort ends it early with Same, which the caller discards.
TContentOutcome CompareFileBytes(const QByteArray &Path1, const QByteArray &Path2,
                                 TContentBuffers &Buffers, const std::atomic<bool> &Abort,
                                 std::atomic<int64_t> &BytesRead);

// The two files' lines (decoded as the window decodes them) have equal fingerprints one
// for one: the window would find no difference between them.
bool SameText(const QByteArray &Path1, const QByteArray &Path2, bool IgnoreCase,
              bool IgnoreBlanks);
