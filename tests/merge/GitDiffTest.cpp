// git's two-way diff against the installed git, in every algorithm: `git diff --no-index
// -U0` on two files must print exactly the hunks GitDiffHunks returns for their lines.
// The cases: edge shapes; many small random texts over a few distinct lines, where git's
// choice among equally short scripts and its sliding show; larger generated texts, for the
// discard rules and the shortcuts of long searches. One git process per algorithm and
// batch: the pairs are files of two folders, and git compares the folders.
#include "GitDiff.h"

#include "Diff.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>

namespace
{

constexpr TDiffAlgorithm kAlgorithms[] = {TDiffAlgorithm::Myers, TDiffAlgorithm::Minimal,
                                          TDiffAlgorithm::Patience, TDiffAlgorithm::Histogram};

const char *GitName(TDiffAlgorithm Algorithm)
{
    switch (Algorithm) {
    case TDiffAlgorithm::Myers:
        return "myers";
    case TDiffAlgorithm::Minimal:
        return "minimal";
    case TDiffAlgorithm::Patience:
        return "patience";
    case TDiffAlgorithm::Histogram:
        return "histogram";
    }
    return "?";
}

struct TTextPair {
    std::string Name;
    QByteArray Old, New;
};

// A text's lines as git splits them: each with its LF; a last line without one is a line
// of its own kind.
QByteArrayList GitLines(const QByteArray &Text)
{
    QByteArrayList lines;
    for (qsizetype at = 0; at < Text.size();) {
        const qsizetype lf = Text.indexOf('\n', at);
        const qsizetype end = lf < 0 ? Text.size() : lf + 1;
        lines << Text.mid(at, end - at);
        at = end;
    }
    return lines;
}

// With -U0 `git diff` first cuts off a common tail of whole 1024-byte blocks, back to a
// line end (trim_common_tail, xdiff-interface.c); a merge does not. So the diff under test
// gets what git is left with.
void CutCommonTail(QByteArray &A, QByteArray &B)
{
    constexpr qsizetype kBlock = 1024;
    const qsizetype smaller = std::min(A.size(), B.size());
    qsizetype trimmed = 0;
    while (trimmed + kBlock <= smaller && A.mid(A.size() - trimmed - kBlock, kBlock) ==
                                              B.mid(B.size() - trimmed - kBlock, kBlock))
        trimmed += kBlock;
    qsizetype recovered = 0;
    while (recovered < trimmed)
        if (A[A.size() - trimmed + recovered++] == '\n')
            break;
    A.chop(trimmed - recovered);
    B.chop(trimmed - recovered);
}

// Class ids as a caller might number them, unlike git: new text first, and either dense
// from the top down or spread over 31 bits, so the diff must renumber them as git does,
// through its direct table or its hash table.
struct TClasses {
    std::vector<uint32_t> Old, New;
    uint32_t Count = 0;
};

TClasses Classify(const QByteArrayList &Old, const QByteArrayList &New, bool Spread)
{
    QHash<QByteArray, uint32_t> order;
    for (const QByteArrayList *text : {&New, &Old})
        for (const QByteArray &line : *text)
            if (!order.contains(line))
                order.insert(line, uint32_t(order.size()));
    TClasses c;
    c.Count = Spread ? 0x80000000u : uint32_t(order.size());
    const auto id = [&](const QByteArray &line) {
        const uint32_t k = order.value(line);
        return Spread ? (k * 2654435761u) & 0x7FFFFFFFu : c.Count - 1 - k;
    };
    for (const QByteArray &line : Old)
        c.Old.push_back(id(line));
    for (const QByteArray &line : New)
        c.New.push_back(id(line));
    return c;
}

// Hunks in one line each, 0-based: "A,CountA B,CountB".
std::string Describe(const std::vector<THunk> &Hunks)
{
    std::string s;
    for (const THunk &h : Hunks)
        s += std::to_string(h.A) + "," + std::to_string(h.CountA) + " " + std::to_string(h.B) +
             "," + std::to_string(h.CountB) + "\n";
    return s;
}

std::vector<THunk> OursOn(const TTextPair &Pair, TDiffAlgorithm Algorithm, bool Spread)
{
    QByteArray a = Pair.Old, b = Pair.New;
    CutCommonTail(a, b);
    const TClasses c = Classify(GitLines(a), GitLines(b), Spread);
    return GitDiffHunks(c.Old.data(), int(c.Old.size()), c.New.data(), int(c.New.size()), c.Count,
                        Algorithm);
}

// "@@ -12,3 +12,0 @@": a count left out is 1; a start with a zero count is the line
// before the hunk, so 0-based it is the start itself.
THunk ParseHeader(const QByteArray &Line)
{
    const QByteArrayList parts = Line.split(' ');
    const auto range = [](QByteArray r, int &start, int &count) {
        r.remove(0, 1);
        const QByteArrayList n = r.split(',');
        start = n[0].toInt();
        count = n.size() > 1 ? n[1].toInt() : 1;
        if (count > 0)
            --start;
    };
    THunk h;
    range(parts.at(1), h.A, h.CountA);
    range(parts.at(2), h.B, h.CountB);
    return h;
}

struct TGitRun {
    int Status = -1; // -1: git did not run
    QByteArray Errors;
    std::map<std::string, std::vector<THunk>> Hunks; // by file name
};

// `git diff --no-index -U0` of the folders old/ and new/ in Dir, without any user or
// system settings and without the indent heuristic.
TGitRun RunGit(const QString &Dir, TDiffAlgorithm Algorithm)
{
    QProcess git;
    git.setWorkingDirectory(Dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GIT_CONFIG_NOSYSTEM", "1");
    env.insert("GIT_CONFIG_GLOBAL", "/dev/null");
    git.setProcessEnvironment(env);
    git.start("git",
              {"-c", "diff.indentHeuristic=false", "diff", "--no-index", "--no-color",
               "--no-ext-diff", "--no-textconv", "--no-renames", "-U0",
               QStringLiteral("--diff-algorithm=%1").arg(GitName(Algorithm)), "old", "new"});
    TGitRun run;
    if (!git.waitForFinished(60000) || git.exitStatus() != QProcess::NormalExit)
        return run;
    run.Status = git.exitCode();
    run.Errors = git.readAllStandardError();
    std::vector<THunk> *file = nullptr;
    for (const QByteArray &line : git.readAllStandardOutput().split('\n')) {
        if (line.startsWith("diff --git "))
            file = &run.Hunks[line.mid(line.lastIndexOf('/') + 1).toStdString()];
        else if (line.startsWith("@@ -") && file)
            file->push_back(ParseHeader(line));
    }
    return run;
}

bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Every pair in every algorithm, ours against git's; a few mismatches are reported in
// full, the rest only counted.
void ExpectSameAsGit(const std::vector<TTextPair> &Pairs,
                     const std::vector<TDiffAlgorithm> &Algorithms = {std::begin(kAlgorithms),
                                                                      std::end(kAlgorithms)})
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("old") && QDir(dir.path()).mkdir("new"));
    std::vector<std::string> files;
    for (std::size_t k = 0; k < Pairs.size(); ++k) {
        files.push_back(QStringLiteral("%1").arg(k, 4, 10, QChar('0')).toStdString());
        const QString name = QString::fromStdString(files.back());
        ASSERT_TRUE(WriteFile(dir.filePath("old/" + name), Pairs[k].Old));
        ASSERT_TRUE(WriteFile(dir.filePath("new/" + name), Pairs[k].New));
    }
    for (TDiffAlgorithm algorithm : Algorithms) {
        const TGitRun git = RunGit(dir.path(), algorithm);
        ASSERT_TRUE(git.Status == 0 || git.Status == 1)
            << GitName(algorithm) << ": " << git.Errors.toStdString();
        // Every pair that differs has its section in git's output, so a silent git fails.
        std::size_t differing = 0;
        for (const TTextPair &pair : Pairs)
            differing += pair.Old != pair.New;
        EXPECT_EQ(git.Hunks.size(), differing) << GitName(algorithm);
        int mismatches = 0;
        for (std::size_t k = 0; k < Pairs.size(); ++k) {
            const auto found = git.Hunks.find(files[k]);
            const std::string theirs =
                Describe(found == git.Hunks.end() ? std::vector<THunk>{} : found->second);
            const std::string ours = Describe(OursOn(Pairs[k], algorithm, k % 2 == 1));
            if (ours != theirs && ++mismatches <= 3)
                ADD_FAILURE() << GitName(algorithm) << ", " << Pairs[k].Name << "\nold:\n"
                              << Pairs[k].Old.left(2000).toStdString() << "\nnew:\n"
                              << Pairs[k].New.left(2000).toStdString() << "\nours:\n"
                              << ours << "git:\n"
                              << theirs;
        }
        EXPECT_EQ(mismatches, 0) << GitName(algorithm) << " of " << Pairs.size() << " pairs";
    }
}

QByteArray Join(const QByteArrayList &Lines, bool FinalBreak = true)
{
    QByteArray text = Lines.join('\n');
    if (FinalBreak && !Lines.isEmpty())
        text += '\n';
    return text;
}

// Lines of one text only with an "x" every Every lines, an "x" that occurs often in the
// other text too: the discard rule for lines that occur many times.
QByteArray Alternating(const char *Prefix, int Count, int Every)
{
    QByteArrayList lines;
    for (int i = 0; i < Count; ++i)
        lines << (i % Every == 0 ? QByteArray("x") : Prefix + QByteArray::number(i));
    return Join(lines);
}

// "x" ten lines away from lines of its own text only, and its many copies further off: in
// a window of 100 lines git sees the copies and keeps it, in a smaller one it would not.
QByteArray CrowdedAround(const char *Prefix)
{
    QByteArrayList lines{Prefix};
    for (int i = 0; i < 90; ++i)
        lines << "x";
    for (int i = 0; i < 21; ++i)
        lines << (i == 10 ? QByteArray("x") : Prefix + QByteArray::number(i));
    for (int i = 0; i < 90; ++i)
        lines << "x";
    lines << Prefix;
    return Join(lines);
}

TEST(GitDiffAgainstGit, EdgeShapes)
{
    const QByteArray braces = "int f()\n{\n    a();\n}\n\nint g()\n{\n    b();\n}\n";
    const QByteArray bracesAdded =
        "int f()\n{\n    a();\n}\n\nint h()\n{\n    c();\n}\n\nint g()\n{\n    b();\n}\n";
    const QByteArray blocks = "if (a) {\n    x();\n}\n\nif (b) {\n    y();\n}\n";
    const QByteArray blocksAdded =
        "if (a) {\n    x();\n}\n\nif (c) {\n    z();\n}\n\nif (b) {\n    y();\n}\n";
    const std::vector<TTextPair> pairs = {
        {"both empty", "", ""},
        {"old empty", "", "a\nb\n"},
        {"new empty", "a\nb\n", ""},
        {"identical", "a\nb\nc\n", "a\nb\nc\n"},
        {"lines added at the end", "a\nb\n", "a\nb\nc\nd\n"},
        {"lines added at the start", "c\nd\n", "a\nb\nc\nd\n"},
        {"all different", "a\nb\nc\n", "x\ny\n"},
        {"one line, no break", "a", "b"},
        {"break added to the last line", "a\nb", "a\nb\n"},
        {"line added after a last line without break", "a\nb\nc", "a\nb\nc\nd"},
        {"CR LF against LF", "a\r\nb\r\nc\r\n", "a\nb\r\nc\n"},
        {"repeated lines removed", "a\na\na\na\n", "a\na\n"},
        {"repeated pair added", "a\nb\na\nb\n", "a\nb\na\nb\na\nb\n"},
        {"repeated line among others", "a\nx\nx\nb\nx\n", "x\na\nx\nb\nx\nx\n"},
        {"block moved", "a\nb\nc\nd\ne\nf\n", "d\ne\nf\na\nb\nc\n"},
        {"function added between braces", braces, bracesAdded},
        {"block added between blocks", blocks, blocksAdded},
        {"blank lines only", "\n\n\n", "\n\n\n\n\n"},
        {"lines that occur many times amid changes", Alternating("o", 80, 3),
         Alternating("n", 70, 3)},
        {"a line that occurs many times, once moved", Alternating("o", 60, 2),
         "x\n" + Alternating("o", 60, 2)},
        {"a line that occurs many times, far off and near", CrowdedAround("o"),
         CrowdedAround("n")},
        {"only lines that occur more than 64 times", QByteArray("x\ny\n").repeated(70),
         QByteArray("x\ny\ny\n").repeated(30) + QByteArray("x\n").repeated(40) +
             QByteArray("y\n").repeated(20)},
    };
    ExpectSameAsGit(pairs);
}

class TTextGen
{
public:
    explicit TTextGen(uint32_t Seed) : fRng(Seed) {}

    int Pick(int n) { return int(fRng() % uint32_t(n)); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRng) < p; }

    // Up to MaxLines lines drawn from Alphabet distinct ones.
    QByteArrayList Lines(int MaxLines, int Alphabet)
    {
        static const char *const kLines[] = {"a", "b", "c", "}", "", "d", "{", "e"};
        QByteArrayList lines;
        for (int k = Pick(MaxLines + 1); k > 0; --k)
            lines << kLines[Pick(Alphabet)];
        return lines;
    }
    // From's lines with runs deleted, replaced or inserted, the new lines from Pool.
    QByteArrayList Edit(const QByteArrayList &From, double Rate,
                        const std::function<QByteArray()> &Pool)
    {
        QByteArrayList out;
        for (qsizetype i = 0; i <= From.size();) {
            if (Chance(Rate)) {
                if (Chance(0.5))
                    i += 1 + Pick(3);
                for (int k = Pick(4); k > 0; --k)
                    out << Pool();
            }
            if (i < From.size())
                out << From[i];
            ++i;
        }
        return out;
    }

private:
    std::mt19937 fRng;
};

TEST(GitDiffAgainstGit, SmallRandomTexts)
{
    std::vector<TTextPair> pairs;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        TTextGen gen(seed);
        const int alphabet = 2 + gen.Pick(5);
        const QByteArrayList old = gen.Lines(24, alphabet);
        const QByteArrayList fresh = gen.Lines(24, alphabet);
        const QByteArrayList changed =
            gen.Chance(0.3) ? fresh
                            : gen.Edit(old, 0.3, [&] { return fresh.value(gen.Pick(4), "z"); });
        pairs.push_back({"seed " + std::to_string(seed), Join(old, !gen.Chance(0.1)),
                         Join(changed, !gen.Chance(0.1))});
    }
    ExpectSameAsGit(pairs);
}

// Source-like lines: braces, blank lines and a few statements repeat throughout, other
// lines are drawn from Vocabulary distinct ones.
QByteArrayList SourceLines(TTextGen &Gen, int Count, int Vocabulary)
{
    static const char *const kCommon[] = {
        "}", "", "    }", "{", "        break;", "    return 0;"};
    QByteArrayList lines;
    for (int i = 0; i < Count; ++i)
        lines << (Gen.Chance(0.3) ? QByteArray(kCommon[Gen.Pick(6)])
                                  : "    s" + QByteArray::number(Gen.Pick(Vocabulary)) + ";");
    return lines;
}

TEST(GitDiffAgainstGit, LargerGeneratedTexts)
{
    std::vector<TTextPair> pairs;
    int fresh = 0;
    const auto freshLine = [&] { return "    new" + QByteArray::number(fresh++) + ";"; };
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        TTextGen gen(seed);
        // Scattered changes among lines mostly unique: few lines reach the search.
        const QByteArrayList sparse = SourceLines(gen, 3000, 100000);
        pairs.push_back({"scattered changes, seed " + std::to_string(seed), Join(sparse),
                         Join(gen.Edit(sparse, 0.02, freshLine))});
        // Dense changes made of lines the texts share: costs past git's limit.
        const QByteArrayList shared = SourceLines(gen, 5000, 300);
        pairs.push_back({"dense shared changes, seed " + std::to_string(seed), Join(shared),
                         Join(gen.Edit(shared, 0.25, [&] { return shared[gen.Pick(5000)]; }))});
    }
    // Big enough for the search to cost more than 256 while matching long runs, and for its
    // limit to be 512: the shortcut on a good snake.
    TTextGen gen(99);
    const QByteArrayList big = SourceLines(gen, 40000, 2000);
    QByteArrayList bigChanged;
    for (qsizetype i = 0; i < big.size(); ++i) {
        if (i % 100 < 30 && gen.Chance(0.5))
            bigChanged << big[gen.Pick(int(big.size()))];
        if (i % 100 >= 30 || gen.Chance(0.5))
            bigChanged << big[i];
    }
    pairs.push_back({"long runs between dense changes", Join(big), Join(bigChanged)});
    ExpectSameAsGit(pairs);
}

// A line that occurs 1,500 times in the new text counts as "many" for the old one, as long
// as the old one has 2^20 lines or more, only because git caps that limit at 1,024: so the
// old text's one "x", amid lines of its own, is discarded, and does not match one of the
// new "x" lines. Only Myers and minimal discard lines before their search.
TEST(GitDiffAgainstGit, DiscardLimitOfAMillionLineText)
{
    QByteArray common;
    for (int i = 0; i < (1 << 20); ++i)
        common += "c" + QByteArray::number(i) + "\n";
    QByteArrayList before{"old start"};
    for (int i = 0; i < 41; ++i)
        before << (i == 20 ? QByteArray("x") : "p" + QByteArray::number(i));
    const TTextPair pair{"x amid old lines, and 1,500 times new",
                         Join(before) + common + "old end\n",
                         "new start\n" + QByteArray("x\n").repeated(1500) + common + "new end\n"};
    ExpectSameAsGit({pair}, {TDiffAlgorithm::Myers, TDiffAlgorithm::Minimal});
}

// Old holds, after a line U1, a stretch of 65 lines whose classes (numbered as git numbers
// them) all fall into the last bucket of the 128 that git's histogram table has for that
// stretch: git gives up on the diff, and so must we. The other algorithms have no such
// limit and still agree with git.
TEST(GitDiffAgainstGit, HistogramGivesUpWhereGitDoes)
{
    QByteArrayList old, stretch;
    int numbered = 0, filler = 0;
    const auto add = [&](const QByteArray &line) {
        old << line;
        ++numbered;
    };
    add("f" + QByteArray::number(filler++));
    for (int k = 1; k <= 65; ++k) {
        while (numbered < 127 * k)
            add("f" + QByteArray::number(filler++));
        stretch << "r" + QByteArray::number(k);
        add(stretch.back());
    }
    old << "u1" << stretch << "u2";
    const QByteArray oldText = Join(old), newText = "u1\nz\nu2\n";
    const TTextPair pair{"crowded bucket", oldText, newText};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("old") && QDir(dir.path()).mkdir("new"));
    ASSERT_TRUE(WriteFile(dir.filePath("old/f"), oldText) &&
                WriteFile(dir.filePath("new/f"), newText));
    const TGitRun git = RunGit(dir.path(), TDiffAlgorithm::Histogram);
    EXPECT_EQ(git.Status, 128);
    EXPECT_TRUE(git.Errors.contains("unable to generate diff")) << git.Errors.toStdString();
    for (bool spread : {false, true})
        EXPECT_THROW(OursOn(pair, TDiffAlgorithm::Histogram, spread), EDiffError);
    ExpectSameAsGit({pair},
                    {TDiffAlgorithm::Myers, TDiffAlgorithm::Minimal, TDiffAlgorithm::Patience});
}

} // namespace
