// What the command line asks of Dravlin: files for the two sides, their common ancestor
// for a three-way merge, a file to save the merge to, help or the version. Qt's own options (-platform, -style, ...) are passed over here
// and left to Qt, so they work as in every Qt program.
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLine
{
    enum class TAction { Start, Help, Version, Usage };
    TAction Action = TAction::Start;
    QStringList Files; // at most two: side 1, side 2 (LOCAL and REMOTE of a three-way merge)
    QString Output;    // the merged file; only with two files
    QString Base;      // the common ancestor: a three-way merge of the two files
    bool Auto = false; // a three-way merge without conflicts is saved without a window
    QString Error;     // what is wrong, for Usage
};

// Args as main() receives them, the program's name first. Read before the application
// object exists, so that help, the version and usage errors need no display.
TCommandLine ParseCommandLine(const QStringList &Args);

// The text of --help; --version's; the usage text for errors (the error first).
QString HelpText();
QString VersionText();
QString UsageText(const QString &Error);
