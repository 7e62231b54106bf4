// The three-way merge window: the three views laid out from the merge's regions row for
// row, the merge pane git's own merge, both versions of a block taken in either order, the
// colours and the legend of a three-way merge, and the base shown on demand.
#include "MergeFixture.h"

#include "ThreeWayFiles.h"

#include <QProcess>

namespace {

struct TTriple {
    const char *name;
    QByteArray base, local, remote;
};

// git's merge of the three texts, as `git merge-file -p` prints it.
QByteArray GitMerge(const QString &local, const QString &base, const QString &remote)
{
    QProcess git;
    git.start("git", {"merge-file", "-p", local, base, remote});
    EXPECT_TRUE(git.waitForFinished(30000));
    return git.readAllStandardOutput();
}

} // namespace

class ThreeWayTest : public MergeTest
{
protected:
    // A three-way merge of the three texts as the command line starts one.
    void Start(const QByteArray &base, const QByteArray &local, const QByteArray &remote)
    {
        basePath = WriteFile("base.txt", base);
        localPath = WriteFile("local.txt", local);
        remotePath = WriteFile("remote.txt", remote);
        form->StartThreeWay(MergeThreeFiles(basePath, localPath, remotePath),
                            {localPath, remotePath}, QString());
        ASSERT_TRUE(form->IsMerging());
    }
    // The lines of a view's rows, fillers left out.
    QStringList Lines(int view) { return MergedText(View(view)->Lines()); }
    QString basePath, localPath, remotePath;
};

// Conflict-free triples: the merge pane holds exactly git's merged text, and the sides
// their whole texts, every row of one block in one colour in all three views.
TEST_F(ThreeWayTest, MergePaneIsGitsMergeAndTheViewsStandRowForRow)
{
    const TTriple triples[] = {
        {"one side each", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\n", "a\nb\nc\ne\n"},
        {"both alike, base longer", "a\nb1\nb2\nc\nd\n", "a\nB\nc\nd\nL\n", "a\nB\nc\nd\n"},
        {"added at both ends", "a\nb\nc\nd\n", "a\nb\nc\n", "r\na\nb\nc\nd\n"},
        {"remote grows a block", "a\nb\nc\nd\ne\nf\ng\n", "a\nx\nb\nc\nd\ne\nf\ng\n",
         "a\nb\nc\nd\nE1\nE2\nE3\ng\n"},
        {"no common ancestor", "", "a\nb\n", "a\nb\n"},
        {"conflict narrowed away", "a\nb\nc\n", "a\nB\nC\n", "a\nB\nC\n"},
    };
    for (const TTriple &t : triples) {
        SCOPED_TRACE(t.name);
        Start(t.base, t.local, t.remote);
        EXPECT_EQ(form->ThreeWayConflictsLeft(), 0);
        const QByteArray git = GitMerge(localPath, basePath, remotePath);
        EXPECT_EQ(Merged().join('\n') + '\n', QString::fromUtf8(git));
        EXPECT_EQ(Lines(1), form->Lines1.ToStringList());
        EXPECT_EQ(Lines(2), form->Lines2.ToStringList());
        const int rows = View(1)->Lines().Count();
        ASSERT_EQ(View(2)->Lines().Count(), rows);
        ASSERT_EQ(View(3)->Lines().Count(), rows);
        for (int r = 0; r < rows; ++r)
            for (int view : {2, 3})
                EXPECT_EQ(View(view)->Lines().ColorIndex(r), View(1)->Lines().ColorIndex(r))
                    << "row " << r << " view " << view;
        // Saved as it stands: git's bytes.
        const QString merged = dir.filePath("merged.txt");
        dialogs.saveAnswers.push_back(merged);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_EQ(ReadBytes(merged), git);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}
