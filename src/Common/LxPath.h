// File names between the system and the program. On Linux a file name is a string of
// bytes; most are UTF-8, but old disks and archives hold names that are not. Such bytes
// are kept in the QString as lone surrogates U+DC80..U+DCFF, one per byte (the
// "surrogateescape" scheme), so that every name read from the system goes back to it
// byte for byte. Every open, save, drop, recent-file and command-line path goes through
// here; Qt's own encodeName/decodeName would turn those bytes into U+FFFD for good.
#pragma once

#include <QByteArray>
#include <QString>

// The system's bytes of Path: UTF-8, with escaped bytes restored.
QByteArray LxPathToSystem(const QString &Path);

// The program's form of a name the system gave: valid UTF-8 decoded, every byte of an
// invalid sequence escaped. LxPathToSystem(LxPathFromSystem(b)) == b for every b.
QString LxPathFromSystem(const QByteArray &Native);

// Path for people to read: each escaped byte shown as \xNN, the rest as it is.
QString LxDisplayPath(const QString &Path);

// Path made absolute against the working folder, which may itself hold such bytes.
QString LxAbsolutePath(const QString &Path);

// A name that passed through code that decodes lossily (a toolkit file dialog, a URL turned
// into a local file) holds U+FFFD where the file's name had bytes that are not UTF-8. When
// no file of that name exists and exactly one entry of its folder matches it (U+FFFD
// standing for any run of escaped bytes), returns that entry's exact name; else Path.
QString LxRecoverLossyPath(const QString &Path);

// The local file a file: URL names, its percent-encoded bytes kept exactly.
QString LxPathFromFileUrl(const QByteArray &EncodedUrlPath);
