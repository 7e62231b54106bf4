// File names as the system gives them: bytes that are not UTF-8 survive the trip into the
// program and back, are shown readably, and are found again after a lossy toolkit.
#include "LxPath.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(LxPath, EveryNameGoesBackToTheSystemByteForByte)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char16_t *shown; // nullptr: decodes as plain UTF-8
    } cases[] = {
        {"ascii", "/tmp/a.txt", nullptr},
        {"utf-8", "/tmp/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.txt", nullptr},
        {"stray byte", "inv\xFFname.txt", u"inv\\xFFname.txt"},
        {"latin-1 name", "r\xE9sum\xE9", u"r\\xE9sum\\xE9"},
        {"cut sequence", "a\xE2\x82", u"a\\xE2\\x82"},
        {"overlong slash", "a\xC0\xAF" "b", u"a\\xC0\\xAFb"},
        {"encoded surrogate", "\xED\xB2\x80", u"\\xED\\xB2\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\\xF4\\x90\\x80\\x80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = LxPathFromSystem(c.bytes);
        EXPECT_EQ(LxPathToSystem(path), c.bytes);
        if (c.shown)
            EXPECT_EQ(LxDisplayPath(path), QString::fromUtf16(c.shown));
        else
            EXPECT_EQ(path, QString::fromUtf8(c.bytes));
    }
    // Every single byte, and every pair, as a name.
    for (int a = 1; a < 256; ++a) {
        for (int b = 0; b < 256; b += (a < 0x80 ? 255 : 1)) {
            QByteArray bytes(1, char(a));
            if (b)
                bytes.append(char(b));
            ASSERT_EQ(LxPathToSystem(LxPathFromSystem(bytes)), bytes) << a << " " << b;
        }
    }
}

#ifdef Q_OS_UNIX
TEST(LxPath, LossyNamesFromTheToolkitFindTheirFile)
{
    QTemporaryDir dir;
    const QByteArray folder = dir.path().toUtf8();
    const QByteArray raw = folder + "/inv\xFF\xFEname.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // As Qt's file dialog and QUrl::toLocalFile give it back: one U+FFFD a byte.
    const QString lossy = dir.path() + QString::fromUtf8("/inv\xEF\xBF\xBD\xEF\xBF\xBDname.txt");
    EXPECT_EQ(LxPathToSystem(LxRecoverLossyPath(lossy)), raw);
    // A new name (a save dialog) stays as typed.
    const QString fresh = dir.path() + QString::fromUtf8("/new\xEF\xBF\xBD.txt");
    EXPECT_EQ(LxRecoverLossyPath(fresh), fresh);
    // A drop's URL keeps the bytes percent-encoded.
    EXPECT_EQ(LxPathToSystem(LxPathFromFileUrl(folder + "/inv%FF%FEname.txt")), raw);
}
#endif
