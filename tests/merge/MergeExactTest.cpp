// The merge as git's to the byte on inputs where a near miss shows: lines whose
// fingerprints collide, small triples dense with repeated lines (braces, blank lines),
// where every choice among equally short scripts turns into a different conflict, and the
// window's merge next to what `git merge` itself leaves in a file.
#include "MergeTestSupport.h"

#include "MergeMarkers.h"
#include "TextReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace
{

// Two different lines X and Y with one fingerprint: every way a merge could take one for
// the other, each next to git.
TEST(MergeExact, CollidingLinesAreDifferentLines)
{
    const auto [x, y] = CollidingLines();
    ASSERT_FALSE(x.isEmpty());
    ASSERT_NE(x, y);
    const struct {
        const char *Name;
        QByteArray Local, Base, Remote;
        QByteArray Merged;
        int Conflicts;
    } cases[] = {
        {"REMOTE changes X to Y, LOCAL changes something else", "a\n" + x + "\nc\nd\nL\n",
         "a\n" + x + "\nc\nd\ne\n", "a\n" + y + "\nc\nd\ne\n", "a\n" + y + "\nc\nd\nL\n", 0},
        {"both change one line, to X and to Y", "a\n" + x + "\nc\n", "a\nb\nc\n",
         "a\n" + y + "\nc\n", "a\n<<<<<<< L\n" + x + "\n=======\n" + y + "\n>>>>>>> R\nc\n", 1},
        {"LOCAL changes Y to X, REMOTE leaves it", "a\n" + x + "\n", "a\n" + y + "\n",
         "a\n" + y + "\n", "a\n" + x + "\n", 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TMergeInput input = InputOf(c.Base, c.Local, c.Remote);
        for (TDiffAlgorithm algorithm : {TDiffAlgorithm::Myers, TDiffAlgorithm::Histogram}) {
            int conflicts = -1;
            EXPECT_EQ(MergeBytes(input, TMergeStyle::Merge, &conflicts, algorithm).toStdString(),
                      c.Merged.toStdString());
            EXPECT_EQ(conflicts, c.Conflicts);
        }
        const TGitMerge git =
            GitMergeFile(dir.path(), c.Base, c.Local, c.Remote, TMergeStyle::Merge);
        EXPECT_EQ(git.Output.toStdString(), c.Merged.toStdString());
    }
}

// The window reads its files as text, a CR LF being a break there and not a byte of the
// line; still a change of breaks alone is a change, in the window as in git.
TEST(MergeExact, WindowSeesAChangeOfBreaks)
{
    TMergeInput input;
    const QByteArray texts[3] = {"a\nb\n", "a\nb\nc\n", "a\r\nb\r\n"};
    for (int t = 0; t < 3; ++t)
        LinesFromBytes(input.Lines[t], texts[t]);
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
    EXPECT_EQ(ConflictCount(regions), 1);
    // Lines nobody changed stay the base's, breaks and all: LOCAL's LF lines against
    // REMOTE's CR LF ones are what conflicts.
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions.front().Kind, TMergeRegionKind::Conflict);
}

// Triples where a merge on another alignment than git's went wrong: merged clean where git
// conflicts, conflicted where git merges clean, a conflict of two equal versions.
TEST(MergeExact, TriplesThatMissedGitsAlignment)
{
    const struct {
        QByteArray Local, Base, Remote;
    } cases[] = {
        {"a\n", "a\nb\n\n", "b\nb\na\n"},
        {"b\n\n}\n", "}\nb\n", "b\n"},
        {"a\n", "a\nb\n", "b\na\na\n"},
        {"b\n}\n}\n}\n}\n}\na\n\n}\n}\n", "}\n\n", "b\n}\n}\n}\n}\n}\na\n\n}\n}\n}\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Local.toStdString() + "|" + c.Base.toStdString() + "|" +
                     c.Remote.toStdString());
        SameAsMergeFile(dir.path(), c.Base, c.Local, c.Remote);
    }
}

// Random triples over a handful of lines, the shape of a block of braces and blank lines:
// a fixed number a run, from a fixed seed, in every style.
class TDenseGen
{
public:
    explicit TDenseGen(uint32_t Seed) : fRng(Seed) {}
    QByteArray Text(int MaxLines)
    {
        static const char *const kLines[] = {"a", "b", "}", "", "c", "  }"};
        QByteArray text;
        const int n = Pick(MaxLines + 1);
        for (int k = 0; k < n; ++k)
            text += QByteArray(kLines[Pick(Pick(2) ? 4 : 6)]) + '\n';
        if (!text.isEmpty() && Pick(8) == 0)
            text.chop(1);
        return text;
    }
    int Pick(int n) { return int(fRng() % uint32_t(n)); }

private:
    std::mt19937 fRng;
};

TEST(MergeExact, DenseRandomTriplesAsMergeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int failures = 0;
    for (uint32_t seed = 1; seed <= 300 && failures < 5; ++seed) {
        TDenseGen gen(seed);
        const QByteArray b = gen.Text(6), l = gen.Text(9), r = gen.Text(9);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        failures += !SameAsMergeFile(dir.path(), b, l, r);
    }
}

// Triples merged by `git merge` itself (git merge-tree on commits of one file): what the
// window must show when git mergetool starts it. One shell runs the lot, so the many git
// commands cost a fork each and no more.
TEST(MergeExact, WindowMergeIsGitMerge)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kTriples = 120;
    std::vector<std::array<QByteArray, 3>> triples;
    for (uint32_t seed = 1; seed <= kTriples; ++seed) {
        TDenseGen gen(1000 + seed);
        triples.push_back({gen.Text(6), gen.Text(9), gen.Text(9)});
        for (int t = 0; t < 3; ++t) {
            QFile f(dir.filePath(QStringLiteral("%1.%2").arg(seed).arg("blr"[t])));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(triples.back()[std::size_t(t)]);
        }
    }
    QFile script(dir.filePath("run.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"sh(set -e
git init -q repo && cd repo
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
commit() { printf '100644 blob %s\tf\n' "$(git hash-object -w "$1")" | git mktree |
           xargs git commit-tree -m m $2; }
for style in merge diff3 zdiff3; do
  for i in $(seq 1 )sh" +
                 QByteArray::number(kTriples) + R"sh(); do
    b=$(commit ../$i.b); l=$(commit ../$i.l "-p $b"); r=$(commit ../$i.r "-p $b")
    tree=$(git -c merge.conflictStyle=$style merge-tree --write-tree $l $r | head -n 1 || true)
    git cat-file blob "$tree:f" > ../$i.$style.out
  done
done
)sh");
    script.close();
    QProcess sh;
    sh.setWorkingDirectory(dir.path());
    sh.start("bash", {"run.sh"});
    ASSERT_TRUE(sh.waitForFinished(300000));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    int failures = 0;
    for (int k = 0; k < kTriples && failures < 5; ++k) {
        const auto &[b, l, r] = triples[std::size_t(k)];
        const TMergeInput input = InputOf(b, l, r);
        for (TMergeStyle style : {TMergeStyle::Merge, TMergeStyle::Diff3, TMergeStyle::Zdiff3}) {
            SCOPED_TRACE(testing::Message() << "triple " << k + 1 << ", " << StyleName(style));
            QFile out(dir.filePath(QStringLiteral("%1.%2.out").arg(k + 1).arg(StyleName(style))));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            const QByteArray git = WithoutLabels(out.readAll());
            const std::vector<TMergeRegion> regions = MergeTexts(input, style);
            TMergedForm form;
            form.Labels = {"B", "L", "R"};
            form.Bytes = true;
            const QByteArray ours = WithoutLabels(MergedTextBytes(input, regions, style, form));
            EXPECT_EQ(ours.toStdString(), git.toStdString());
            EXPECT_EQ(ConflictCount(regions), int(("\n" + git).count("\n<<<<<<<\n")));
            failures += ours != git;
        }
    }
}

} // namespace
