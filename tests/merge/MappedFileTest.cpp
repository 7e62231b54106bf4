// The harness's mapped files: the bytes are the file's, a change made while they are held
// is noticed, and a file cut short under the mapping ends the run with a message instead
// of a bus error.
#include "MappedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void Write(const QString &Path, const QByteArray &Bytes, QIODevice::OpenMode Mode)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(Mode));
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}

} // namespace

TEST(MappedFile, BytesStayTheFilesAndChangesAreNoticed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("text");
    const QByteArray bytes = QByteArray("line\n").repeated(3000);
    Write(path, bytes, QIODevice::WriteOnly);
    TMappedFile file;
    file.Open(path);
    EXPECT_EQ(file.Bytes(), bytes);
    EXPECT_FALSE(file.Changed());
    // Let go and read again: the same bytes, from the system's cache of the file.
    file.Evict();
    EXPECT_EQ(file.Bytes(), bytes);
    Write(path, "more\n", QIODevice::Append);
    EXPECT_TRUE(file.Changed());
    // Given back, it still knows the file changed.
    file.Release();
    EXPECT_TRUE(file.Bytes().isEmpty());
    EXPECT_TRUE(file.Changed());
}

// What cannot be mapped is read as the window reads it; such a copy never changes.
TEST(MappedFile, EmptyFilesAndDevNullAreRead)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty");
    Write(empty, "", QIODevice::WriteOnly);
    for (const QString &path : {empty, QStringLiteral("/dev/null")}) {
        TMappedFile file;
        file.Open(path);
        EXPECT_TRUE(file.Bytes().isEmpty());
        EXPECT_FALSE(file.Changed());
    }
}

TEST(MappedFileDeathTest, FileCutShortEndsWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("text");
    Write(path, QByteArray(64 * 1024, 'x'), QIODevice::WriteOnly);
    EXPECT_EXIT(
        {
            TMappedFile::ExitOnTruncation(255);
            TMappedFile file;
            file.Open(path);
            if (::truncate(QFile::encodeName(path).constData(), 0) != 0)
                std::_Exit(1);
            volatile char last = file.Bytes().constData()[file.Bytes().size() - 1];
            (void)last;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "a file was cut short while it was read");
}
