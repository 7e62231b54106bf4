#include "ThreeWayFiles.h"

#include "DiffLines.h"
#include "LxAssert.h"
#include "MergeMarkers.h"
#include "MergeRows.h"
#include "SaveFile.h"

#include <QFileInfo>

#include <exception>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// The merged text as rows that view the lines of LOCAL and REMOTE (the save path knows a
// line of the start file by its very characters), numbered by their line in their text.
TDiffLines MergedRows(const TThreeWayFiles &Merge)
{
    TDiffLines rows;
    for (const TMergeRegion &r : Merge.Regions) {
        LX_ASSERT(r.Kind != TMergeRegionKind::Conflict);
        const int t = r.Kind == TMergeRegionKind::Remote ? mtRemote : mtLocal;
        for (int i = r.Start[t]; i < r.Start[t] + r.Count[t]; ++i)
            rows.AddLineInfo(Merge.Input.Lines[t], i, quint32(i + 1), 0);
    }
    return rows;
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
    // The fingerprints served the merge alone (4 bytes a line of each text).
    for (auto &prints : Merge.Input.Prints)
        prints.reset();
#ifdef __GLIBC__
    // The merge's scratch (line classes, both scripts: some 45 MB for three texts of a
    // million lines) lies freed in the heaps of the threads that made it, where the C
    // library keeps it for reuse; handed back, so that the window's rows, laid out next,
    // come on top of the texts alone.
    malloc_trim(0);
#endif
    Merge.Conflicts = ConflictCount(Merge.Regions);
    Merge.Merged = true;
}

void SaveThreeWayMerge(const TThreeWayFiles &Merge, const QString &FileName)
{
    // LOCAL is the file the merge starts from, as the window's merge of the same files does.
    const TMergeInput &input = Merge.Input;
    const TMergeTarget target = MergeTargetFor(input.Lines[mtLocal], Merge.Formats[mtLocal],
                                               input.Lines[mtRemote], Merge.Formats[mtRemote]);
    SaveFileSafely(FileName, MergedFileBytes(MergedRows(Merge), target));
}
