/*
 * Turns a node's state and an entry's kind into fixed words by plain switches, keeping no state of
 * its own.
 */
#include "FolderTree.h"

QString FolderStateText(TFolderState State)
{
    switch (State) {
    case TFolderState::Pending:
        return QStringLiteral("Comparing");
    case TFolderState::Same:
        return QStringLiteral("Same");
    case TFolderState::SameText:
        return QStringLiteral("Same text");
    case TFolderState::Different:
        return QStringLiteral("Different");
    case TFolderState::Only1:
        return QStringLiteral("Only in side 1");
    case TFolderState::Only2:
        return QStringLiteral("Only in side 2");
    case TFolderState::TypesDiffer:
        return QStringLiteral("Different types");
    case TFolderState::Trouble:
        return QStringLiteral("Not readable");
    }
    // Reached only by a value outside the enumerators, which gives a null QString; with no default
    // label, compilers can warn when a new state lacks its words.
    return {};
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char *EntryKindWords(const TEntrySide &Side)
{
    switch (Side.Kind) {
    case TEntryKind::File:
        // Size matters for regular files only: 0 bytes gives "regular empty file", 1 byte "regular
        // file".
        return Side.Size == 0 ? "regular empty file" : "regular file";
    case TEntryKind::Folder:
        return "directory";
    case TEntryKind::Fifo:
        return "fifo";
    case TEntryKind::CharDevice:
        return "character special file";
    case TEntryKind::BlockDevice:
        return "block special file";
    case TEntryKind::Socket:
        return "socket";
    // Neither kind has words of its own, so both leave the switch for the fallback below.
    case TEntryKind::None:
    case TEntryKind::Broken:
        break;
    }
    return "weird file";
}
