// The command line: which files, which merged file, help and version, and every kind of
// mistake, with Qt's own options passed over wherever they stand.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

using A = TCommandLine::TAction;

// The rows mix options and files in different orders. An option that takes a value also consumes
// the argument after it, so "offscreen" and "fusion" must not turn up as files, while "--output=m
// x" is split at the equals sign and keeps its space.
TEST(CommandLine, ReadsFilesOutputAndQtOptions)
{
    const struct
    {
        const char *name;
        QStringList args;
        A action;
        QStringList files;
        QString output;
    } cases[] = {
        {"nothing", {}, A::Start, {}, {}},
        {"one file", {"a"}, A::Start, {"a"}, {}},
        {"two files", {"a", "b"}, A::Start, {"a", "b"}, {}},
        {"output after", {"a", "b", "--output", "m"}, A::Start, {"a", "b"}, "m"},
        {"short output first", {"-o", "m", "a", "b"}, A::Start, {"a", "b"}, "m"},
        {"output with equals", {"a", "--output=m x", "b"}, A::Start, {"a", "b"}, "m x"},
        {"dash dash ends options", {"--", "-a", "--help"}, A::Start, {"-a", "--help"}, {}},
        {"a lone dash is a file", {"-", "b"}, A::Start, {"-", "b"}, {}},
        {"qt options with values",
         {"-platform", "offscreen", "a", "-style", "fusion", "--platformtheme", "x", "b",
          "-stylesheet=s.css", "-qwindowgeometry", "10x10"},
         A::Start,
         {"a", "b"},
         {}},
        {"qt flags", {"-reverse", "a", "--widgetcount", "-sync"}, A::Start, {"a"}, {}},
        {"help", {"a", "--help", "--bogus"}, A::Help, {}, {}},
        {"short help", {"-h"}, A::Help, {}, {}},
        {"version", {"--version", "a", "b", "c"}, A::Version, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The program name goes first, as in argv, and must not be counted as a file.
        const TCommandLine line = ParseCommandLine(QStringList{"Dravlin"} + c.args);
        EXPECT_EQ(line.Action, c.action);
        // Files and output are compared only for a start. The help and version rows leave those
        // columns empty although files are given, so they say nothing about what the parser keeps.
        if (c.action != A::Start)
            continue;
        EXPECT_EQ(line.Files, c.files);
        EXPECT_EQ(line.Output, c.output);
    }
}

// BASE LOCAL REMOTE in mergetool order, or the base named by --base; LOCAL and REMOTE are
// the two sides.
TEST(CommandLine, ReadsAThreeWayMerge)
{
    const struct
    {
        QStringList args;
        bool autoMerge;
    } cases[] = {
        {{"base", "a", "b", "-o", "m"}, false},
        {{"--base", "base", "a", "b", "-o", "m"}, false},
        {{"a", "--base", "base", "b", "--auto", "--output=m"}, true},
        {{"--auto", "base", "a", "b", "-o", "m"}, true},
    };
    // The four spellings must give the same base, sides and output, and only Auto differs. Without
    // --base the first of three files becomes the base and leaves Files, so "base a b" ends as
    // base plus a and b.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TCommandLine line = ParseCommandLine(QStringList{"Dravlin"} + c.args);
        EXPECT_EQ(line.Action, A::Start);
        EXPECT_EQ(line.Base, "base");
        EXPECT_EQ(line.Files, (QStringList{"a", "b"}));
        EXPECT_EQ(line.Output, "m");
        EXPECT_EQ(line.Auto, c.autoMerge);
    }
    // Three files without an output are accepted as long as --auto is absent.
    EXPECT_EQ(ParseCommandLine({"Dravlin", "base", "a", "b"}).Base, "base");
}

// With --base the named file does not count as a side: "--base a b" leaves b alone and lacks
// REMOTE, while "--base a b c d" has b and c as sides and d as one too many.
TEST(CommandLine, MistakesGiveUsageWithTheReason)
{
    const struct
    {
        QStringList args;
        // Compared in full, so a change of wording in the parser has to be made here too. A
        // missing file name is reported with the option as typed, -o or --output.
        QString error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"a", "-x", "b"}, "unknown option -x"},
        {{"-reverse=1"}, "unknown option -reverse=1"},
        {{"a", "b", "c", "d"}, "too many files: d"},
        {{"--base", "a", "b", "c", "d"}, "too many files: d"},
        {{"--base", "a", "b"}, "a three-way merge needs LOCAL and REMOTE"},
        {{"a", "b", "--base"}, "option --base needs a file name"},
        {{"--auto", "a", "b", "-o", "m"}, "option --auto needs BASE, LOCAL, REMOTE and --output"},
        {{"--auto", "a", "b", "c"}, "option --auto needs BASE, LOCAL, REMOTE and --output"},
        {{"a", "b", "-o"}, "option -o needs a file name"},
        {{"a", "b", "--output", ""}, "option --output needs a file name"},
        {{"a", "b", "--output="}, "option --output needs a file name"},
        {{"a", "-o", "m"}, "option --output needs two files to merge"},
        {{"a", "b", "-style"}, "option -style needs a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TCommandLine line = ParseCommandLine(QStringList{"Dravlin"} + c.args);
        EXPECT_EQ(line.Action, A::Usage);
        EXPECT_EQ(line.Error, c.error);
        // The reason must come first, on a line of its own, with the usage after it. Only the
        // beginning is compared, so the rest of the help text can change freely.
        EXPECT_TRUE(UsageText(line.Error).startsWith("Dravlin: " + c.error + "\nUsage: Dravlin "));
    }
}

} // namespace
