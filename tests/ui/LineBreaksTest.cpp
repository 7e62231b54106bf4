// How each side was read shows next to its name, and the merged file keeps the line breaks
// of the file the merge starts from.
#include "MergeFixture.h"

#include "LxPath.h"

namespace {

QByteArray Utf16Le(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// Literals with NUL bytes, whole.
template <std::size_t N> QByteArray Bytes(const char (&data)[N])
{
    return QByteArray(data, N - 1);
}

} // namespace

TEST_F(MergeTest, MergedFileKeepsThePrimaryFilesFirstLineBreak)
{
    const struct
    {
        const char *name;
        QByteArray one, two; // empty: that side is pasted with CR LF breaks instead
        QAction *TActionList::*mode;
        QByteArray saved;
    } cases[] = {
        {"lf files stay lf", "a\nb\n", "a\nx\n", &TActionList::actMergeFromFile1, "a\nb\n"},
        {"the right file's cr lf", "a\nb\n", "a\r\nx\r\n", &TActionList::actMergeFromFile2,
         "a\r\nx\r\n"},
        {"intersection takes side 1's cr", "a\rb\r", "a\r\nx\r\n",
         &TActionList::actMergeFromNeither, "a\r\r"},
        {"each line keeps its own break", "a\r\nb\nc\n", "a\nx\nc\n",
         &TActionList::actMergeFromFile1, "a\r\nb\nc\n"},
        {"no final break stays so", "a", "b", &TActionList::actMergeFromFile1, "a"},
        {"utf-16 stays utf-16", Utf16Le("a\r\n\u00E9"), "a\n", &TActionList::actMergeFromFile1,
         Utf16Le("a\r\n\u00E9")},
        {"pasted gives lf", "", "a\r\nx\r\n", &TActionList::actMergeFromFile1, "a\nb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.one.isEmpty())
            Paste(1, "a\r\nb\r\n");
        else
            Open(1, WriteFile("one.txt", c.one));
        Open(2, WriteFile("two.txt", c.two));
        ASSERT_TRUE(Run(A().actCompare));
        Merge(A().*c.mode);
        const QString path = dir.filePath("merged.txt");
        dialogs.saveAnswers.push_back(path);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_EQ(ReadBytes(path), c.saved);
    }
}

TEST_F(MergeTest, EachSideShowsHowItWasRead)
{
    // Two files that differ only in their line breaks compare equal; the captions tell.
    Open(1, WriteFile("unix.txt", "same\ntext\n"));
    Open(2, WriteFile("dos.txt", "same\r\ntext\r\n"));
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(Status(), "  Changes: 0 ");
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "UTF-8, LF");
    EXPECT_EQ(form->pnlCaptionRight->FormatText(), "UTF-8, CR LF");

    // One stray byte in a UTF-8 file: the file stays UTF-8, the byte is carried through.
    Open(1, WriteFile("stray.txt", "gr\xC3\xBC\xC3\x9F" "e\r\n\xE9\r\n"));
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "UTF-8 with 1 invalid byte, CR LF");
    EXPECT_EQ(form->Lines1.Line(0).ToString(), QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e"));
    Open(1, WriteFile("mixed.txt", "\xEF\xBB\xBF" "a\nb\r\n"));
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "UTF-8 with signature, mixed line breaks");

    Paste(2, "p\r\nq");
    EXPECT_EQ(form->pnlCaptionRight->FormatText(), "Clipboard");
    EXPECT_FALSE(form->TextFormat(2).has_value());
    Open(2, WriteFile("one line.txt", "x"));
    EXPECT_EQ(form->pnlCaptionRight->FormatText(), "UTF-8, no line break");

    // A file that cannot be read leaves the side's text and what it says about it.
    Open(2, WriteFile("bad.txt", "\xEF\xBB\xBF\xFF"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(form->Lines2.ToStringList(), QStringList{"x"});
    EXPECT_EQ(form->pnlCaptionRight->FormatText(), "UTF-8, no line break");
}

// A taken character that the start file's encoding cannot store: the user is asked, and
// only a yes writes the file, as UTF-8; the merge pane says how the text will be saved.
TEST_F(MergeTest, CharacterTheStartFileCannotStoreAsksBeforeSavingAsUtf8)
{
    Open(1, WriteFile("one.txt", "caf\xE9\r\nx\r\n"));
    Open(2, WriteFile("two.txt", "caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n"));
    ASSERT_TRUE(Run(A().actCompare));
    Merge(A().actMergeFromFile1);
    EXPECT_EQ(form->lblMergeFormat->text(), "Merged text, saved as Windows-1252, CR LF");
    DoubleClick(2, 1);
    ASSERT_EQ(Merged(), (QStringList{"caf\u00E9", "\u4E2D"}));
    const QString path = dir.filePath("merged.txt");
    WriteFile("merged.txt", "old");
    form->OutputFileName = path;

    Run(A().actSaveMerged); // no answer: Cancel
    ASSERT_EQ(dialogs.actionAsks.size(), 1u);
    EXPECT_EQ(dialogs.actionAsks[0].text, "The merged text holds characters that Windows-1252 "
                                          "cannot store. Save it as UTF-8?");
    EXPECT_EQ(dialogs.actionAsks[0].action, "Save as &UTF-8");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(form->MergeUnsaved());

    dialogs.actionAnswers.push_back(true);
    Run(A().actSaveMerged);
    EXPECT_EQ(ReadBytes(path), "caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n");
    EXPECT_EQ(form->lblMergeFormat->text(),
              "Merged text, saved as UTF-8, CR LF to " + LxDisplayPath(path));
    EXPECT_EQ(Status(), "Saved to " + path);
    EXPECT_FALSE(form->MergeUnsaved());
}

// A NUL byte is a character like any other: files that differ behind it differ, and the
// side says plainly that it holds a binary file.
TEST_F(MergeTest, FilesWithNulBytesAreShownWholeAndCalledBinary)
{
    const QString one = WriteFile("one.bin", QByteArray("head\0same\ntail one\n", 19));
    Open(1, one);
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "binary file (NUL bytes), UTF-8, LF");
    EXPECT_EQ(Status(), "  " + one + " is a binary file: it holds NUL bytes. ");
    Open(2, WriteFile("two.bin", QByteArray("head\0diff\ntail one\n", 19)));
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(Status(), "  Changes: 1 ");
    Merge(A().actMergeFromFile1);
    const QString path = dir.filePath("merged.bin");
    dialogs.saveAnswers.push_back(path);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(path), QByteArray("head\0same\ntail one\n", 19));
}

// In a binary file a CR or LF is a byte like the others: files whose bytes differ only
// there differ, and a line taken over brings its own bytes, break included. Text files that
// differ only in their breaks still compare equal; their captions tell.
TEST_F(MergeTest, BinaryFilesThatDifferOnlyInLineBreaksDiffer)
{
    const QByteArray bin = Bytes("bin\0ary\nsame\r\nend\n");
    const struct
    {
        const char *name;
        QByteArray one, two;
        const char *status;
        QByteArray merged; // side 1's file with side 2's first block taken
    } cases[] = {
        {"cr against lf", bin, Bytes("bin\0ary\rsame\r\nend\n"), "  Changes: 1 ",
         Bytes("bin\0ary\rsame\r\nend\n")},
        {"lf against cr lf", bin, Bytes("bin\0ary\nsame\nend\n"), "  Changes: 1 ",
         Bytes("bin\0ary\nsame\nend\n")},
        {"no final break", bin, Bytes("bin\0ary\nsame\r\nend"), "  Changes: 1 ",
         Bytes("bin\0ary\nsame\r\nend")},
        // Both read "café␀": one as Windows-1252, one as UTF-8.
        {"the same text in another encoding", Bytes("caf\xE9\0\nx\n"),
         Bytes("caf\xC3\xA9\0\nx\n"), "  Changes: 1 ", Bytes("caf\xC3\xA9\0\nx\n")},
        {"the same bytes", bin, bin, "  Changes: 0 ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(1, WriteFile("one.bin", c.one));
        Open(2, WriteFile("two.bin", c.two));
        ASSERT_TRUE(Run(A().actCompare));
        EXPECT_EQ(Status(), c.status);
        if (c.merged.isEmpty())
            continue;
        Merge(A().actMergeFromFile1);
        int row = 0;
        while (View(2)->Lines().ColorIndex(row) == 0)
            ++row;
        DoubleClick(2, row);
        const QString path = dir.filePath("merged.bin");
        dialogs.saveAnswers.push_back(path);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_EQ(ReadBytes(path).toHex(' '), c.merged.toHex(' '));
    }

    // Text files: the lines are what is compared.
    Open(1, WriteFile("one.txt", "same\r\ntext\n"));
    Open(2, WriteFile("two.txt", "same\ntext\r\n"));
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(Status(), "  Changes: 0 ");
}
