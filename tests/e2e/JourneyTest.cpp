// A day with Dravlin, from a first start on an empty settings store to the next start:
// open two versions of a source file, compare, switch the options, step through the
// differences with the keys and the overview strip, merge, take blocks over, edit one,
// save, close, start again and find everything as it was left, then re-compare a file that
// changed on disk meanwhile.
#include "E2EFixture.h"
#include "SourceFiles.h"

#include "LxCommon.h"
#include "PaintBox.h"
#include "SideFiles.h"

#include <QPushButton>
#include <QToolButton>
#include <QSplitter>

using namespace e2e;

namespace {

// The first changed row (colour index not 0) whose text is text, or -1.
int BlockAt(const TDiffLines &rows, const QString &text)
{
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.ColorIndex(i) != 0 && rows.Strings(i) == text)
            return i;
    return -1;
}

} // namespace

class Journey : public E2ETest
{
protected:
    QString v1Path, v2Path;

    void WriteSources()
    {
        v1Path = work.filePath("release-1.0/src/report.cpp");
        v2Path = work.filePath("trunk/src/report.cpp");
        WriteBytes(v1Path, Utf8BomLf(SourceV1()));
        WriteBytes(v2Path, Utf16LeBomCrLf(SourceV2()));
    }
};

TEST_F(Journey, ADayFromFirstStartToTheNext)
{
    using E = TSourceEdits;
    WriteSources();
    ASSERT_FALSE(QFileInfo::exists(SettingsPath()));

    // --- first start: nothing stored yet -------------------------------------------------
    StartWindow();
    EXPECT_TRUE(QFileInfo::exists(SettingsPath()));
    EXPECT_EQ(QFileInfo(SettingsPath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(form->History1.isEmpty());
    EXPECT_FALSE(A().actIgnoreCase->isChecked());
    const QFont startFont = View(1)->font();

    // --- open both versions with the keys and compare with F9 ----------------------------
    View(1)->setFocus();
    OpenWithKeys(1, v1Path);
    OpenWithKeys(2, v2Path);
    EXPECT_EQ(form->FileName(1), v1Path);
    EXPECT_EQ(form->FileName(2), v2Path);
    EXPECT_EQ(form->Lines1.ToStringList(), SourceV1());
    EXPECT_EQ(form->Lines2.ToStringList(), SourceV2());
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "File:");
    Key(Qt::Key_F9);
    ASSERT_TRUE(form->FilesCompared());
    EXPECT_EQ(Status(), "  Changes: 6 ");
    EXPECT_TRUE(form->pnlDisplay->isVisible());
    const int e2Row = BlockAt(View(1)->Lines(), E::E2Old);
    ASSERT_GE(e2Row, 0);
    EXPECT_EQ(View(2)->Lines().Strings(e2Row), E::E2New);

    // --- ignore case, then blank space: both compare again at once ------------------------
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Status(), "  Changes: 5   (Case Ignored)");
    // The row is unchanged now, and each side still shows its own spelling.
    const int e2Plain = View(1)->Lines().Texts().indexOf(E::E2Old);
    ASSERT_GE(e2Plain, 0);
    EXPECT_EQ(View(1)->Lines().ColorIndex(e2Plain), 0);
    EXPECT_EQ(View(2)->Lines().Strings(e2Plain), E::E2New);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Status(), "  Changes: 4   (Case Ignored, Blanks Ignored)");
    const QStringList fullRows1 = Rows(1), fullRows2 = Rows(2);

    // --- only the differences, and back ----------------------------------------------------
    Key(Qt::Key_D, Qt::ControlModifier);
    QStringList changedRows;
    for (const QString &row : fullRows1)
        if (!row.endsWith("|0"))
            changedRows << row;
    EXPECT_EQ(Rows(1), changedRows);
    EXPECT_EQ(Rows(1).size(), 1 + 6 + 2 + 2);
    EXPECT_EQ(Status(), "  Changes: 4   (Case Ignored, Blanks Ignored)");
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Rows(1), fullRows1);
    EXPECT_EQ(Rows(2), fullRows2);

    // --- step through the differences with Ctrl+Down and Ctrl+Up -------------------------
    const QList<int> blocks = BlockStarts(1);
    ASSERT_EQ(blocks.size(), 4);
    const int lastTop = View(1)->Lines().Count() - View(1)->VisibleLines();
    View(1)->setFocus();
    for (int k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(k);
        Key(Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(View(1)->TopVisibleLine(), std::min(blocks[k] - csDiffTopLines, lastTop));
        EXPECT_EQ(View(2)->TopVisibleLine(), View(1)->TopVisibleLine());
    }
    View(1)->SetTopVisibleLine(blocks[2] - csDiffTopLines);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(View(1)->TopVisibleLine(), blocks[1] - csDiffTopLines);
    EXPECT_TRUE(View(1)->hasFocus());

    // --- the overview strip: a press on the added block's mark brings it into sight -------
    const QImage strip = form->pbFile->grab().toImage();
    const QColor added = View(1)->GetColor(1);
    int markY = -1;
    for (int y = 0; y < strip.height() && markY < 0; ++y)
        if (strip.pixelColor(strip.width() / 2, y) == added)
            markY = y;
    ASSERT_GE(markY, 0) << "no added block on the strip";
    QTest::mousePress(form->pbFile, Qt::LeftButton, {}, QPoint(strip.width() / 2, markY));
    const int addedRow = blocks[1];
    ASSERT_EQ(View(1)->Lines().ColorIndex(addedRow), 1);
    EXPECT_LE(View(1)->TopVisibleLine(), addedRow);
    EXPECT_LT(addedRow, View(1)->TopVisibleLine() + View(1)->VisibleLines());
    EXPECT_EQ(View(2)->TopVisibleLine(), View(1)->TopVisibleLine());
    QTest::mousePress(form->pbFile, Qt::LeftButton, {}, QPoint(2, form->pbFile->height() - 1));
    EXPECT_EQ(View(1)->TopVisibleLine(), lastTop);

    // --- merge from the left, take two blocks from the right, edit a third ----------------
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    ASSERT_TRUE(form->IsMerging());
    EXPECT_EQ(Merged(), SourceV1());
    const int e1Row = BlockAt(View(1)->Lines(), E::E1Old);
    ASSERT_EQ(e1Row, blocks[0]);
    View(2)->setFocus();
    Click(2, e1Row);
    Key(Qt::Key_M, Qt::ControlModifier); // the modified value from the right
    EXPECT_EQ(View(3)->Lines().Strings(e1Row), E::E1New);
    Key(Qt::Key_Down, Qt::ControlModifier); // the focus block moves on to the added function
    EXPECT_EQ(View(2)->FocusStart(), addedRow);
    EXPECT_EQ(View(2)->FocusLength(), E::E4Added.size());
    DoubleClick(2, addedRow + 1);
    const int e6Row = BlockAt(View(1)->Lines(), E::E6Old[0]);
    ASSERT_EQ(e6Row, blocks[3]);
    AnswerEditor([](TLxDiffEditorForm &d) {
        d.Memo->selectAll();
        QTest::keyClicks(d.Memo, "    for (auto v : values) {");
        QTest::keyClick(d.Memo, Qt::Key_Return);
        QTest::keyClicks(d.Memo, "        total += v * 19; // reviewed");
    });
    DoubleClick(3, e6Row);
    EXPECT_EQ(editorText, E::E6Old.join('\n'));

    QStringList expected = SourceV1();
    expected[expected.indexOf(E::E1Old)] = E::E1New;
    const int helperAt = expected.indexOf(E::E4After) + 2;
    for (int i = 0; i < E::E4Added.size(); ++i)
        expected.insert(helperAt + i, E::E4Added[i]);
    const int e6At = expected.indexOf(E::E6Anchor) + 1;
    expected[e6At] = "    for (auto v : values) {";
    expected[e6At + 1] = "        total += v * 19; // reviewed";
    EXPECT_EQ(Merged(), expected);

    // --- save with Ctrl+S and read the bytes back ------------------------------------------
    const QString merged = work.filePath("trunk/src/report.merged.cpp");
    dialogs.saveAnswers.push_back(merged);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.saveAsks.size(), 1u);
    EXPECT_EQ(dialogs.saveAsks[0].initialPath, LxExtractFilePath(v1Path));
    EXPECT_TRUE(dialogs.boxes.empty());
    const QByteArray bytes = ReadBytes(merged);
    // Side 1's file has LF breaks and a signature; the merge keeps both.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + LinesBytes(expected, "\n"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF// Weighted sums for the report generator.\n// Gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_TRUE(form->IsMerging());

    // --- a colour from the legend, a font, the split; close with Ctrl+F4 ------------------
    const QColor modified(200, 120, 20);
    dialogs.colorAnswers.push_back(modified);
    QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {},
                      QPoint(TLxStatusBar::LegendWidth * 3 / 2, form->StatusBar1->height() / 2));
    ASSERT_EQ(dialogs.colorAsks.size(), 1u);
    QFont mono("DejaVu Sans Mono");
    mono.setPointSize(startFont.pointSize() + 3);
    dialogs.fontAnswers.push_back(mono);
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(dialogs.fontAsks.size(), 1u);
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    Key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.boxes.empty());
    EndProgram();

    // --- the next start, reading the file from disk ----------------------------------------
    StartWindow();
    EXPECT_EQ(Status(), "");
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(View(v)->GetColor(2), modified);
        EXPECT_EQ(View(v)->font().family(), "DejaVu Sans Mono");
        EXPECT_EQ(View(v)->font().pointSize(), mono.pointSize());
    }
    EXPECT_TRUE(A().actIgnoreCase->isChecked());
    EXPECT_TRUE(A().actIgnoreBlanks->isChecked());
    EXPECT_FALSE(A().actShowDiffOnly->isChecked());
    EXPECT_TRUE(A().actSplitHorizontally->isChecked());
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    EXPECT_EQ(form->History1, QStringList{v1Path});
    EXPECT_EQ(form->History2, QStringList{v2Path});
    EXPECT_FALSE(form->IsMerging());
    EXPECT_EQ(form->FileName(1), "");

    // The open dialogs start in the folders of the day before.
    View(1)->setFocus();
    Key(Qt::Key_1, Qt::ControlModifier);
    Key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(dialogs.openAsks.size(), 4u);
    EXPECT_EQ(QDir::cleanPath(dialogs.openAsks[2].initialPath), InitialDirFor(v1Path));
    EXPECT_EQ(QDir::cleanPath(dialogs.openAsks[3].initialPath), InitialDirFor(v2Path));

    // --- the recent files bring both sides back; Ctrl+F9 reads a change made meanwhile -----
    ChooseRecent(1, v1Path);
    ChooseRecent(2, v2Path);
    Key(Qt::Key_F9);
    EXPECT_EQ(Status(), "  Changes: 4   (Case Ignored, Blanks Ignored)");
    QStringList v2 = SourceV2();
    v2[v2.indexOf(E::E1New)] = E::E1Old; // someone took the value back
    v2 << "// end of file";
    WriteBytes(v2Path, Utf16LeBomCrLf(v2));
    Key(Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(form->Lines2.ToStringList(), v2);
    EXPECT_EQ(Status(), "  Changes: 4   (Case Ignored, Blanks Ignored)");
    EXPECT_EQ(BlockAt(View(1)->Lines(), E::E1Old), -1);
    EXPECT_EQ(View(2)->Lines().Strings(View(2)->Lines().Count() - 1), "// end of file");
    EXPECT_EQ(form->History2, QStringList{v2Path}); // reloading does not touch the lists
    EXPECT_TRUE(dialogs.boxes.empty());
    EndProgram();
}

// Another day: many files through side 1, a file lost but for its backup, the clipboard
// on side 2, a merge from the right, and two saves to the same name.
TEST_F(Journey, ManyFilesABackupAndTheClipboard)
{
    StartWindow();
    View(1)->setFocus();
    QStringList opened;
    for (int i = 1; i <= 9; ++i) {
        const QString path = work.filePath(QString("notes/day%1.txt").arg(i));
        WriteBytes(path, QString("notes of day %1\r\nsame\r\n").arg(i).toUtf8());
        OpenWithKeys(1, path);
        opened.prepend(path);
    }
    // Eight kept, the newest first; the first day's file fell off the end.
    EXPECT_EQ(form->History1, opened.mid(0, 8));
    ChooseRecent(1, opened[2]);
    EXPECT_EQ(form->Lines1.ToStringList(), (QStringList{"notes of day 7", "same"}));
    EXPECT_EQ(form->History1, opened.mid(0, 8));

    // The file is gone but its backup is there: the refresh entry reads the backup.
    WriteBytes(work.filePath("notes/day7.~txt"), "notes of day 7, older\nsame\n");
    QFile::remove(opened[2]);
    ChooseRecent(1, "&Refresh Current File");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(form->Lines1.ToStringList(), (QStringList{"notes of day 7, older", "same"}));
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "Bak");

    // Side 2 from the clipboard; compare; pasting again keeps the result on screen.
    clipboard = "notes of day 7\r\nsame\r\nand a new line";
    form->ClipboardHasText = true; // what the clipboard's change signal does
    Idle();
    form->pnlCaptionRight->btnPaste->click();
    Key(Qt::Key_F9);
    EXPECT_EQ(Status(), "  Changes: 2 ");
    clipboard = "notes of day 7\nsame\nand a newer line";
    form->pnlCaptionRight->btnPaste->click();
    EXPECT_TRUE(form->FilesCompared());
    Key(Qt::Key_F9);
    EXPECT_EQ(Rows(2), (QStringList{"notes of day 7|1|2", "same|2|0", "and a newer line|3|1"}));

    // From the right, but the first line as the backup has it.
    ASSERT_TRUE(Run(A().actMergeFromFile2));
    View(1)->setFocus();
    DoubleClick(1, 0);
    EXPECT_EQ(Merged(), (QStringList{"notes of day 7, older", "same", "and a newer line"}));
    const QString out = work.filePath("notes/merged.txt");
    dialogs.saveAnswers.push_back(out);
    Key(Qt::Key_S, Qt::ControlModifier);
    // Side 2 was pasted: LF.
    EXPECT_EQ(ReadBytes(out), "notes of day 7, older\nsame\nand a newer line\n");
    // Taken back, saved again under the name the dialog proposes.
    View(2)->setFocus();
    DoubleClick(2, 0);
    dialogs.saveAnswers.push_back(out);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.saveAsks.size(), 2u);
    EXPECT_EQ(dialogs.saveAsks[1].initialPath, out);
    EXPECT_EQ(ReadBytes(out), "notes of day 7\nsame\nand a newer line\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    EndProgram();

    // The next start has the same eight files in the same order; the content kind is not
    // kept, so the button starts as "File:" again.
    StartWindow();
    EXPECT_EQ(form->History1, opened.mid(0, 8));
    EXPECT_TRUE(form->History2.isEmpty());
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "File:");
    EndProgram();
}
