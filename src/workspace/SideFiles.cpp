/*
 * Checks the disk for a file and its backup, gathers the finds as a bit set and picks from it the
 * kind to read; the history and start folder helpers work on strings alone.
 */
#include "SideFiles.h"

#include "LxCommon.h"
#include "LxPath.h"

#include <QFileInfo>

#include <sys/stat.h>

const QString SLxDiskFile = QStringLiteral("File");
const QString SLxBakFile = QStringLiteral("Bak");

QString FileKindName(TFileKind kind)
{
    return kind == fkBakFile ? SLxBakFile : SLxDiskFile;
}

QString GetBakFileName(const QString &FileName)
{
    const QString path = LxExtractFilePath(FileName);
    QString name = FileName.mid(path.size());
    // Only the name part is changed, so dots in folders survive: /a.b/c.txt gives /a.b/c.~txt.
    name.replace(QLatin1Char('.'), QLatin1String(".~"));
    return path + name;
}

static bool IsExistingFile(const QString &name)
{
    struct stat st;
    // A dangling link fails stat and counts as missing; devices and pipes pass.
    return ::stat(LxPathToSystem(name).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

TFileKinds GetFileKinds(const QString &FileName)
{
    if (FileName.isEmpty())
        return 0;
    TFileKinds kinds = 0;
    if (IsExistingFile(FileName))
        kinds |= KindBit(fkDiskFile);
    if (IsExistingFile(GetBakFileName(FileName)))
        kinds |= KindBit(fkBakFile);
    return kinds;
}

TFileKind ChooseFileKind(TFileKind current, TFileKinds kinds)
{
    if (kinds & KindBit(current))
        return current;
    // An empty set would also yield fkBakFile.
    return (kinds & KindBit(fkDiskFile)) ? fkDiskFile : fkBakFile;
}

void AddToHistory(QStringList &History, const QString &Path)
{
    // A known path keeps its old position.
    if (History.contains(Path, Qt::CaseInsensitive))
        return;
    History.insert(0, Path);
    while (History.size() > MaxHistory)
        History.removeAt(MaxHistory);
}

QString InitialDirFor(const QString &FileName)
{
    return LxExtractFileDir(FileName);
}
