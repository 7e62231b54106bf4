#include "ThreeWayStart.h"

#include "LxError.h"
#include "ThreeWayFiles.h"

#include <cstdio>

std::optional<int> RunThreeWayStart(const TCommandLine &CommandLine, TThreeWayFiles &Merge)
{
    const auto fail = [](const QString &Message) {
        std::fputs(QStringLiteral("Dravlin: %1\n").arg(Message).toLocal8Bit().constData(),
                   stderr);
        return 2;
    };
    TThreeWayFiles &merge = Merge;
    try {
        merge = MergeThreeFiles(CommandLine.Base, CommandLine.Files[0], CommandLine.Files[1]);
    } catch (const EBaseReadError &e) {
        return fail(e.message());
    } catch (const ELxError &e) {
        // Without --auto, LOCAL and REMOTE get the window's own error boxes.
        if (CommandLine.Auto)
            return fail(e.message());
        return std::nullopt;
    }
    if (!CommandLine.Auto || merge.Conflicts > 0)
        return std::nullopt;
    try {
        SaveThreeWayMerge(merge, CommandLine.Output);
    } catch (const ELxError &e) {
        return fail(e.message());
    }
    return 0;
}
