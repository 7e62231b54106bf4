// The comparison of two folder trees as plain records: one node per name found on either
// side, the children of a folder stored side by side in name order (bytes, as the system
// gives them), so a view and the harness walk the same tree without knowing how it was made.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// What a name is on one side, after following symbolic links as `diff -r` does.
enum class TEntryKind : uint8_t {
    None,        // not on this side
    File,        // a regular file
    Folder,      // a directory
    Fifo,        // never opened: reading one would wait for a writer
    CharDevice,  // never opened
    BlockDevice, // never opened
    Socket,      // never opened
    Broken,      // could not be looked at: a dangling link, a link loop, no permission...
};

enum class TFolderState : uint8_t {
    Pending,     // a pair of files whose contents are still being compared
    Same,        // same bytes, or folders with nothing different below
    SameText,    // different bytes, no difference under the ignore options
    Different,   // files with different contents, or folders holding differences
    Only1,       // the name is only in the tree of side 1
    Only2,       // only in side 2
    TypesDiffer, // a file against a folder, or entries that are not files (a FIFO, a device)
    Trouble,     // not readable (see Reason), a folder loop, a file gone during the walk
};

struct TEntrySide {
    TEntryKind Kind = TEntryKind::None;
    int Error = 0;       // errno of what failed on this side, 0 if nothing did
    int64_t Size = 0;    // bytes, for files
    int64_t MTimeMs = 0; // modification time, milliseconds since 1970 UTC
    uint64_t Device = 0; // with Inode: tells the same file reached twice (links, loops)
    uint64_t Inode = 0;
};

struct TFolderNode {
    QByteArray Name;     // the name's bytes; empty for the root
    int Parent = -1;     // index of the folder holding it; -1 for the root (index 0)
    int FirstChild = -1; // children are Nodes[FirstChild, FirstChild + ChildCount)
    int ChildCount = 0;
    TEntrySide Side[2];
    TFolderState State = TFolderState::Pending;
    // Only for folder pairs: something below is not the same (or is still being compared).
    bool HoldsDifferences = false;
    // The side whose trouble State == Trouble describes first (0 or 1), and its text for
    // people: the system's error text, or the program's own for loops and vanished files.
    int TroubleSide = 0;
    QString Reason;
};

// A folder pair whose children have been listed (the walk has opened both sides).
inline bool IsFolderPair(const TFolderNode &Node)
{
    return Node.Side[0].Kind == TEntryKind::Folder && Node.Side[1].Kind == TEntryKind::Folder;
}

// Whether a view or a script should count the node as a difference.
inline bool IsDifference(TFolderState State)
{
    return State != TFolderState::Same && State != TFolderState::SameText;
}

// The state's words as the folder view shows them.
QString FolderStateText(TFolderState State);

// The kind's words as `diff` writes them ("regular empty file", "fifo"...).
const char *EntryKindWords(const TEntrySide &Side);
