#include "ThreeWayFiles.h"

#include "MergeMarkers.h"
#include "MergeRows.h"
#include "SaveFile.h"

#include <QFileInfo>

namespace {

// "No common ancestor" given on purpose.
bool NoBase(const QString &Path)
{
    return Path.isEmpty() || QFileInfo(Path).canonicalFilePath() == QLatin1StringView("/dev/null");
}

} // namespace

TThreeWayFiles MergeThreeFiles(const QString &Base, const QString &Local, const QString &Remote)
{
    TThreeWayFiles merge;
    merge.Paths = {Base, Local, Remote};
    if (!NoBase(Base)) {
        try {
            LoadFromFile(merge.Input.Lines[mtBase], Base, &merge.Formats[mtBase]);
        } catch (const ELxReadError &e) {
            throw EBaseReadError(e.message());
        }
    }
    for (int t : {mtLocal, mtRemote})
        LoadFromFile(merge.Input.Lines[t], merge.Paths[t], &merge.Formats[t]);
    merge.Regions = MergeTexts(merge.Input, TMergeStyle::Merge);
    merge.Conflicts = ConflictCount(merge.Regions);
    return merge;
}

QStringList ThreeWayMergedLines(const TThreeWayFiles &Merge)
{
    return MergedTextLines(Merge.Input, Merge.Regions, TMergeStyle::Merge, Merge.Paths);
}

void SaveThreeWayMerge(const TThreeWayFiles &Merge, const QString &FileName)
{
    SaveFileSafely(FileName, MergedFileBytes(ThreeWayMergedLines(Merge),
                                             Merge.Formats[mtLocal].FirstBreak));
}
