// Undo and redo of merge steps in the real window: the rows, numbers, colours and focus
// blocks a person sees after each step, the commands' enabled states, the unsaved-merge
// question after going back to the saved text, and a history that ends with merge mode.
#include "MergeFixture.h"

#include <functional>

inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

namespace {

// Focus blocks of side 1, side 2 and the merge view as "start+length", "-" for none.
QString Blocks(const std::function<TDiffControl *(int)> &view)
{
    QStringList blocks;
    for (int v = 1; v <= 3; ++v) {
        const TDiffControl *c = view(v);
        blocks << (c->FocusLength() == 0
                       ? QStringLiteral("-")
                       : QStringLiteral("%1+%2").arg(c->FocusStart()).arg(c->FocusLength()));
    }
    return blocks.join(' ');
}

} // namespace

class MergeUndo : public MergeTest
{
protected:
    // Rows: a, b/B (modified), c, d/D (modified), e, f (added on side 2); merged from side 1.
    void Start()
    {
        Compare("a\nb\nc\nd\ne", "a\nB\nc\nD\ne\nf");
        Merge(A().actMergeFromFile1);
    }
    void Take(int side, int row)
    {
        View(side)->setFocus();
        Press(side, row);
        ASSERT_TRUE(Run(A().actMergeFocusedText));
    }
    void Edit(int row, const QString &typed)
    {
        View(3)->setFocus();
        Press(3, row);
        AnswerEditor([typed](TLxDiffEditorForm &d) { QTest::keyClicks(d.Memo, typed); });
        ASSERT_TRUE(Run(A().actEditFocusedText));
    }
    QString FocusBlocks()
    {
        return Blocks([this](int v) { return View(v); });
    }
    void Idle()
    {
        form->ActionListUpdate();
    }
};

TEST_F(MergeUndo, StepsGoBackAndForthExactly)
{
    Start();
    const QStringList start{"a|1|0", "b|2|2", "c|3|0", "d|4|2", "e|5|0", "|0|1"};
    const struct
    {
        const char *name;
        std::function<void()> run;
        QStringList rows;
        QString blocks;
        bool canUndo, canRedo;
    } steps[] = {
        {"take side 2's first block", [this] { Take(2, 1); },
         {"a|1|0", "B|2|2", "c|3|0", "d|4|2", "e|5|0", "|0|1"}, "- 1+1 -", true, false},
        {"edit the merge view's second block", [this] { Edit(3, "x"); },
         {"a|1|0", "B|2|2", "c|3|0", "xd|4|2", "e|5|0", "|0|1"}, "- 1+1 3+1", true, false},
        {"take side 2's second block", [this] { Take(2, 3); },
         {"a|1|0", "B|2|2", "c|3|0", "D|4|2", "e|5|0", "|0|1"}, "- 3+1 3+1", true, false},
        {"undo the take", [this] { ASSERT_TRUE(Run(A().actUndo)); },
         {"a|1|0", "B|2|2", "c|3|0", "xd|4|2", "e|5|0", "|0|1"}, "- 3+1 3+1", true, true},
        {"undo the edit", [this] { ASSERT_TRUE(Run(A().actUndo)); },
         {"a|1|0", "B|2|2", "c|3|0", "d|4|2", "e|5|0", "|0|1"}, "- 1+1 3+1", true, true},
        {"redo the edit", [this] { ASSERT_TRUE(Run(A().actRedo)); },
         {"a|1|0", "B|2|2", "c|3|0", "xd|4|2", "e|5|0", "|0|1"}, "- 1+1 3+1", true, true},
        {"take the added line: the undone take cannot come back", [this] { Take(2, 5); },
         {"a|1|0", "B|2|2", "c|3|0", "xd|4|2", "e|5|0", "f|6|1"}, "- 5+1 3+1", true, false},
        {"undo the added line", [this] { ASSERT_TRUE(Run(A().actUndo)); },
         {"a|1|0", "B|2|2", "c|3|0", "xd|4|2", "e|5|0", "|0|1"}, "- 5+1 3+1", true, true},
        {"undo the edit", [this] { ASSERT_TRUE(Run(A().actUndo)); },
         {"a|1|0", "B|2|2", "c|3|0", "d|4|2", "e|5|0", "|0|1"}, "- 1+1 3+1", true, true},
        {"undo the first take: back to the start", [this] { ASSERT_TRUE(Run(A().actUndo)); },
         start, "- 1+1 -", false, true},
    };
    Idle();
    EXPECT_FALSE(A().actUndo->isEnabled());
    EXPECT_FALSE(A().actRedo->isEnabled());
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(Rows(3), step.rows);
        EXPECT_EQ(FocusBlocks(), step.blocks);
        Idle();
        EXPECT_EQ(A().actUndo->isEnabled(), step.canUndo);
        EXPECT_EQ(A().actRedo->isEnabled(), step.canRedo);
    }
    // A disabled command does nothing.
    EXPECT_FALSE(Run(A().actUndo));
    EXPECT_EQ(Rows(3), start);
}

TEST_F(MergeUndo, KeysUndoAndRedoAndBringTheBlockIntoView)
{
    QString one, two;
    for (int i = 1; i <= 200; ++i) {
        one += QStringLiteral("line %1\n").arg(i);
        two += i == 150 ? QStringLiteral("changed\n") : QStringLiteral("line %1\n").arg(i);
    }
    Compare(one, two);
    Merge(A().actMergeFromFile1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    View(2)->setFocus();
    View(2)->SetTopVisibleLine(145);
    Take(2, 149);
    ASSERT_EQ(View(3)->Lines().Strings(149), "changed");
    View(2)->SetTopVisibleLine(0);
    ASSERT_EQ(View(3)->TopVisibleLine(), 0);

    // The keys arrive after the idle pass, as they do from a person.
    auto Key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        Idle();
        QTest::keyClick(View(2), key, modifiers);
    };
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View(3)->Lines().Strings(149), "line 150");
    for (int v = 1; v <= 3; ++v) {
        const int top = View(v)->TopVisibleLine();
        EXPECT_TRUE(top <= 149 && 149 < top + View(v)->VisibleLines()) << v << ": " << top;
    }
    EXPECT_EQ(View(2)->FocusStart(), 149);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(View(3)->Lines().Strings(149), "changed");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View(3)->Lines().Strings(149), "line 150");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(View(3)->Lines().Strings(149), "changed");
}

TEST_F(MergeUndo, UndoBackToTheSavedTextCountsAsSaved)
{
    Start();
    Take(2, 1);
    dialogs.saveAnswers.push_back(dir.filePath("merged.txt"));
    ASSERT_TRUE(Run(A().actSaveMerged));
    Take(2, 3);
    EXPECT_TRUE(form->MergeUnsaved());
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_FALSE(form->MergeUnsaved());
    // Saving kept the history: the step before the save can be taken back, and that text
    // was never saved.
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_TRUE(form->MergeUnsaved());
    ASSERT_TRUE(Run(A().actRedo));
    EXPECT_FALSE(form->MergeUnsaved());
    ASSERT_TRUE(Run(A().actClose));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.saveQuestions.empty());
}

TEST_F(MergeUndo, UndoBackToTheStartAsksNothingAndLeavingMergeModeForgets)
{
    Start();
    Take(2, 1);
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_FALSE(form->MergeUnsaved());
    // A new comparison ends merge mode without a question; the history goes with it.
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_TRUE(dialogs.saveQuestions.empty());
    Merge(A().actMergeFromFile1);
    Idle();
    EXPECT_FALSE(A().actUndo->isEnabled());
    EXPECT_FALSE(A().actRedo->isEnabled());
    EXPECT_EQ(Merged(), QStringList({"a", "b", "c", "d", "e"}));
}
