// Merge work is never thrown away without a word: every command that would discard a
// merged text with unsaved changes asks first, and Save, Discard and Cancel each do what
// they say.
#include "MergeFixture.h"

#include <QWindow>
#include <functional>

namespace {

using TAnswer = ILxDialogs::SaveAnswer;

const QString csQuestion = QStringLiteral("The merged text has not been saved. Save it?");

} // namespace

class UnsavedMerge : public MergeTest
{
protected:
    QString path1, path2, other;
    const QStringList work{"a", "x", "c", "d"}; // side 2's first block taken, not its second

    // Two files compared, a left-primary merge, and side 2's first block taken over.
    void StartWork()
    {
        OpenWindow();
        path1 = WriteFile("one.txt", "a\nb\nc\nd\n");
        path2 = WriteFile("two.txt", "a\nx\nc\ny\n");
        other = WriteFile("other.txt", "o\n");
        Open(1, other); // a recent file to choose
        Open(1, path1);
        Open(2, path2);
        ASSERT_TRUE(Run(A().actCompare));
        Merge(A().actMergeFromFile1);
        View(2)->setFocus();
        Press(2, 1);
        ASSERT_TRUE(Run(A().actMergeFocusedText));
        ASSERT_EQ(Merged(), work);
        dialogs.saveQuestions.clear();
        dialogs.saveAsks.clear();
        dialogs.boxes.clear();
    }
    bool WorkOnScreen()
    {
        return form->isVisible() && form->IsMerging() && Merged() == work;
    }
    // What else a command may change: the sides' names, the recent files, the options.
    QStringList Surroundings()
    {
        return QStringList{form->FileName(1), form->FileName(2)} + form->History1 +
               form->History2 +
               QStringList{QString::number(A().actIgnoreBlanks->isChecked()),
                           QString::number(A().actIgnoreCase->isChecked())};
    }
};

TEST_F(UnsavedMerge, EveryCommandThatDiscardsTheMergeAsksFirst)
{
    const struct
    {
        const char *name;
        std::function<void()> run;
    } commands[] = {
        {"exit", [this] { Run(A().actClose); }},
        {"return to source code editor",
         [this] {
             View(1)->setFocus();
             Run(A().actGoto);
         }},
        {"close button", [this] { form->windowHandle()->close(); }},
        {"compare", [this] { Run(A().actCompare); }},
        {"refresh and re-compare", [this] { Run(A().actCompareEx); }},
        {"ignore blank space", [this] { Run(A().actIgnoreBlanks); }},
        {"ignore case", [this] { Run(A().actIgnoreCase); }},
        {"another merge mode", [this] { Run(A().actMergeFromFile2); }},
        {"open a file",
         [this] {
             dialogs.openAnswers.push_back(other);
             Run(A().actOpen1);
         }},
        {"drop a file",
         [this] {
             bool handled = false;
             form->FileDrop(View(2), {other}, handled);
         }},
        {"recent file",
         [this] {
             form->OnHistoryClick(1, int(200 + form->History1.indexOf(other)));
         }},
        {"reload a side", [this] { form->OnHistoryClick(2, 2); }},
    };
    const struct
    {
        const char *name;
        TAnswer answer;
        QString saveAs; // the save dialog's answer; empty cancels it
        bool goesOn;
    } answers[] = {
        {"cancel", TAnswer::Cancel, {}, false},
        {"discard", TAnswer::Discard, {}, true},
        {"save", TAnswer::Save, "saved.txt", true},
        {"save, dialog cancelled", TAnswer::Save, {}, false},
        {"save fails", TAnswer::Save, "gone/saved.txt", false},
    };
    for (const auto &c : commands) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(c.name) + " / " + a.name);
            StartWork();
            const QString saveAs = a.saveAs.isEmpty() ? QString() : dir.filePath(a.saveAs);
            dialogs.saveQuestionAnswers = {a.answer};
            dialogs.saveAnswers = {saveAs};
            const QStringList before = Surroundings();
            c.run();

            ASSERT_EQ(dialogs.saveQuestions.size(), 1u);
            EXPECT_EQ(dialogs.saveQuestions[0].title, "Dravlin");
            EXPECT_EQ(dialogs.saveQuestions[0].text, csQuestion);
            EXPECT_EQ(dialogs.saveAsks.size(), a.answer == TAnswer::Save ? 1u : 0u);
            if (a.goesOn) {
                EXPECT_FALSE(WorkOnScreen());
            } else {
                EXPECT_TRUE(WorkOnScreen());
                EXPECT_EQ(Surroundings(), before);
            }
            if (a.answer == TAnswer::Save && a.goesOn) {
                EXPECT_EQ(ReadBytes(saveAs), "a\nx\nc\nd\n");
            }
            // A failed write is reported as any failed save is.
            EXPECT_EQ(dialogs.boxes.size(), a.saveAs.startsWith("gone") ? 1u : 0u);
            QFile::remove(saveAs);
        }
    }
}

TEST_F(UnsavedMerge, NothingIsAskedWhenNothingIsUnsaved)
{
    // A merge just begun, an edit left unchanged, then everything saved.
    OpenWindow();
    Open(1, WriteFile("one.txt", "a\nb\nc\n"));
    Open(2, WriteFile("two.txt", "a\nx\nc\n"));
    ASSERT_TRUE(Run(A().actCompare));
    Merge(A().actMergeFromFile1);
    ASSERT_TRUE(Run(A().actCompare));
    Merge(A().actMergeFromFile2);
    Press(3, 1);
    AnswerEditor([](TLxDiffEditorForm &) {});
    ASSERT_TRUE(Run(A().actEditFocusedText));
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    EXPECT_TRUE(dialogs.saveQuestions.empty());

    // Typed into the block: unsaved until written.
    Press(3, 1);
    AnswerEditor([](TLxDiffEditorForm &d) { QTest::keyClicks(d.Memo, "y"); });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_TRUE(form->MergeUnsaved());
    dialogs.saveAnswers.push_back(dir.filePath("merged.txt"));
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_FALSE(form->MergeUnsaved());
    EXPECT_EQ(ReadBytes(dir.filePath("merged.txt")), "a\nyb\nc\n");
    ASSERT_TRUE(Run(A().actClose));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.saveQuestions.empty());
}

TEST_F(UnsavedMerge, DiscardingOnceAsksOnceAndPastingAsksNot)
{
    StartWork();
    // Pasting into a side leaves the merge where it is.
    Paste(1, "p\nq");
    EXPECT_TRUE(WorkOnScreen());
    // Ignore Case compares again; one question for the option and its comparison.
    dialogs.saveQuestionAnswers = {TAnswer::Discard};
    ASSERT_TRUE(Run(A().actIgnoreCase));
    EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
    EXPECT_TRUE(A().actIgnoreCase->isChecked());
    EXPECT_TRUE(form->FilesCompared());
    EXPECT_FALSE(form->IsMerging());
}
