// Saving the merged text where it cannot go: a read-only file, a folder that was removed,
// a folder in place of the file, a disk that fills up, a device that is always full, a loop
// of links. Each
// time one clear message, the old file as it was, nothing else in its folder, and the
// merge still on screen to save elsewhere.
#include "E2EFixture.h"

#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace e2e;

// Gives each test the same start: SetUp pastes two texts, compares and merges them, and keeps the
// result in merged as the reference for later checks. SaveTo then drives one save through the
// scripted dialogs and hands back the text of the error box, so a test learns from one string
// whether and why the save failed. The tests build their target under the work folder, save, then
// look at the disk and the form. Answers must be queued in dialogs before the key press that uses
// them.
class SaveFault : public E2ETest
{
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        StartWindow();
        QStringList a, b;
        // The merged text comes to over 26,000 bytes, so it cannot fit in the 1024 that the disk
        // full case allows.
        for (int i = 0; i < 400; ++i)
            a << QString("    value_%1 = compute(%1); // a line long enough to fill a disk").arg(i);
        b = a;
        b[200] = "    value_200 = 0;";
        clipboard = a.join('\n');
        form->ClipboardHasText = true;
        ASSERT_TRUE(Run(A().actPaste1));
        clipboard = b.join('\n');
        ASSERT_TRUE(Run(A().actPaste2));
        ASSERT_TRUE(Run(A().actCompare));
        ASSERT_TRUE(Run(A().actMergeFromFile2));
        merged = Merged();
        // Only the line at index 200 differs, so taking file 2's side must give exactly b. A fatal
        // failure here keeps the test body from running on a wrong reference.
        ASSERT_EQ(merged, b);
    }

    // Saves with Ctrl+S into path and returns the message shown, if any.
    QString SaveTo(const QString &path)
    {
        // Boxes left by an earlier save would otherwise be counted as this one's.
        dialogs.boxes.clear();
        dialogs.saveAnswers.push_back(path);
        Key(Qt::Key_S, Qt::ControlModifier);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method returns a string.
        EXPECT_TRUE(dialogs.saveAnswers.empty()) << "the save dialog was not shown";
        if (dialogs.boxes.empty())
            return QString();
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
        EXPECT_EQ(dialogs.boxes[0].icon, ILxDialogs::BoxIcon::Error);
        return dialogs.boxes[0].text;
    }

    QStringList merged;
};

TEST_F(SaveFault, WhereTheTextCannotGo)
{
    // Ends in CR LF, while the merged text is saved with LF.
    const QByteArray old = "the file as it was\r\n";
    const struct
    {
        const char *name;
        // Sets the place up and returns the path the user chooses.
        std::function<QString(const QString &folder)> place;
        QString message; // %1 stands for the chosen path
        bool needsUser = false; // root writes any file: skip as root
        bool needsRoot = false; // only root may create a device node
    } cases[] = {
        {"read-only file",
         [&](const QString &folder) {
             const QString p = folder + "/merged.txt";
             WriteBytes(p, old);
             // Done after the file is written, since the mode would stop that too. The folder
             // stays writable, so replacing the file by a rename would still succeed; the save has
             // to respect the file's own mode.
             QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             return p;
         },
          "Cannot write file \"%1\". Permission denied.", true},
        {"folder of that name",
         [&](const QString &folder) {
             const QString p = folder + "/merged.txt";
             QDir().mkpath(p);
             WriteBytes(p + "/inside.txt", old);
             return p;
         },
         "Cannot create file \"%1\". Filename refers to a directory."},
        {"disk full",
         [&](const QString &folder) {
             // An ordinary writable file: the fault comes from the size limit that the loop below
             // sets for the case of this name, hence "File too large" in the message.
             const QString p = folder + "/merged.txt";
             WriteBytes(p, old);
             return p;
         },
         "Cannot write file \"%1\". File too large."},
        {"pipe",
         [&](const QString &folder) {
             const QString p = folder + "/merged.fifo";
             // Nothing reads this pipe, so a plain open for writing would block the test.
             EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
             return p;
         },
         "Cannot create file \"%1\". It is not a regular file."},
        {"device that is always full",
         [&](const QString &folder) {
             const QString p = folder + "/full";
             EXPECT_EQ(::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
             return p;
         },
         "Cannot create file \"%1\". It is not a regular file.", false, true},
        {"loop of links",
         [&](const QString &folder) {
             const QString p = folder + "/merged.txt";
             // The two links point at each other, so following either one never reaches a file.
             EXPECT_TRUE(QFile::link(folder + "/other.txt", p));
             EXPECT_TRUE(QFile::link(p, folder + "/other.txt"));
             return p;
         },
         "Cannot create file \"%1\". Too many levels of symbolic links."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The two flags exclude each other: one run, as root or not, skips exactly one of the six
        // cases.
        if ((c.needsUser && RunningAsRoot()) || (c.needsRoot && !RunningAsRoot())) {
            std::cout << "[  SKIPPED ] " << c.name << "\n";
            continue;
        }
        const QString folder = work.filePath(c.name);
        QDir().mkpath(folder);
        const QString path = c.place(folder);
        // Taken once the place is set up, so a temporary file left behind by the save shows as a
        // difference.
        const QStringList before = Listing(folder);
        QString message;
        if (QString(c.name) == "disk full") {
            TFileSizeLimit limit(1024);
            message = SaveTo(path);
        } else {
            message = SaveTo(path);
        }
        EXPECT_EQ(message, c.message.arg(path));
        // False for the folder, the pipe, the device and the loop, so only the read-only and disk
        // full cases compare bytes.
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(ReadBytes(path), old);
        }
        EXPECT_EQ(Listing(folder), before);
        EXPECT_TRUE(form->IsMerging());
        EXPECT_EQ(Merged(), merged);
    }
}

TEST_F(SaveFault, FolderRemovedSinceTheLastSave)
{
    const QString folder = work.filePath("out");
    const QString path = folder + "/merged.txt";
    QDir().mkpath(folder);
    EXPECT_EQ(SaveTo(path), "");
    EXPECT_EQ(ReadBytes(path), LinesBytes(merged, "\n"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The dialog proposes the same file again; the folder is gone.
    EXPECT_EQ(SaveTo(path),
              QString("Cannot create file \"%1\". No such file or directory.").arg(path));
    // The list holds the asks of both saves; the last one belongs to the failed save.
    EXPECT_EQ(dialogs.saveAsks.back().initialPath, path);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(form->IsMerging());
}

TEST_F(SaveFault, SavingThroughALinkKeepsTheLink)
{
    const QString real = work.filePath("project/merged.txt");
    WriteBytes(real, "old\r\n");
    const QString link = work.filePath("desk/merged.txt");
    QDir().mkpath(work.filePath("desk"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(SaveTo(link), "");
    // A save that renamed a new file over the link would leave a plain file here and the old text
    // in the project folder.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), LinesBytes(merged, "\n"));
}

TEST_F(SaveFault, LinkToAFileNotThereYetAsksFirst)
{
    const QString real = work.filePath("project/merged.txt");
    QDir().mkpath(work.filePath("project"));
    const QString link = work.filePath("desk/merged.txt");
    QDir().mkpath(work.filePath("desk"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString question = QString("merged.txt already exists as a link to %1, which does not "
                                     "exist yet.\nDo you want to save the merged text as %1?")
                                 .arg(real);

    // Declining returns to the dialog, which proposes the same name again.
    dialogs.saveAnswers = {link, ""};
    dialogs.confirmAnswers = {false};
    // Pressed directly because SaveTo queues a single answer, and this save shows the dialog
    // twice.
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.confirmAsks.size(), 1u);
    EXPECT_EQ(dialogs.confirmAsks[0].text, question);
    ASSERT_EQ(dialogs.saveAsks.size(), 2u);
    EXPECT_EQ(dialogs.saveAsks[1].initialPath, link);
    EXPECT_FALSE(QFileInfo::exists(real));

    EXPECT_TRUE(dialogs.boxes.empty());

    dialogs.confirmAnswers = {true};
    EXPECT_EQ(SaveTo(link), "");
    EXPECT_EQ(ReadBytes(real), LinesBytes(merged, "\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(form->IsMerging());
}
