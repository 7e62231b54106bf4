// Dravlin's entry point: the comparison window is the main window; the program ends when
// it closes. The command line can name the files of the two sides and a file for the merge.
#include "AppErrors.h"
#include "CommandLine.h"
#include "FolderHost.h"
#ifdef DRAVLIN_KEY_SCRIPT
#include "KeyScript.h"
#include "PaintProbe.h"
#endif
#include "LxPath.h"
#include "LxSharedImages.h"
#include "ThreeWayStart.h"
#include "ZurediViveForm.h"

#include <QFile>
#include <QTimer>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << LxPathFromSystem(QByteArray(argv[i]));
    const TCommandLine commandLine = ParseCommandLine(args);
    switch (commandLine.Action) {
    case TCommandLine::TAction::Help:
        std::fputs(HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::TAction::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::TAction::Usage:
        std::fputs(UsageText(commandLine.Error).toLocal8Bit().constData(), stderr);
        return 2;
    case TCommandLine::TAction::Start: break;
    }
    TThreeWayFiles threeWay;
    if (!commandLine.Base.isEmpty())
        if (const std::optional<int> status = RunThreeWayStart(commandLine, threeWay))
            return *status;

    // The files of a comparison are read from here on, on threads of their own, while Qt
    // starts and the window is made; the window's open takes the reads over.
    std::optional<TEarlyReads> early;
    if (commandLine.Base.isEmpty() && !AreFolders(commandLine.Files)) {
        QStringList paths;
        for (const QString &file : commandLine.Files.mid(0, 2))
            paths << LxAbsolutePath(file);
        early.emplace(paths);
    }

    TLxApplication app(argc, argv);
    QApplication::setApplicationName("Dravlin");
    // Lets Wayland desktops match the window to its menu entry.
    QGuiApplication::setDesktopFileName("dravlin");
    // A caller that named a merged file learns whether it was written.
    const bool merging = !commandLine.Output.isEmpty();
    int result = merging ? 1 : 0;
    RunGuarded([&] {
        TLxZurediViveForm form;
        if (early)
            form.UseEarlyReads(&*early);
        dmLxSharedImages();
        form.show();
#ifdef DRAVLIN_KEY_SCRIPT
        StartPumpKeys(&form);
#endif
        QTimer::singleShot(0, &form, [&] {
            if (!commandLine.Base.isEmpty())
                StartThreeWayInWindow(form, commandLine, threeWay);
            else if (commandLine.Output.isEmpty() && AreFolders(commandLine.Files))
                new TFolderHost(form, commandLine.Files[0], commandLine.Files[1]);
            else if (!commandLine.Files.isEmpty())
                form.StartWith(commandLine.Files, commandLine.Output);
            // What the start did not take is of no more use.
            form.UseEarlyReads(nullptr);
            early.reset();
#ifdef DRAVLIN_KEY_SCRIPT
            ArmPaintProbe(&form);
            StartKeyScript(&form);
#endif
        });
        result = app.exec();
        // A three-way merge saved with conflict markers is not resolved either.
        if (merging && result == 0 && (!form.MergeSavedThisRun() || form.SavedWithConflicts()))
            result = 1;
    });
    return result;
}
