// Rules about a side's file: which content of it is read (the file or its backup copy),
// and the side's list of recently opened files.
#pragma once

#include <QString>
#include <QStringList>

enum TFileKind { fkDiskFile, fkBakFile };

// Set of available kinds, as bits (1 << fkDiskFile) | (1 << fkBakFile).
using TFileKinds = unsigned;
constexpr TFileKinds KindBit(TFileKind kind) { return 1u << kind; }

extern const QString SLxDiskFile; // "File"
extern const QString SLxBakFile;  // "Bak"
QString FileKindName(TFileKind kind);

// The backup name: in the file name part every "." becomes ".~" (a.b.c -> a.~b.~c); the
// folder part is kept as it is.
QString GetBakFileName(const QString &FileName);
// Kinds whose file exists as a file (not a folder), links followed. Empty name: none.
TFileKinds GetFileKinds(const QString &FileName);
// The kind to read: the current one when available, else the first available in the order
// file, backup. Prerequisites: kinds is not empty.
TFileKind ChooseFileKind(TFileKind current, TFileKinds kinds);

// The open commands insert a chosen path in front unless the list holds it already
// (letter case ignored), then cut the list to MaxHistory entries.
constexpr int MaxHistory = 8;
void AddToHistory(QStringList &History, const QString &Path);

// The folder an open dialog starts in for FileName: without its trailing separator unless
// that folder is a root.
QString InitialDirFor(const QString &FileName);
