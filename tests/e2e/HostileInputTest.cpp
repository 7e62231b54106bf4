// Input a person should never have to fear: binary and oddly encoded files, a file that
// changes between choosing it and reading it, pipes and devices, an empty file against a
// large one. Each gives the sound result or one clear message, and no text is lost.
#include "E2EFixture.h"

#include "LxCommon.h"
#include "SideFiles.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QUrl>
#include <QStringEncoder>
#include <QToolButton>
#include <iostream>

#include <sys/stat.h>

using namespace e2e;

namespace {

// Random bytes of every value but NUL, CR and LF, cut into lines by LF.
QByteArray RandomLines(quint32 seed, int lines, int width)
{
    QRandomGenerator random(seed);
    QByteArray out;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < width; ++c) {
            char b;
            do
                b = char(random.bounded(1, 256));
            while (b == '\r' || b == '\n');
            out += b;
        }
        out += '\n';
    }
    return out;
}

} // namespace

class Hostile : public E2ETest
{
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        StartWindow();
    }

    // Side 1 holds "kept" from kept.txt and a comparison result is on screen.
    void KeptAndCompared()
    {
        keptPath = work.filePath("kept/kept.txt");
        WriteBytes(keptPath, "kept\n");
        OpenWithKeys(1, keptPath);
        clipboard = "kept\nother";
        form->ClipboardHasText = true;
        ASSERT_TRUE(Run(A().actPaste2));
        ASSERT_TRUE(Run(A().actCompare));
        ASSERT_TRUE(form->FilesCompared());
        ASSERT_EQ(Rows(1), (QStringList{"kept|1|0", "|0|1"}));
    }

    QString keptPath;
};

// --- what a file holds ----------------------------------------------------------------------

struct TContentCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines; // what side 1 shows when the file loads
    QString error = {}; // else the text of the "Dravlin" box
};

TEST_F(Hostile, ContentsLoadOrSayWhyNot)
{
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    const TContentCase cases[] = {
        // A program file: a NUL is one more character, nothing behind it is lost.
        {"executable", QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00\n\xFF\xFF", 13),
         {QString::fromUtf16(u"MZ\u0090\0\u0003\0\0\0\u0004\0", 10), "\u00FF\u00FF"}},
        {"nul first", QByteArray("\x00" "abc\n", 5), {QString::fromUtf16(u"\0abc", 4)}},
        {"text then nul", QByteArray("one\r\ntwo\r\n\x00three\r\n", 17),
         {"one", "two", QString::fromUtf16(u"\0three", 6)}},
        // Not UTF-8 and no signature: Windows-1252 byte for byte, unassigned bytes included.
        {"code page", "\x80\x81\x8D\x8F\x90\x9D\xFF caf\xE9\n",
         {"\u20AC\u0081\u008D\u008F\u0090\u009D\u00FF caf\u00E9"}},
        {"utf-8 without signature", "caf\xC3\xA9\n", {"caf\u00E9"}},
        {"invalid utf-8 after signature", "\xEF\xBB\xBF" "ok\nbad \xC3\x28\n", {},
         "Cannot open file \"%1\". It is not valid UTF-8 after its UTF-8 signature."},
        {"cut utf-8 after signature", "\xEF\xBB\xBF" "ok\n\xE2\x82", {},
         "Cannot open file \"%1\". It is not valid UTF-8 after its UTF-8 signature."},
        {"utf-16 odd byte count", QByteArray("\xFF\xFE" "a\0b\0\n\0c", 9),
         {"ab", QString(QChar(0xDC63))}},
        {"utf-16 big endian", "\xFE\xFF" + QByteArray(utf16be(u"x\r\ny\u00E9")), {"x", "y\u00E9"}},
        {"signature only", "\xFF\xFE", {}},
        {"empty", "", {}},
        {"mixed line breaks", "a\r\nb\rc\nd\n\re\r\n\r\nf", {"a", "b", "c", "d", "", "e", "", "f"}},
        {"one line break", "\r\n", {""}},
    };
    for (const TContentCase &c : cases) {
        SCOPED_TRACE(c.name);
        KeptAndCompared();
        const QString path = work.filePath(QString("contents/%1.txt").arg(c.name));
        WriteBytes(path, c.bytes);
        dialogs.boxes.clear();
        OpenWithKeys(1, path);
        // The caption names the text on screen: the file, or the one kept after an error.
        EXPECT_EQ(form->FileName(1), c.error.isEmpty() ? path : keptPath);
        EXPECT_FALSE(form->FilesCompared());
        if (c.error.isEmpty()) {
            EXPECT_TRUE(dialogs.boxes.empty());
            EXPECT_EQ(form->Lines1.ToStringList(), c.lines);
            EXPECT_EQ(View(1)->Lines().Texts(), c.lines);
            EXPECT_EQ(form->InitialDir1, LxExtractFilePath(path));
        } else {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
            EXPECT_EQ(dialogs.boxes[0].text, c.error.arg(path));
            EXPECT_EQ(dialogs.boxes[0].icon, ILxDialogs::BoxIcon::Error);
            // The side keeps its text, its rows and its dialog's folder.
            EXPECT_EQ(form->Lines1.ToStringList(), QStringList{"kept"});
            EXPECT_EQ(Rows(1), (QStringList{"kept|1|0", "|0|1"}));
            EXPECT_EQ(QDir::cleanPath(form->InitialDir1), InitialDirFor(keptPath));
        }
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST_F(Hostile, RandomBinariesCompareMergeAndSaveWithoutLoss)
{
    const QByteArray one = RandomLines(7, 400, 60);
    QByteArray two = one;
    two.replace(61 * 100, 61 * 3, RandomLines(8, 3, 60)); // three lines of its own
    two += RandomLines(9, 2, 60);                           // and two more at the end
    WriteBytes(work.filePath("one.bin"), one);
    WriteBytes(work.filePath("two.bin"), two);
    OpenWithKeys(1, work.filePath("one.bin"));
    OpenWithKeys(2, work.filePath("two.bin"));
    ASSERT_EQ(form->Lines1.Count(), 400);
    ASSERT_EQ(form->Lines2.Count(), 402);
    for (const QString &line : form->Lines1.ToStringList() + form->Lines2.ToStringList())
        ASSERT_EQ(line.size(), 60); // one character per byte
    Key(Qt::Key_F9);
    EXPECT_EQ(Status(), "  Changes: 2 ");
    ASSERT_TRUE(Run(A().actMergeFromFile2));
    const QString saved = work.filePath("merged.txt");
    dialogs.saveAnswers.push_back(saved);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.boxes.empty());
    // Read as Windows-1252 byte for byte, written back the same way.
    EXPECT_EQ(ReadBytes(saved), two);
}

TEST_F(Hostile, MixedLineBreaksCompareAsTheirLinesAndSaveAsTheyWere)
{
    // The same lines ended by CR LF, CR, LF and LF CR (which adds an empty line), against
    // a clean CR LF file of those lines.
    WriteBytes(work.filePath("mixed.txt"), "one\r\ntwo\rthree\nfour\n\rfive");
    WriteBytes(work.filePath("clean.txt"), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive\r\n");
    OpenWithKeys(1, work.filePath("mixed.txt"));
    OpenWithKeys(2, work.filePath("clean.txt"));
    Key(Qt::Key_F9);
    EXPECT_EQ(Status(), "  Changes: 0 ");
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    dialogs.saveAnswers.push_back(work.filePath("saved.txt"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(work.filePath("saved.txt")), ReadBytes(work.filePath("mixed.txt")));
}

TEST_F(Hostile, EmptyFileAgainstALargeOneComparesNothing)
{
    QStringList large;
    for (int i = 0; i < 20000; ++i)
        large << QString("line %1 of a long file").arg(i);
    WriteBytes(work.filePath("empty.txt"), "");
    WriteBytes(work.filePath("large.txt"), (large.join('\n') + '\n').toUtf8());
    for (int emptySide : {1, 2}) {
        SCOPED_TRACE(emptySide);
        OpenWithKeys(emptySide, work.filePath("empty.txt"));
        OpenWithKeys(3 - emptySide, work.filePath("large.txt"));
        Key(Qt::Key_F9);
        EXPECT_FALSE(form->FilesCompared());
        EXPECT_EQ(Status(), "");
        EXPECT_FALSE(form->pnlDisplay->isVisible());
        EXPECT_EQ(View(emptySide)->Lines().Count(), 0);
        EXPECT_EQ(View(3 - emptySide)->Lines().Texts(), large);
        Idle();
        EXPECT_FALSE(form->tbMerge->isEnabled());
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

// --- the disk changes between choosing a file and reading it ---------------------------------

struct TDiskCase
{
    const char *name;
    std::function<void(const QString &path)> change; // done to the chosen file meanwhile
    const char *title;                               // "Error" or "Dravlin"
    QString text;                                    // %1 stands for the path, if there
    bool rootReads = false;                          // root reads it anyway: skip as root
};

TEST_F(Hostile, FileChangedAfterChoosingIt)
{
    const TDiskCase cases[] = {
        {"deleted", [](const QString &p) { QFile::remove(p); }, "Error", "Open File Failed."},
        {"now a folder",
         [](const QString &p) {
             QFile::remove(p);
             QDir().mkdir(p);
         },
         "Error", "Open File Failed."},
        {"now a pipe",
         [](const QString &p) {
             QFile::remove(p);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
         },
         "Dravlin", "Cannot open file \"%1\". It is a pipe, not a regular file."},
        {"now a link to /dev/zero",
         [](const QString &p) {
             QFile::remove(p);
             ASSERT_TRUE(QFile::link("/dev/zero", p));
         },
         "Dravlin", "Cannot open file \"%1\". It is a device, not a regular file."},
        {"unreadable", [](const QString &p) { ::chmod(QFile::encodeName(p).constData(), 0); },
         "Dravlin", "Cannot open file \"%1\". Permission denied.", true},
    };
    for (const TDiskCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootReads && RunningAsRoot()) {
            std::cout << "[  SKIPPED ] " << c.name << ": root reads any file\n";
            continue;
        }
        // Chosen once and compared; then the disk changes; then the recent-files menu asks
        // for it again.
        const QString path = work.filePath(QString("changing/%1.txt").arg(c.name));
        WriteBytes(path, "first\nsecond\n");
        OpenWithKeys(1, path);
        OpenWithKeys(2, path);
        Key(Qt::Key_F9);
        ASSERT_TRUE(form->FilesCompared());
        const QStringList rows = Rows(1);
        c.change(path);
        dialogs.boxes.clear();
        ChooseRecent(1, path);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, c.title);
        const QString expected = c.text.contains("%1") ? c.text.arg(path) : c.text;
        EXPECT_EQ(dialogs.boxes[0].text, expected);
        EXPECT_EQ(form->FileName(1), path);
        EXPECT_EQ(form->Lines1.ToStringList(), (QStringList{"first", "second"}));
        EXPECT_EQ(Rows(1), rows);
        // A side that cannot be found changes nothing; a reader error has ended the result.
        EXPECT_EQ(form->FilesCompared(), QString(c.title) == "Error");

        // Ctrl+F9 reports the side and compares what the sides hold.
        dialogs.boxes.clear();
        Key(Qt::Key_F9, Qt::ControlModifier);
        ASSERT_GE(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, expected);
        if (QString(c.title) == "Error") {
            EXPECT_TRUE(form->FilesCompared());
            EXPECT_EQ(Status(), "  Changes: 0 ");
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(Hostile, PipesAndDevicesChosenInTheDialog)
{
    KeptAndCompared();
    const QString fifo = work.filePath("a.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {fifo, "It is a pipe, not a regular file."},
        {"/dev/zero", "It is a device, not a regular file."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.boxes.clear();
        OpenWithKeys(1, c.path);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
        EXPECT_EQ(dialogs.boxes[0].text,
                  QString("Cannot open file \"%1\". %2").arg(c.path, c.reason));
        EXPECT_EQ(form->Lines1.ToStringList(), QStringList{"kept"});
        EXPECT_EQ(form->History1.first(), c.path);
    }

    // /dev/null, what git hands over for a missing side, is an empty text.
    dialogs.boxes.clear();
    OpenWithKeys(1, "/dev/null");
    EXPECT_EQ(dialogs.boxes.size(), 0u);
    EXPECT_TRUE(form->Lines1.IsEmpty());
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "(none)");

    // Dropped from a file manager onto side 2: the same message, and the drop is taken.
    dialogs.boxes.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fifo)});
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(2)->viewport(), &enter);
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(2)->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString("Cannot open file \"%1\". It is a pipe, not a regular file.").arg(fifo));
    // The side keeps its pasted text, and its caption no file name.
    EXPECT_EQ(form->FileName(2), "");
    EXPECT_EQ(form->Lines2.ToStringList(), (QStringList{"kept", "other"}));
}
