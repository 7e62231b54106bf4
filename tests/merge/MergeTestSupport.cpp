/*
 * Builds merge input from three texts, merges it to bytes, and runs git on the same texts so that
 * a test can compare both results. InputOf prepares what MergeBytes takes, while GitMergeFile
 * works from the raw bytes. Both sides use the labels B, L and R, so conflict markers can match.
 */
#include "MergeTestSupport.h"

#include "MergeMarkers.h"

#include <QFile>
#include <QProcess>

TMergeInput InputOf(const QByteArray &Base, const QByteArray &Local, const QByteArray &Remote)
{
    TMergeInput input;
    const QByteArray *texts[3] = {&Base, &Local, &Remote};
    for (int t = 0; t < 3; ++t) {
        QByteArray body = *texts[t];
        input.FinalBreak[t] = body.isEmpty() || body.endsWith('\n');
        // Without this, splitting "a\nb\n" would give a third, empty line.
        if (body.endsWith('\n'))
            body.chop(1);
        // Tests the original text, not body: "\n" also leaves body empty but is one empty line,
        // while an empty text has none.
        input.Lines[t] = texts[t]->isEmpty() ? TLineStore()
                                             : TLineStore(QString::fromUtf8(body).split('\n'));
    }
    return input;
}

QByteArray MergeBytes(const TMergeInput &Input, TMergeStyle Style, int *Conflicts)
{
    const std::vector<TMergeRegion> regions = MergeTexts(Input, Style);
    if (Conflicts)
        *Conflicts = ConflictCount(regions);
    return MergedTextBytes(Input, regions, Style, {"B", "L", "R"}, "\n");
}

const char *StyleName(TMergeStyle Style)
{
    switch (Style) {
    case TMergeStyle::Diff3:
        return "diff3";
    case TMergeStyle::Zdiff3:
        return "zdiff3";
    case TMergeStyle::Merge:
        break;
    }
    return "merge";
}

TGitMerge GitMergeFile(const QString &Dir, const QByteArray &Base, const QByteArray &Local,
                       const QByteArray &Remote, TMergeStyle Style)
{
    const std::pair<const char *, const QByteArray *> files[] = {
        {"B", &Base}, {"L", &Local}, {"R", &Remote}};
    for (const auto &[name, bytes] : files) {
        // Closed at the end of each pass, which flushes the bytes before git reads them.
        QFile f(Dir + '/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size())
            return {};
    }
    QStringList args{"merge-file", "-p"};
    if (Style != TMergeStyle::Merge)
        args << QStringLiteral("--%1").arg(StyleName(Style));
    args << "-L" << "L" << "-L" << "B" << "-L" << "R" << "L" << "B" << "R";
    QProcess git;
    git.setWorkingDirectory(Dir);
    git.start("git", args);
    // Also false when git could not be started; Status then stays -1.
    if (!git.waitForFinished(30000) || git.exitStatus() != QProcess::NormalExit)
        return {};
    return {git.readAllStandardOutput(), git.exitCode()};
}
