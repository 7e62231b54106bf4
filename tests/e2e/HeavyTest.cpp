// Heavy hostile input, kept out of the default run: a file of several hundred megabytes,
// a file that is one line of 50 MB, and a settings file that another instance keeps locked
// for longer than the program waits.
#include "E2EFixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <iostream>
#include <sqlite3.h>

using namespace e2e;

namespace {

// Writes lines of about 64 bytes until the file holds bytes bytes; line changedLine (if
// not -1) reads differently. Returns the number of lines.
int WriteBigFile(const QString &path, qint64 bytes, int changedLine)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray chunk;
    int line = 0;
    qint64 written = 0;
    while (written < bytes) {
        chunk.clear();
        for (int i = 0; i < 16384 && written + chunk.size() < bytes; ++i, ++line) {
            if (line == changedLine)
                chunk += "    // this line was changed by hand\n";
            else
                chunk += QByteArray("    record_") + QByteArray::number(line) +
                         " = lookup(table, " + QByteArray::number(line % 977) + ");\n";
        }
        EXPECT_EQ(f.write(chunk), chunk.size());
        written += chunk.size();
    }
    return line;
}

QByteArray Sha1OfFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return hash.result().toHex();
}

} // namespace

class Heavy : public E2ETest
{
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        StartWindow();
        View(1)->setFocus();
    }

    void Report(const char *step)
    {
        std::cout << "  " << step << ": " << clock.restart() << " ms\n";
    }

    QElapsedTimer clock;
};

TEST_F(Heavy, FileOfSeveralHundredMegabytes)
{
    const qint64 size = 300ll * 1024 * 1024;
    const QString one = work.filePath("one.txt"), two = work.filePath("two.txt");
    clock.start();
    const int lines = WriteBigFile(one, size, -1);
    ASSERT_EQ(WriteBigFile(two, size, lines / 2), lines);
    Report("writing both files");

    OpenWithKeys(1, one);
    OpenWithKeys(2, two);
    Report("reading both files");
    ASSERT_EQ(form->Lines1.Count(), lines);
    ASSERT_EQ(form->Lines2.Count(), lines);
    Key(Qt::Key_F9);
    Report("comparing");
    EXPECT_EQ(Status(), "  Changes: 1 ");
    EXPECT_TRUE(form->pnlDisplay->isVisible());
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(View(1)->TopVisibleLine(), lines / 2 - csDiffTopLines);
    EXPECT_EQ(View(2)->Lines().Strings(lines / 2), "    // this line was changed by hand");
    form->DiffControl1->grab();
    form->DiffControl2->grab();

    // The left text saved whole: the file as it was, LF line ends kept.
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    const QString saved = work.filePath("saved.txt");
    dialogs.saveAnswers.push_back(saved);
    Key(Qt::Key_S, Qt::ControlModifier);
    Report("merging and saving");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(QFileInfo(saved).size(), QFileInfo(one).size());
    EXPECT_EQ(Sha1OfFile(saved), Sha1OfFile(one));
}

TEST_F(Heavy, OneLineOf50Megabytes)
{
    const qsizetype length = 50 * 1024 * 1024;
    QByteArray line(length, 'a');
    for (qsizetype i = 0; i < length; i += 7)
        line[i] = ' ';
    WriteBytes(work.filePath("one.txt"), line + "\n");
    line[length - 2] = 'Z';
    WriteBytes(work.filePath("two.txt"), line);
    clock.start();
    OpenWithKeys(1, work.filePath("one.txt"));
    OpenWithKeys(2, work.filePath("two.txt"));
    Report("reading");
    ASSERT_EQ(form->Lines1.Count(), 1);
    ASSERT_EQ(form->Lines2.Count(), 1);
    EXPECT_EQ(form->Lines2.Line(0).Size(), length);

    Key(Qt::Key_F9);
    EXPECT_EQ(Status(), "  Changes: 1 ");
    form->DiffControl1->grab();
    form->DiffControl2->grab();
    Report("comparing and painting");
    // A step to the right with the arrow key; the other side follows.
    View(1)->setFocus();
    QTest::keyClick(View(1), Qt::Key_Right);
    EXPECT_GT(View(1)->HorzScroll(), 0);
    EXPECT_EQ(View(2)->HorzScroll(), View(1)->HorzScroll());
    form->DiffControl2->grab();
    Report("scrolling to the right");

    ASSERT_TRUE(Run(A().actMergeFromFile2));
    const QString saved = work.filePath("saved.txt");
    dialogs.saveAnswers.push_back(saved);
    Key(Qt::Key_S, Qt::ControlModifier);
    Report("merging and saving");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ReadBytes(saved), line); // the merge starts from side 2, which has no break
}

TEST_F(Heavy, SettingsFileLockedLongerThanTheWait)
{
    EndProgram();
    StartWindow();
    Key(Qt::Key_I, Qt::ControlModifier);
    EndProgram();
    const QByteArray before = ReadBytes(SettingsPath());

    // Another instance holds the file for itself: not even reading is possible.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(SettingsPath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE reg_values SET data = data WHERE 0; COMMIT; "
                           "SELECT count(*) FROM reg_values;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    clock.start();
    StartWindow();
    Report("starting while the file is held");
    EXPECT_EQ(Status(), QString("The settings file %1 is in use by another program. Settings "
                                "changed now will not be kept after the program ends.")
                            .arg(SettingsPath()));
    EXPECT_FALSE(A().actIgnoreCase->isChecked());
    Key(Qt::Key_B, Qt::ControlModifier);
    EndProgram();
    // The close says again that the change is lost, in a box this time.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString("The settings file %1 is in use by another program. Settings changed "
                      "now will not be kept after the program ends.")
                  .arg(SettingsPath()));
    sqlite3_close(other);

    // The file was neither set aside nor changed.
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    StartWindow();
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(A().actIgnoreCase->isChecked());
    EXPECT_FALSE(A().actIgnoreBlanks->isChecked());
}
