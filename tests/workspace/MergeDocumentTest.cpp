// The merge document without a window: a three-way merge begun from git's regions, its
// conflicts taken, taken both ways and edited, undone and redone in one history, and the
// bytes it saves at each point; a two-way merge that takes a block over.
#include "MergeDocument.h"
#include "RowsText.h"
#include "TextReader.h"

#include <gtest/gtest.h>

namespace
{

struct TText {
    TLineStore Lines;
    TTextFormat Format;
};

TText Read(const QByteArray &Bytes)
{
    TText t;
    LinesFromBytes(t.Lines, Bytes, &t.Format);
    return t;
}

// A document holding the three-way merge of the texts, LOCAL the file it writes.
void BeginThreeWay(TMergeDocument &Doc, const TText &Base, const TText &Local, const TText &Remote)
{
    TMergeInput input;
    input.Lines = {Base.Lines, Local.Lines, Remote.Lines};
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
    Doc.BeginThreeWay(LayOutThreeWay(Base.Lines, Local.Lines, Remote.Lines, regions),
                      MergeTargetFor(Local.Lines, Local.Format, Remote.Lines, Remote.Format),
                      Local.Format, "local.txt", "remote.txt", "base.txt");
}

} // namespace

TEST(MergeDocument, ThreeWayStepsResolveConflictsAndGiveTheBytesOnScreen)
{
    // Two conflicts apart (git joins those close together). REMOTE's own lines end with
    // LF: taken over, they are written with LOCAL's CR LF, as lines from elsewhere are.
    const TText base = Read("a\r\nb\r\nc\r\nc\r\nc\r\nc\r\nd\r\ne\r\n");
    const TText local = Read("a\r\nB1\r\nc\r\nc\r\nc\r\nc\r\nD1\r\ne\r\n");
    const TText remote = Read("a\r\nB2\nc\r\nc\r\nc\r\nc\r\nD2\ne\r\n");
    TMergeDocument doc;
    BeginThreeWay(doc, base, local, remote);
    ASSERT_TRUE(doc.ThreeWay());
    ASSERT_EQ(doc.Conflicts().size(), 2u);
    const TThreeWayBlock first = doc.Conflicts()[0], second = doc.Conflicts()[1];
    EXPECT_EQ(doc.ConflictsLeft(), 2);
    EXPECT_FALSE(doc.Unsaved());
    EXPECT_EQ(
        doc.Bytes(),
        "a\r\n<<<<<<< local.txt\r\nB1\r\n=======\r\nB2\r\n>>>>>>> remote.txt\r\n"
        "c\r\nc\r\nc\r\nc\r\n<<<<<<< local.txt\r\nD1\r\n=======\r\nD2\r\n>>>>>>> remote.txt\r\n"
        "e\r\n");

    // REMOTE's version of the first: its line keeps REMOTE's bytes, LOCAL's lines theirs.
    doc.Take(doc.RemoteRows(), first.Start, first.Length, 2);
    EXPECT_EQ(doc.ConflictsLeft(), 1);
    EXPECT_TRUE(doc.Unsaved());
    // Both versions of the second, REMOTE's first.
    ASSERT_TRUE(doc.TakeBoth(second.Start, second.Length, false));
    EXPECT_EQ(doc.ConflictsLeft(), 0);
    EXPECT_EQ(doc.Bytes(), "a\r\nB2\r\nc\r\nc\r\nc\r\nc\r\nD2\r\nD1\r\ne\r\n");
    doc.Saved();
    EXPECT_FALSE(doc.Unsaved());
    EXPECT_FALSE(doc.SavedWithConflicts());

    // An edit of the second block is one more step; its lines are the editor's.
    EXPECT_EQ(doc.BlockLines(second.Start, second.Length), (QStringList{"D2", "D1"}));
    doc.Edit(second.Start, second.Length, {"D"});
    EXPECT_EQ(doc.Bytes(), "a\r\nB2\r\nc\r\nc\r\nc\r\nc\r\nD\r\ne\r\n");
    EXPECT_TRUE(doc.Unsaved());

    // Back to the save: nothing unsaved; back to the start: both conflicts open again.
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_FALSE(doc.Unsaved());
    ASSERT_NE(doc.Undo(), nullptr);
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.Undo(), nullptr);
    EXPECT_EQ(doc.ConflictsLeft(), 2);
    EXPECT_TRUE(doc.Unsaved()); // the saved state is ahead
    ASSERT_NE(doc.Redo(), nullptr);
    EXPECT_EQ(doc.ConflictsLeft(), 1);
    EXPECT_TRUE(doc.CanRedo());

    // A new step drops what was undone.
    doc.Edit(second.Start, second.Length, {"x"});
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.Bytes(), "a\r\nB2\r\nc\r\nc\r\nc\r\nc\r\nx\r\ne\r\n");
    doc.Saved();
    EXPECT_FALSE(doc.SavedWithConflicts());

    doc.End();
    EXPECT_FALSE(doc.Active());
    EXPECT_TRUE(doc.Rows().IsEmpty());
    EXPECT_TRUE(doc.Conflicts().empty());
}

TEST(MergeDocument, RefusedStepsChangeNothing)
{
    const TText base = Read("a\nb\nc\n");
    TMergeDocument doc;
    BeginThreeWay(doc, base, Read("a\nL\nc\n"), Read("a\nR1\nR2\nc\n"));
    const QStringList rows = RowsText(doc.Rows());
    // No block starts at row 0; a LOCAL-only block has no room for both; rows of another
    // length are no side of this merge.
    EXPECT_FALSE(doc.TakeBoth(0, 1, true));
    TDiffLines other;
    other.AddLineInfo("z", 1, 4);
    EXPECT_THROW(doc.Take(other, 0, 1, 2), ELxError);
    EXPECT_THROW(doc.Edit(2, 5, {"q"}), ELxError);
    EXPECT_EQ(RowsText(doc.Rows()), rows);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Unsaved());
}

TEST(MergeDocument, TwoWayMergeWritesTheStartFileWhereNothingWasTaken)
{
    const TText one = Read("a\r\nb\r\nc");
    const TText two = Read("a\nB\nc");
    // The rows of a comparison: row 1 modified on both sides.
    TDiffLines side1, side2, rows;
    for (int r = 0; r < 3; ++r) {
        side1.AddLineInfo(one.Lines, r, r + 1, r == 1 ? 2 : 0);
        side2.AddLineInfo(two.Lines, r, r + 1, r == 1 ? 2 : 0);
    }
    BuildMergeRows(TMergeMode::FromFile1, side1, side2, rows);
    TMergeDocument doc;
    doc.Begin(1, rows, side1, side2, MergeTargetFor(one.Lines, one.Format, two.Lines, two.Format),
              one.Format);
    EXPECT_FALSE(doc.ThreeWay());
    EXPECT_EQ(doc.Bytes(), "a\r\nb\r\nc");
    EXPECT_EQ(TextFormatName(doc.WrittenFormat()), TextFormatName(one.Format));
    doc.Take(side2, 1, 1, 2);
    EXPECT_EQ(doc.Bytes(), "a\r\nB\r\nc");
    EXPECT_EQ(doc.ConflictsLeft(), 0);
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.Bytes(), "a\r\nb\r\nc");
    EXPECT_FALSE(doc.Unsaved());
}

// Both versions of a conflict taken, then a line typed in the block editor: the block grows
// by a row, the sides and the base gain a filler there, the conflict below moves down with
// its rows, and nothing typed or taken is lost; undone, every list has its rows back.
TEST(MergeDocument, AnEditBeyondTheBlockGrowsItAndTheSidesAlike)
{
    const TText base = Read("a\n#define M 1\nb\nb\nb\nb\nc\n");
    const TText local = Read("a\n#ifdef X\n#define M 0\nb\nb\nb\nb\nC1\n");
    const TText remote = Read("a\n#define M 2\nb\nb\nb\nb\nC2\n");
    TMergeDocument doc;
    BeginThreeWay(doc, base, local, remote);
    ASSERT_EQ(doc.Conflicts().size(), 2u);
    const TThreeWayBlock first = doc.Conflicts()[0], second = doc.Conflicts()[1];
    const int rows = doc.Rows().Count();
    ASSERT_TRUE(doc.TakeBoth(first.Start, first.Length, true));
    QStringList lines = doc.BlockLines(first.Start, first.Length);
    EXPECT_EQ(lines, (QStringList{"#ifdef X", "#define M 0", "#define M 2"}));
    lines.insert(2, "#else");
    lines.append("#endif");
    doc.Edit(first.Start, first.Length, lines);
    EXPECT_EQ(doc.Rows().Count(), rows + 2);
    for (const TDiffLines *other : {&doc.LocalRows(), &doc.RemoteRows(), &doc.BaseRows()})
        EXPECT_EQ(other->Count(), rows + 2);
    EXPECT_EQ(doc.Conflicts()[0].Length, first.Length + 2);
    EXPECT_EQ(doc.Conflicts()[1].Start, second.Start + 2);
    EXPECT_EQ(doc.ConflictsLeft(), 1);
    EXPECT_EQ(doc.LocalRows().LineNum(first.Start + first.Length), 0); // a filler
    doc.TakeVersion(mtRemote, doc.Conflicts()[1].Start, doc.Conflicts()[1].Length);
    EXPECT_EQ(doc.Bytes(),
              "a\n#ifdef X\n#define M 0\n#else\n#define M 2\n#endif\nb\nb\nb\nb\nC2\n");

    ASSERT_NE(doc.Undo(), nullptr);
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.Rows().Count(), rows);
    EXPECT_EQ(doc.BaseRows().Count(), rows);
    EXPECT_EQ(doc.Conflicts()[1].Start, second.Start);
    EXPECT_EQ(doc.BlockLines(first.Start, first.Length),
              (QStringList{"#ifdef X", "#define M 0", "#define M 2"}));
    ASSERT_NE(doc.Redo(), nullptr);
    EXPECT_EQ(doc.Rows().Count(), rows + 2);
    EXPECT_EQ(doc.Conflicts()[1].Start, second.Start + 2);
}

// Typing: characters go in at the caret and typing on in one line is one step; Enter
// breaks the line and the block grows, the sides gaining a filler; Backspace at the start
// of a line joins it to the one above; typing in a conflict resolves it; Bytes are the
// text as typed, the untouched lines with their own breaks.
TEST(MergeDocument, TypingEditsTheMergedTextInOneHistory)
{
    const TText base = Read("a\r\nb\r\nc\r\n");
    TMergeDocument doc;
    BeginThreeWay(doc, base, Read("a\r\nL\r\nc\r\n"), Read("a\r\nR\r\nc\r\n"));
    ASSERT_EQ(doc.Conflicts().size(), 1u);
    const int conflict = doc.Conflicts()[0].Start;
    const int rows = doc.Rows().Count();

    EXPECT_EQ(doc.Type(conflict, 1, 0, "1"), QPoint(2, conflict));
    EXPECT_EQ(doc.Type(conflict, 2, 0, "2"), QPoint(3, conflict));
    EXPECT_EQ(doc.ConflictsLeft(), 0);
    EXPECT_EQ(doc.Bytes(), "a\r\nL12\r\nc\r\n");
    // Enter in the middle: two lines, one row more everywhere.
    EXPECT_EQ(doc.Type(conflict, 1, 0, "\n"), QPoint(0, conflict + 1));
    EXPECT_EQ(doc.Rows().Count(), rows + 1);
    EXPECT_EQ(doc.RemoteRows().Count(), rows + 1);
    EXPECT_EQ(doc.Bytes(), "a\r\nL\r\n12\r\nc\r\n");
    // Backspace at the start of the new line: joined again, and the row count with it.
    EXPECT_EQ(doc.Join(conflict + 1, true), QPoint(1, conflict));
    EXPECT_EQ(doc.Bytes(), "a\r\nL12\r\nc\r\n");
    // Pasted lines (LF between them) in the first line, which is nobody's conflict.
    doc.Type(0, 1, 0, "x\ny\nz");
    EXPECT_EQ(doc.Bytes(), "ax\r\ny\r\nz\r\nL12\r\nc\r\n");
    EXPECT_EQ(doc.LocalRows().Count(), doc.Rows().Count());

    // One undo each: the paste, the join, the break, and both typed characters at once.
    for (int k = 0; k < 4; ++k)
        ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.Bytes(), "a\r\n<<<<<<< local.txt\r\nL\r\n=======\r\nR\r\n>>>>>>> remote.txt\r\n"
                           "c\r\n");
    EXPECT_EQ(doc.Rows().Count(), rows);
    EXPECT_FALSE(doc.Unsaved());
    for (int k = 0; k < 4; ++k)
        ASSERT_NE(doc.Redo(), nullptr);
    EXPECT_EQ(doc.Bytes(), "ax\r\ny\r\nz\r\nL12\r\nc\r\n");
}

TEST(MergeDocument, ASelectionReplacedIsOneStepAndMayRunOverBlocks)
{
    TMergeDocument doc;
    BeginThreeWay(doc, Read("a\nb\nc\nd\n"), Read("a\nL\nc\nd\n"), Read("a\nR\nc\nd\n"));
    ASSERT_EQ(doc.Conflicts().size(), 1u);
    const int conflict = doc.Conflicts()[0].Start;
    const int after = conflict + doc.Conflicts()[0].Length; // the row of "c"
    const auto blocksInOrder = [&doc] {
        int next = 0;
        for (const TThreeWayBlock &b : doc.Blocks()) {
            if (b.Start < next || b.Length < 0)
                return false;
            next = b.Start + b.Length;
        }
        return next <= doc.Rows().Count();
    };
    ASSERT_TRUE(blocksInOrder());

    doc.Type(conflict, 1, 0, "12");
    // Typed over within the line: a step of its own, not one with the typing before it.
    EXPECT_EQ(doc.Replace(conflict, 1, conflict, 2, "x\ny"), QPoint(1, conflict + 1));
    EXPECT_EQ(doc.Bytes(), "a\nLx\ny2\nc\nd\n");
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.Bytes(), "a\nL12\nc\nd\n");
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.ConflictsLeft(), 1);

    // From inside the first line to inside the line after the conflict: the conflict's
    // rows go, which resolves it, and the blocks still stand in order over every row.
    EXPECT_EQ(doc.Replace(0, 1, after, 1, "-"), QPoint(2, 0));
    EXPECT_EQ(doc.Bytes(), "a-\nd\n");
    EXPECT_EQ(doc.ConflictsLeft(), 0);
    EXPECT_EQ(doc.LocalRows().Count(), doc.Rows().Count());
    EXPECT_EQ(doc.BaseRows().Count(), doc.Rows().Count());
    EXPECT_TRUE(blocksInOrder());
    ASSERT_NE(doc.Undo(), nullptr);
    EXPECT_EQ(doc.ConflictsLeft(), 1);
    EXPECT_EQ(doc.Conflicts()[0].Start, conflict);
    EXPECT_TRUE(blocksInOrder());
    ASSERT_NE(doc.Redo(), nullptr);
    EXPECT_EQ(doc.Bytes(), "a-\nd\n");
}

// A selection from a filler row to a filler row, deleted, leaves fillers: no empty line
// that nobody typed appears in the file.
TEST(MergeDocument, FillersSelectedAndDeletedStayFillers)
{
    TMergeDocument doc;
    BeginThreeWay(doc, Read("a\nb\nc\n"), Read("a\nc\n"), Read("a\nB1\nB2\nc\n"));
    ASSERT_EQ(doc.Conflicts().size(), 1u);
    const int conflict = doc.Conflicts()[0].Start;
    ASSERT_EQ(doc.Rows().LineNum(conflict), 0);
    ASSERT_EQ(doc.Rows().LineNum(conflict + 1), 0);
    EXPECT_EQ(doc.Replace(conflict, 0, conflict + 1, 0, QString()), QPoint(0, conflict));
    EXPECT_EQ(doc.ConflictsLeft(), 0);
    EXPECT_EQ(doc.Bytes(), "a\nc\n");
    EXPECT_EQ(doc.LocalRows().Count(), doc.Rows().Count());
}
