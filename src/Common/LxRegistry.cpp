#include "LxRegistry.h"

#include "LxMemoryRegistry.h"
#include "LxSqliteRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace {

// The longest start-up waits for the store's lock (a tenth of the busy timeout of writes).
constexpr int kStartupBusyTimeoutMs = 500;

std::shared_ptr<ILxRegistryBackend> gRegistry;
TLxSettingsOpenResult gOpenResult;

TLxSettingsOpenResult inMemory(const QString &filePath, const QString &notice)
{
    TLxSettingsOpenResult r;
    r.Backend = std::make_shared<TLxMemoryRegistry>();
    r.Status = TLxSettingsOpenResult::TStatus::InMemory;
    r.FilePath = filePath;
    r.Notice = notice;
    return r;
}

// A free name beside the file: settings.db.corrupt-20240131-235959 (then -2, -3 ...).
QString asideName(const QString &filePath)
{
    const QString base = filePath + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

// Moves the database and its WAL companions aside; a stale WAL left behind would be
// replayed into the fresh database.
bool setAside(const QString &filePath, const QString &aside)
{
    QDir dir;
    if (!dir.rename(filePath, aside))
        return false;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString companion = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            dir.rename(companion, aside + QLatin1String(suffix));
    }
    return true;
}

QString notKeptNotice(const QString &why)
{
    return LxSentence(why) +
           QStringLiteral(" Settings changed now will not be kept after the program ends.");
}

// Creates folder and every missing folder above it readable by the user only: they are
// the user's configuration, which no one else needs to list.
bool makePrivateFolders(const QString &folder)
{
#ifdef Q_OS_UNIX
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath()) {
        if (QFileInfo(f).isSymLink() || f == QFileInfo(f).absolutePath())
            return false; // a dangling link in the way, or a missing root
        missing.prepend(f);
    }
    for (const QString &f : missing)
        if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(folder).isDir();
#else
    return QDir().mkpath(folder);
#endif
}

// The place the program itself chose for its settings ("settings.db" in a folder
// "Dravlin"): what stands there is the program's to move aside. A file that the user named
// may be anything of theirs.
bool isOwnPlace(const QString &filePath)
{
    const QFileInfo file(filePath);
    return file.fileName() == QLatin1String("settings.db") &&
           QFileInfo(file.absolutePath()).fileName() == QLatin1String("Dravlin");
}

// Something other than a file stands in the store's place. It is never opened (a pipe
// would keep the start waiting); in the program's own place it is moved aside, so the next
// start makes a fresh store and says nothing.
TLxSettingsOpenResult notRegular(const QString &filePath, const QString &why)
{
    if (isOwnPlace(filePath)) {
        const QString aside = asideName(filePath);
        if (setAside(filePath, aside)) {
            TLxSettingsOpenResult m = inMemory(
                filePath, notKeptNotice(LxSentence(why) + QStringLiteral(" It was moved to %1")
                                                              .arg(QDir::toNativeSeparators(aside))));
            m.MovedTo = aside;
            return m;
        }
    }
    return inMemory(filePath, notKeptNotice(why));
}

// Start-up waits for another program's lock only briefly: on a store held longer the
// program runs with its settings in memory, and says so. Later writes wait longer.
std::shared_ptr<ILxRegistryBackend> openAtStartUp(const QString &filePath)
{
    auto store = std::make_shared<TLxSqliteRegistry>(filePath, kStartupBusyTimeoutMs);
    store->probeWriteLock();
    store->setBusyTimeout(TLxSqliteRegistry::kDefaultBusyTimeoutMs);
    return store;
}

} // namespace

QString LxNormalizeKeyPath(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString LxFoldName(const QString &name)
{
    return name.toCaseFolded();
}

QString LxSentence(const QString &text)
{
    if (text.isEmpty() || text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'))
        return text;
    return text + u'.';
}

QString LxDefaultSettingsPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return config + QStringLiteral("/Dravlin/settings.db");
}

TLxSettingsOpenResult LxOpenSettingsFile(const QString &filePath)
{
    if (filePath.isEmpty())
        return inMemory(filePath, notKeptNotice(QStringLiteral(
                                      "No configuration folder was found for the settings.")));
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!makePrivateFolders(folder))
        return inMemory(filePath, notKeptNotice(QStringLiteral("The folder %1 cannot be created.")
                                                    .arg(QDir::toNativeSeparators(folder))));

    TLxSettingsOpenResult r;
    r.FilePath = filePath;
    try {
        r.Backend = openAtStartUp(filePath);
        return r;
    } catch (const ELxSettingsFileUnusable &) {
        // Set aside below.
    } catch (const ELxSettingsFileNotRegular &e) {
        return notRegular(filePath, e.message());
    } catch (const ELxRegistryError &e) {
        return inMemory(filePath, notKeptNotice(e.message()));
    }

    const QString aside = asideName(filePath);
    if (!setAside(filePath, aside))
        return inMemory(filePath,
                        notKeptNotice(QStringLiteral("The settings file %1 cannot be read.")
                                          .arg(QDir::toNativeSeparators(filePath))));
    try {
        r.Backend = openAtStartUp(filePath);
    } catch (const ELxRegistryError &e) {
        TLxSettingsOpenResult m = inMemory(filePath, notKeptNotice(e.message()));
        m.MovedTo = aside;
        return m;
    }
    r.Status = TLxSettingsOpenResult::TStatus::Recovered;
    r.MovedTo = aside;
    r.Notice = QStringLiteral("The settings file could not be read and was moved to %1. "
                              "Default settings are used.")
                   .arg(QDir::toNativeSeparators(aside));
    return r;
}

std::shared_ptr<ILxRegistryBackend> LxRegistry()
{
    if (!gRegistry) {
        gOpenResult = LxOpenSettingsFile(LxDefaultSettingsPath());
        gRegistry = gOpenResult.Backend;
    }
    return gRegistry;
}

void SetLxRegistry(std::shared_ptr<ILxRegistryBackend> backend)
{
    gRegistry = std::move(backend);
    gOpenResult = TLxSettingsOpenResult();
    gOpenResult.Backend = gRegistry;
}

const TLxSettingsOpenResult &LxRegistryOpenResult()
{
    return gOpenResult;
}
