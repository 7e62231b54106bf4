// The folder view in a real window, offscreen: the tree of two folders as a person reads
// it (names, states, colours, marked folders), a pair opened with Enter and compared in
// the same window, the way back to the tree where it was left, the next different file
// from the file page, the filter that hides what is the same, and rows a screen reader
// reads.
#include "FolderView.h"
#include "AccessibleEvents.h"
#include "FolderHost.h"
#include "FolderModel.h"
#include "FolderTreeMaker.h"
#include "LxPath.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeView>

namespace
{

using E = TTreeEntry;

// Gives an empty array both for an empty file and for one that cannot be opened, so a test that
// expects text fails in either case.
QByteArray ReadAll(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Each test gets its own pair of folders on disk and a folder view that has already finished
// comparing them, so a test may read rows at once. The rows keep the order the tests walk in:
// added.txt, changed.txt, gone.txt, quiet, same.txt, sub.
class FolderViewTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The first part of a path picks the side. A name given on both sides is the same or
        // different by its text, and a name given once exists in that side only. One folder,
        // quiet, is wholly the same; the other, sub, mixes a different file with an equal one.
        trees = std::make_unique<TTreePair>(std::vector<TTreeEntry>{
            {E::File, "1/changed.txt", "one\ntwo\n"},
            {E::File, "2/changed.txt", "one\nTWO\n"},
            {E::File, "1/same.txt", "same\n"},
            {E::File, "2/same.txt", "same\n"},
            {E::File, "1/gone.txt", "gone\n"},
            {E::File, "2/added.txt", "added\n"},
            {E::File, "1/quiet/a", "a\n"},
            {E::File, "2/quiet/a", "a\n"},
            {E::File, "1/sub/deep.txt", "x\n"},
            {E::File, "2/sub/deep.txt", "y\n"},
            {E::File, "1/sub/zz.txt", "z\n"},
            {E::File, "2/sub/zz.txt", "z\n"},
        });
        host = new TFolderHost(*form, QString::fromLocal8Bit(trees->Side(1)),
                               QString::fromLocal8Bit(trees->Side(2)));
        // The comparison goes on while the event loop runs, so wait for it here. If it does not
        // end in 20 seconds, the failed assertion in SetUp keeps the test body from running on a
        // half-filled tree.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->View->Finished(); }, 20000));
    }

    QTreeView *Tree() { return host->View->Tree; }

    // Visible rows below Parent as "name|state", folders expanded.
    QStringList VisibleRows(const QModelIndex &Parent = {}, const QString &Indent = {})
    {
        QStringList Rows;
        QAbstractItemModel *M = Tree()->model();
        for (int r = 0; r < M->rowCount(Parent); ++r) {
            const QModelIndex Name = M->index(r, TFolderModel::colName, Parent);
            Rows << Indent + Name.data().toString() + "|" +
                        M->index(r, TFolderModel::colState, Parent).data().toString();
            // This changes the view: after a call the folders stay expanded. The rows themselves
            // are read from the model, so what the filter takes out of the model is missing here
            // too.
            Tree()->expand(Name);
            Rows << VisibleRows(Name, Indent + "  ");
        }
        return Rows;
    }

    // Looks only at the direct children of Parent: a file inside a folder needs that folder's
    // index, as in RowNamed("deep.txt", Sub). Without a match the index returned is invalid.
    QModelIndex RowNamed(const QString &Name, const QModelIndex &Parent = {})
    {
        QAbstractItemModel *M = Tree()->model();
        for (int r = 0; r < M->rowCount(Parent); ++r)
            if (M->index(r, 0, Parent).data().toString() == Name)
                return M->index(r, 0, Parent);
        return {};
    }

    bool OnFilePage() { return host->Pages->currentIndex() == 1; }

    std::unique_ptr<TTreePair> trees;
    TFolderHost *host = nullptr;
};

TEST_F(FolderViewTest, TreeShowsEachStateInTheComparisonColours)
{
    EXPECT_EQ(VisibleRows(),
              QStringList({"added.txt|Only in side 2", "changed.txt|Different",
                           "gone.txt|Only in side 1", "quiet|Same", "  a|Same", "same.txt|Same",
                           "sub|Holds differences", "  deep.txt|Different", "  zz.txt|Same"}));
    const auto Background = [&](const char *Name) {
        return RowNamed(Name).data(Qt::BackgroundRole).value<QColor>();
    };
    // The expected colours are taken from the text view, so the tree must follow its palette
    // rather than hold fixed values: 1 for a row only in side 2, 2 for a changed one, 3 for a row
    // only in side 1.
    EXPECT_EQ(Background("added.txt"), form->DiffControl1->GetColor(1));
    EXPECT_EQ(Background("changed.txt"), form->DiffControl1->GetColor(2));
    EXPECT_EQ(Background("gone.txt"), form->DiffControl1->GetColor(3));
    // An equal row sets no background of its own, which leaves the tree's normal one.
    EXPECT_FALSE(RowNamed("same.txt").data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(RowNamed("sub").data(Qt::FontRole).value<QFont>().bold());
    // Entries count folders too: six rows at the top, one in quiet and two in sub make 9. The
    // differences are added.txt, changed.txt, gone.txt and deep.txt; sub, which merely holds one,
    // is not counted.
    EXPECT_EQ(host->View->lblProgress->text(), "9 entries, 4 differences");
    EXPECT_FALSE(host->View->btnStop->isEnabled());
}

TEST_F(FolderViewTest, EnterOpensThePairAndTheFolderViewComesBackWhereItWas)
{
    Tree()->setFocus();
    const QModelIndex Sub = RowNamed("sub");
    Tree()->expand(Sub);
    Tree()->setCurrentIndex(RowNamed("deep.txt", Sub));
    QTest::keyClick(Tree(), Qt::Key_Return);
    ASSERT_TRUE(OnFilePage());
    // The page changes at once, but the files are compared later, so names and rows are read only
    // after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
    EXPECT_EQ(form->FileName(1), QString::fromLocal8Bit(trees->Path("1/sub/deep.txt")));
    EXPECT_EQ(form->FileName(2), QString::fromLocal8Bit(trees->Path("2/sub/deep.txt")));
    // "x" against "y" is one modified line, shown as a single row.
    EXPECT_EQ(RowsText(form->DiffControl1->Lines()).size(), 1);

    // Back by the key, then by the tool button, with the same row current.
    QTest::keyClick(form.get(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(OnFilePage());
    EXPECT_EQ(Tree()->currentIndex().data().toString(), "deep.txt");
    // Key_Enter is the keypad's key, where Key_Return above is the main one; both must open the
    // pair. The current row is not set again, so this also relies on it having been kept.
    QTest::keyClick(Tree(), Qt::Key_Enter);
    ASSERT_TRUE(OnFilePage());
    QWidget *Button = form->ToolBar->widgetForAction(host->actFolderView);
    ASSERT_NE(Button, nullptr);
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_FALSE(OnFilePage());
    EXPECT_EQ(Tree()->currentIndex().data().toString(), "deep.txt");
}

TEST_F(FolderViewTest, MergeFromASideSavesToThatSidesFile)
{
    Tree()->setCurrentIndex(RowNamed("changed.txt"));
    QTest::keyClick(Tree(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
    ASSERT_TRUE(Run(A().actMergeFromFile2));
    const QString Side2 = QString::fromLocal8Bit(trees->Path("2/changed.txt"));
    // The answer must be queued before the command runs, because the save dialog is asked for
    // within it.
    dialogs.saveAnswers.push_back(Side2);
    ASSERT_TRUE(Run(A().actSaveMerged));
    ASSERT_EQ(dialogs.saveAsks.size(), 1u);
    EXPECT_EQ(dialogs.saveAsks[0].initialPath, Side2);
    // The merge took side 2 whole and nothing was edited, so saving must give back the same bytes,
    // line ends included.
    EXPECT_EQ(ReadAll(Side2), "one\nTWO\n");
}

TEST_F(FolderViewTest, NextAndPreviousDifferentFileFromTheFilePage)
{
    Tree()->setCurrentIndex(RowNamed("added.txt"));
    QTest::keyClick(Tree(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
    // added.txt has no partner in side 1, so that side shows the placeholder name instead of a
    // path.
    EXPECT_EQ(form->FileName(1), TLxZurediViveForm::csNoFile);

    QStringList Opened;
    for (int i = 0; i < 3; ++i) {
        // Starting at added.txt, the steps pass over quiet and same.txt and go into sub, though
        // this test never expanded it.
        QTest::keyClick(form.get(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
        Opened << QFileInfo(form->FileName(1)).fileName();
    }
    // The last different file has no next: the pair stays.
    EXPECT_EQ(Opened, QStringList({"changed.txt", "gone.txt", "deep.txt"}));
    EXPECT_TRUE(OnFilePage());
    QTest::keyClick(form.get(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
    EXPECT_EQ(QFileInfo(form->FileName(1)).fileName(), "gone.txt");
}

TEST_F(FolderViewTest, FilterHidesWhatIsTheSame)
{
    QTest::mouseClick(host->View->chkHideSame, Qt::LeftButton);
    // Of nine rows five remain: quiet goes along with its only file, while sub stays for deep.txt
    // and loses zz.txt.
    EXPECT_EQ(VisibleRows(), QStringList({"added.txt|Only in side 2", "changed.txt|Different",
                                          "gone.txt|Only in side 1", "sub|Holds differences",
                                          "  deep.txt|Different"}));
    QTest::mouseClick(host->View->chkHideSame, Qt::LeftButton);
    EXPECT_EQ(VisibleRows().size(), 9);
}

TEST_F(FolderViewTest, ScreenReaderHearsNameAndState)
{
    TAccessibleEvents Events;
    // The rows a screen reader can walk are those laid out on screen.
    Tree()->doItemsLayout();
    // Qt keeps and owns this interface, so it must not be deleted here.
    QAccessibleInterface *Iface = QAccessible::queryAccessibleInterface(Tree());
    ASSERT_NE(Iface, nullptr);
    QStringList Names;
    for (int i = 0; i < Iface->childCount(); ++i)
        if (QAccessibleInterface *Cell = Iface->child(i))
            Names << Cell->text(QAccessible::Name);
    // The state is part of the name cell's own text, so it is heard without relying on the row's
    // colour.
    EXPECT_TRUE(Names.contains("changed.txt, Different")) << Names.join(" / ").toStdString();
    EXPECT_TRUE(Names.contains("gone.txt, Only in side 1"));
}

// A name that is not UTF-8 shows with its odd byte spelled out and opens the very file.
class FolderNamesTest : public WindowTest
{
};

TEST_F(FolderNamesTest, NameThatIsNotUtf8ShowsAndOpens)
{
    // In UTF-8 the byte E9 opens a three-byte character, and the dot after it cannot continue one,
    // so the name is not valid UTF-8.
    TTreePair Trees({{E::File, "1/caf\xe9.txt", "a\n"}, {E::File, "2/caf\xe9.txt", "b\n"}});
    auto *Host =
        new TFolderHost(*form, LxPathFromSystem(Trees.Side(1)), LxPathFromSystem(Trees.Side(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Host->View->Finished(); }, 20000));
    const QModelIndex Row = Host->View->Tree->model()->index(0, 0);
    // The doubled backslash is one on screen: the byte shows as the four characters \xE9.
    EXPECT_EQ(Row.data().toString(), "caf\\xE9.txt");
    Host->View->Tree->setCurrentIndex(Row);
    QTest::keyClick(Host->View->Tree, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FilesCompared(); }, 20000));
    // Compared as the system's bytes, since the shown name is only a spelling of the real one.
    EXPECT_EQ(LxPathToSystem(form->FileName(1)), Trees.Path("1/caf\xe9.txt"));
    EXPECT_EQ(RowsText(form->DiffControl2->Lines()).value(0).section('|', 0, 0), "b");
}

// A folder that cannot be read at all: the line above the tree says which and why.
TEST_F(FolderNamesTest, UnreadableRootSaysWhy)
{
    TTreePair Trees({{E::File, "1/f", "1"}});
    const QString Missing = LxPathFromSystem(Trees.Path("gone"));
    auto *Host = new TFolderHost(*form, LxPathFromSystem(Trees.Side(1)), Missing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Host->View->Finished(); }, 20000));
    EXPECT_EQ(Host->View->lblProgress->text(), Missing + ": No such file or directory");
    // Side 1 does hold f, yet no row appears: a missing folder is not taken for an empty one,
    // which would list f as only in side 1.
    EXPECT_EQ(Host->View->Tree->model()->rowCount(), 0);
}

} // namespace
