#include "LxRegistry.h"

#include "LxMemoryRegistry.h"
#include "LxSqliteRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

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
    return QStringLiteral("%1 Settings changed now will not be kept after the program ends.")
        .arg(why);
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
    if (!QDir().mkpath(folder))
        return inMemory(filePath, notKeptNotice(QStringLiteral("The folder %1 cannot be created.")
                                                    .arg(QDir::toNativeSeparators(folder))));

    TLxSettingsOpenResult r;
    r.FilePath = filePath;
    try {
        r.Backend = std::make_shared<TLxSqliteRegistry>(filePath);
        return r;
    } catch (const ELxSettingsFileUnusable &) {
        // Set aside below.
    } catch (const ELxRegistryError &e) {
        return inMemory(filePath, notKeptNotice(e.message()));
    }

    const QString aside = asideName(filePath);
    if (!setAside(filePath, aside))
        return inMemory(filePath,
                        notKeptNotice(QStringLiteral("The settings file %1 cannot be read.")
                                          .arg(QDir::toNativeSeparators(filePath))));
    try {
        r.Backend = std::make_shared<TLxSqliteRegistry>(filePath);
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
