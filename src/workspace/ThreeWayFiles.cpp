#include "ThreeWayFiles.h"

#include "MergeMarkers.h"
#include "MergeRows.h"
#include "SaveFile.h"

#include <QFileInfo>

#include <exception>
#include <thread>

namespace {

// "No common ancestor" given on purpose.
bool NoBase(const QString &Path)
{
    return Path.isEmpty() || QFileInfo(Path).canonicalFilePath() == QLatin1StringView("/dev/null");
}

// Lines, format and fingerprints of text t. A last line without a break is another line
// than the same characters with one, as git sees it.
void ReadText(TThreeWayFiles &Merge, int t)
{
    TMergeInput &input = Merge.Input;
    LoadFromFile(input.Lines[t], Merge.Paths[t], &Merge.Formats[t]);
    const TLineStore &lines = input.Lines[t];
    input.FinalBreak[t] = lines.IsEmpty() || lines.Break(lines.Count() - 1) != TLineBreak::None;
    input.Prints[t] = MergePrints(lines, input.FinalBreak[t]);
}

} // namespace

TThreeWayFiles MergeThreeFiles(const QString &Base, const QString &Local, const QString &Remote)
{
    TThreeWayFiles merge;
    ReadThreeWayBase(merge, Base);
    MergeThreeWay(merge, Local, Remote);
    return merge;
}

void ReadThreeWayBase(TThreeWayFiles &Merge, const QString &Base)
{
    Merge.Paths[mtBase] = Base;
    if (!NoBase(Base)) {
        try {
            ReadText(Merge, mtBase);
        } catch (const ELxReadError &e) {
            throw EBaseReadError(e.message());
        }
    }
    Merge.BaseRead = true;
}

void MergeThreeWay(TThreeWayFiles &Merge, const QString &Local, const QString &Remote)
{
    Merge.Paths[mtLocal] = Local;
    Merge.Paths[mtRemote] = Remote;
    {
        // The two files share nothing: REMOTE is read on a thread of its own.
        std::exception_ptr failure;
        std::jthread remote([&] {
            try {
                ReadText(Merge, mtRemote);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        ReadText(Merge, mtLocal);
        remote.join();
        if (failure)
            std::rethrow_exception(failure);
    }
    Merge.Regions = MergeTexts(Merge.Input, TMergeStyle::Merge);
    Merge.Conflicts = ConflictCount(Merge.Regions);
    Merge.Merged = true;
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
