#include "LxPath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char16_t csEscapeBase = 0xDC00; // U+DC80..U+DCFF stand for bytes 0x80..0xFF

// Whether Path[i] stands for a byte: a low surrogate in the escape range that is not the
// second half of a pair.
bool IsEscapedByteAt(const QString &Path, qsizetype i)
{
    const char16_t c = Path.at(i).unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && Path.at(i - 1).isHighSurrogate());
}

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the bytes there are not
// one: overlong forms, encoded surrogates and code points past U+10FFFF are invalid, so
// that no two byte strings decode alike.
int ValidSequence(const unsigned char *p, qsizetype left, char32_t &cp)
{
    const unsigned char b = p[0];
    int n;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, min = 0x80, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, min = 0x800, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, min = 0x10000, cp = b & 0x07;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

QString LxPathFromSystem(const QByteArray &Native)
{
#ifdef Q_OS_WIN
    return QFile::decodeName(Native);
#else
    QString result;
    result.reserve(Native.size());
    const auto *p = reinterpret_cast<const unsigned char *>(Native.constData());
    const qsizetype size = Native.size();
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int n = ValidSequence(p + i, size - i, cp);
        if (n == 0) {
            result.append(QChar(char16_t(csEscapeBase + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            result.append(QChar(char16_t(0xD800 + (v >> 10))));
            result.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
        } else {
            result.append(QChar(char16_t(cp)));
        }
        i += n;
    }
    return result;
#endif
}

QByteArray LxPathToSystem(const QString &Path)
{
#ifdef Q_OS_WIN
    return QFile::encodeName(Path);
#else
    QByteArray result;
    result.reserve(Path.size());
    qsizetype runStart = 0;
    // Runs without escaped bytes go through Qt's encoder, escaped bytes as themselves.
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            result.append(QStringView(Path).mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < Path.size(); ++i) {
        if (IsEscapedByteAt(Path, i)) {
            flush(i);
            result.append(char(Path.at(i).unicode() - csEscapeBase));
            runStart = i + 1;
        }
    }
    flush(Path.size());
    return result;
#endif
}

QString LxDisplayPath(const QString &Path)
{
    QString result;
    for (qsizetype i = 0; i < Path.size(); ++i) {
        if (IsEscapedByteAt(Path, i))
            result += QStringLiteral("\\x") +
                      QString::number(int(Path.at(i).unicode() - csEscapeBase), 16).toUpper();
        else
            result += Path.at(i);
    }
    return result;
}

QString LxAbsolutePath(const QString &Path)
{
#ifdef Q_OS_UNIX
    if (Path.isEmpty() || Path.startsWith(u'/'))
        return QDir::cleanPath(Path);
    QByteArray cwd(4096, '\0');
    while (::getcwd(cwd.data(), size_t(cwd.size())) == nullptr) {
        if (errno != ERANGE)
            return QDir::cleanPath(QDir::currentPath() + u'/' + Path);
        cwd.resize(cwd.size() * 2);
    }
    cwd.truncate(qsizetype(qstrlen(cwd.constData())));
    return QDir::cleanPath(LxPathFromSystem(cwd) + u'/' + Path);
#else
    return QDir::cleanPath(QDir(Path).absolutePath());
#endif
}

#ifdef Q_OS_UNIX
namespace {

bool Exists(const QString &Path)
{
    struct stat st;
    return ::lstat(LxPathToSystem(Path).constData(), &st) == 0;
}

// Does Name (from the folder) read as Lossy once each run of escaped bytes is shown as
// one U+FFFD, as a lossy decoder shows it?
bool MatchesLossy(const QString &Name, const QString &Lossy)
{
    QString shown;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        if (IsEscapedByteAt(Name, i)) {
            if (!shown.endsWith(QChar::ReplacementCharacter))
                shown += QChar::ReplacementCharacter;
        } else {
            shown += Name.at(i);
        }
    }
    // Decoders differ on whether a bad run gives one U+FFFD or one per byte.
    QString lossy = Lossy;
    while (lossy.contains(QStringLiteral("\uFFFD\uFFFD")))
        lossy.replace(QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("\uFFFD"));
    return shown == lossy;
}

} // namespace
#endif

QString LxRecoverLossyPath(const QString &Path)
{
#ifdef Q_OS_UNIX
    if (!Path.contains(QChar::ReplacementCharacter) || Exists(Path) || Path == QLatin1String("/"))
        return Path;
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0)
        return Path;
    const QString folder = slash == 0 ? QStringLiteral("/") : Path.left(slash);
    const QString folderFound = LxRecoverLossyPath(folder);
    const QString name = Path.mid(slash + 1);
    const QString asGiven = (folderFound == QStringLiteral("/") ? QString() : folderFound) +
                            u'/' + name;
    DIR *dir = ::opendir(LxPathToSystem(folderFound).constData());
    if (!dir)
        return asGiven;
    QString found;
    int matches = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString candidate = LxPathFromSystem(QByteArray(entry->d_name));
        if (MatchesLossy(candidate, name)) {
            found = candidate;
            ++matches;
        }
    }
    ::closedir(dir);
    if (matches != 1) // a new name typed into a save dialog, or one that cannot be told
        return asGiven;
    return (folderFound == QStringLiteral("/") ? QString() : folderFound) + u'/' + found;
#else
    return Path;
#endif
}

QString LxPathFromFileUrl(const QByteArray &EncodedUrlPath)
{
    return LxPathFromSystem(QByteArray::fromPercentEncoding(EncodedUrlPath));
}
