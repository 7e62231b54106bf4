/*
 * Merges the same three texts in process and with the `git` command, and compares the bytes and
 * conflict counts of the two results. SameAsMergeFile ties the steps together: InputOf splits the
 * texts into lines, MergeBytes merges and renders them, and GitMergeFile runs git on files holding
 * the same bytes. Both sides label their markers L, B and R, so the outputs compare directly. The
 * remaining helpers supply lines with equal fingerprints and strip marker labels where those
 * cannot match.
 */
#include "MergeTestSupport.h"

#include "ByteLines.h"
#include "MergeMarkers.h"

#include "HashLine.h"

#include <QFile>

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

TMergeInput InputOf(const QByteArray &Base, const QByteArray &Local, const QByteArray &Remote)
{
    TMergeInput input;
    // This order fixes the indices: 0 is the base, 1 LOCAL, 2 REMOTE; the labels in MergeBytes
    // follow it.
    const QByteArray *texts[3] = {&Base, &Local, &Remote};
    for (int t = 0; t < 3; ++t) {
        // An empty text counts as closed, so "" and "a\n" give true and "a\nb" gives false.
        input.FinalBreak[t] = texts[t]->isEmpty() || texts[t]->endsWith('\n');
        input.Lines[t] = LinesOfBytes(*texts[t]);
    }
    return input;
}

QByteArray MergeBytes(const TMergeInput &Input, TMergeStyle Style, int *Conflicts,
                      TDiffAlgorithm Algorithm)
{
    TMergeOptions options = MergeFileOptions(Style);
    options.Algorithm = Algorithm;
    const std::vector<TMergeRegion> regions = MergeTexts(Input, options);
    if (Conflicts)
        *Conflicts = ConflictCount(regions);
    TMergedForm form;
    form.Labels = {"B", "L", "R"};
    form.Bytes = true;
    return MergedTextBytes(Input, regions, Style, form);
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
        // Each call overwrites B, L and R in Dir; the QFile closes at the end of each pass, so the
        // bytes are on disk before git starts.
        QFile f(Dir + '/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size())
            return {};
    }
    QStringList args{"merge-file", "-p"};
    if (Style != TMergeStyle::Merge)
        args << QStringLiteral("--%1").arg(StyleName(Style));
    // git takes labels and files as ours, base, theirs, so the base goes second here.
    args << "-L"
         << "L"
         << "-L"
         << "B"
         << "-L"
         << "R"
         << "L"
         << "B"
         << "R";
    QProcess git;
    git.setWorkingDirectory(Dir);
    git.start("git", args);
    if (!git.waitForFinished(30000) || git.exitStatus() != QProcess::NormalExit)
        return {};
    return {git.readAllStandardOutput(), git.exitCode()};
}

std::pair<QByteArray, QByteArray> CollidingLines()
{
    // A CRC is linear, so lines that differ in a short run of bytes never collide: the
    // lines are random words. About 77,000 give even odds of a pair, 500,000 near certainty.
    std::mt19937 rng(20270104);
    std::unordered_map<uint32_t, QByteArray> seen;
    for (int n = 0; n < 2'000'000; ++n) {
        QByteArray line(12, 'a');
        for (char &c : line)
            c = char('a' + rng() % 26);
        const uint32_t print = HashLine(QLatin1StringView(line), false, false);
        const auto [at, fresh] = seen.emplace(print, line);
        // A random line drawn twice also finds its print taken; only a different line is a
        // collision.
        if (!fresh && at->second != line)
            return {at->second, line};
    }
    return {};
}

QByteArray WithoutLabels(const QByteArray &Merged)
{
    // Leaving out \r keeps a CR LF break: "<<<<<<< L\r\n" becomes "<<<<<<<\r\n".
    static const QRegularExpression label(QStringLiteral("^([<|>]{7}) [^\\r\\n]*"),
                                          QRegularExpression::MultilineOption);
    // Latin-1 maps each byte to one character and back, so invalid UTF-8 survives.
    return QString::fromLatin1(Merged).replace(label, QStringLiteral("\\1")).toLatin1();
}

bool SameAsMergeFile(const QString &Dir, const QByteArray &Base, const QByteArray &Local,
                     const QByteArray &Remote)
{
    const TMergeInput input = InputOf(Base, Local, Remote);
    bool same = true;
    for (TMergeStyle style : {TMergeStyle::Merge, TMergeStyle::Diff3, TMergeStyle::Zdiff3}) {
        SCOPED_TRACE(StyleName(style));
        const TGitMerge git = GitMergeFile(Dir, Base, Local, Remote, style);
        EXPECT_GE(git.Status, 0) << "git merge-file did not run";
        int conflicts = -1;
        const QByteArray ours = MergeBytes(input, style, &conflicts);
        EXPECT_EQ(ours.toStdString(), git.Output.toStdString());
        // git's exit status stops at 127 while this count does not, so inputs must stay within 127
        // conflicts.
        EXPECT_EQ(conflicts, git.Status);
        same = same && ours == git.Output && conflicts == git.Status;
    }
    return same;
}
