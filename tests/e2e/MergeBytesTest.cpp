// One three-way merge, written by every way of writing it: the program's --auto, the window
// the command line opens (the built program, saved with Ctrl+S), and a window whose base was
// chosen from the File menu. All of them write the same bytes, and those are LOCAL's file
// as it was read with the merge's changes in it.
#include "E2EFixture.h"
#include "ProgramRun.h"

using namespace e2e;

namespace
{

QByteArray Utf16LE(const QString &text, bool signature = true)
{
    QByteArray bytes = signature ? QByteArray("\xFF\xFE") : QByteArray();
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

QByteArray Signed(const char *utf8)
{
    return "\xEF\xBB\xBF" + QByteArray(utf8);
}

// The bytes of a literal that may hold NUL bytes.
template <std::size_t N> QByteArray B(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

std::string Hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

} // namespace

class MergeBytes : public E2ETest
{
protected:
    // The built program in the work folder; the keys are typed once the window is up.
    int Program(const QStringList &args, const QString &keys)
    {
        return RunProgram(work.path(), home.path(), args, {{"DRAVLIN_TEST_KEYS", keys}});
    }
    QString In(const QString &name) { return work.filePath(name); }
};

TEST_F(MergeBytes, EveryWayOfWritingAMergeWritesTheSameBytes)
{
    const struct {
        const char *name;
        QByteArray base, local, remote;
        QByteArray merged; // what git's merge is, in LOCAL's file
    } cases[] = {
        // A binary file is compared by its bytes, and a line taken over brings them.
        {"binary Windows-1252 LOCAL, UTF-8 REMOTE", B("caf\xE9\0\nb\nc\n"), B("caf\xE9\0\nb\nc\n"),
         B("caf\xC3\xA9\0\n\xC3\xA9t\xC3\xA9\nc\n"), B("caf\xE9\0\n\xC3\xA9t\xC3\xA9\nc\n")},
        {"binary LOCAL, a CR LF line from REMOTE", B("a\0\nb\nc\nd\n"), B("a\0\nB\nc\nd\n"),
         B("a\0\nb\nc\nD\r\n"), B("a\0\nB\nc\nD\r\n")},
        {"UTF-8 LOCAL, binary REMOTE", "a\nb\nc\nd\n", "a\nB\nc\nd\n", B("a\nb\nc\nd\0\n"),
         B("a\nB\nc\nd\0\n")},
        {"Windows-1252 LOCAL, UTF-8 REMOTE", "caf\xE9\nb\nc\nd\n", "caf\xE9\nB\nc\nd\n",
         "caf\xC3\xA9\nb\nc\nd \xC3\xA9\n", "caf\xE9\nB\nc\nd \xE9\n"},
        {"CR LF LOCAL, an LF line from REMOTE", "a\r\nb\r\nc\r\nd\r\n", "a\r\nB\r\nc\r\nd\r\n",
         "a\r\nb\r\nc\r\nD\n", "a\r\nB\r\nc\r\nD\r\n"},
        {"mixed breaks LOCAL", "a\r\nb\nc\rd\ne\n", "a\r\nb\nc\rd\ne\n", "a\r\nB\nc\rd\ne\n",
         "a\r\nB\r\nc\rd\ne\n"},
        {"UTF-16 LE LOCAL, UTF-8 REMOTE", "a\r\nb\r\nc\r\nd\r\n", Utf16LE("a\r\nB\r\nc\r\nd\r\n"),
         "a\r\nb\r\nc\r\n\xC3\xA9\r\n", Utf16LE("a\r\nB\r\nc\r\n\u00E9\r\n")},
        {"UTF-16 LE LOCAL without signature", "a\nb\nc\n", Utf16LE("a\nb\nc\n", false),
         "a\nb\nC\n", Utf16LE("a\nb\nC\n", false)},
        {"UTF-8 with signature LOCAL", "a\nb\nc\nd\n", Signed("a\nB\nc\nd\n"), "a\nb\nc\nD\n",
         Signed("a\nB\nc\nD\n")},
        {"UTF-8 LOCAL with a stray byte", "x\nb\nc\n", "x \xFF\nb\nc\n", "x\nb\nC\n",
         "x \xFF\nb\nC\n"},
        {"no final break in either", "a\nb\nc", "A\nb\nc", "a\nb\nC", "A\nb\nC"},
        {"REMOTE drops the final break", "a\nb\nc\n", "A\nb\nc\n", "a\nb\nC", "A\nb\nC"},
        {"LOCAL without a final break, REMOTE adds a line", "a\nb\nc\nd", "a\nb\nc\nD",
         "r\na\nb\nc\nd", "r\na\nb\nc\nD"},
    };
    const QString base = In("base"), local = In("local"), remote = In("remote");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(base, c.base);
        WriteBytes(local, c.local);
        WriteBytes(remote, c.remote);

        // No window: nothing conflicts (a window that opened all the same is closed).
        for (const char *written : {"auto", "window", "chosen"})
            QFile::remove(In(written));
        ASSERT_EQ(Program({"--auto", "base", "local", "remote", "-o", "auto"}, "Ctrl+F4"), 0);
        const QByteArray autoBytes = ReadBytes(In("auto"));
        EXPECT_EQ(Hex(autoBytes), Hex(c.merged));

        // The window the same command line opens without --auto, saved as it stands.
        ASSERT_EQ(Program({"base", "local", "remote", "-o", "window"}, "Ctrl+S Ctrl+F4"), 0);
        EXPECT_EQ(Hex(ReadBytes(In("window"))), Hex(autoBytes));

        // A window here: the two files opened and compared, the base chosen from the File
        // menu, the merge saved through the save dialog.
        StartWindow();
        View(1)->setFocus();
        OpenWithKeys(1, local);
        OpenWithKeys(2, remote);
        Key(Qt::Key_F9);
        dialogs.openAnswers.push_back(base);
        ASSERT_TRUE(Run(A().actChooseBase));
        ASSERT_TRUE(form->IsMerging());
        EXPECT_EQ(Status(), "No conflicts");
        dialogs.saveAnswers.push_back(In("chosen"));
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(dialogs.saveAnswers.empty()) << "the save dialog was not shown";
        EXPECT_EQ(Hex(ReadBytes(In("chosen"))), Hex(autoBytes));
        EXPECT_TRUE(dialogs.boxes.empty());
        EndProgram();
    }
}
