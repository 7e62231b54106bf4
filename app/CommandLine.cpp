/*
 * Turns the argument list into one TCommandLine and builds the texts that main() prints for help,
 * the version and usage errors. ParseCommandLine walks the arguments once from left to right, so
 * the first error, --help or --version ends the walk and what follows it is not looked at. Rules
 * that tie options to the number of files wait until the walk is done, since options and files may
 * come in any order. Qt's options are only recognised and stepped over, together with their
 * values, so that a value is not counted as a file.
 */
#include "CommandLine.h"

#include <QLatin1StringView>

namespace {

// Qt's options, as the application object and its platform plugins read them. Those that
// take a value take the next argument, or the text after "=".
const char *const csQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "display", "name", "session", "style",
    "stylesheet", "qmljsdebugger"};
const char *const csQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync",
                                 "testability"};

// The option's name without its dashes and value, when Arg is one of Qt's; else empty.
QString QtOptionName(const QString &Arg, bool &TakesValue, bool &HasInlineValue)
{
    if (!Arg.startsWith(u'-') || Arg.size() < 2)
        return QString();
    // Qt reads "--style" as "-style".
    QString name = Arg.mid(Arg.startsWith(QLatin1StringView("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    // Noted before the name is cut at "=", because the caller must not skip the next argument when
    // the value is already here.
    HasInlineValue = equals >= 0;
    if (HasInlineValue)
        name.truncate(equals);
    for (const char *option : csQtOptionsWithValue)
        if (name == QLatin1StringView(option)) {
            TakesValue = true;
            return name;
        }
    // Flags take no value, so "-sync=1" matches nothing and the caller reports it as an unknown
    // option.
    if (!HasInlineValue)
        for (const char *option : csQtFlags)
            if (name == QLatin1StringView(option)) {
                TakesValue = false;
                return name;
            }
    return QString();
}

TCommandLine Usage(const QString &Error)
{
    // Starts from a fresh result, so files and options read before the error do not reach the
    // caller.
    TCommandLine result;
    result.Action = TCommandLine::TAction::Usage;
    result.Error = Error;
    return result;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList &Args)
{
    TCommandLine result;
    bool outputGiven = false;
    bool onlyFiles = false; // after "--" every argument is a file
    for (qsizetype i = 1; i < Args.size(); ++i) {
        const QString &arg = Args[i];
        const bool option = !onlyFiles && arg.startsWith(u'-') && arg != QLatin1StringView("-");
        if (!option) {
            // A fourth file is too many in every form. A third one beside --base is judged after
            // the loop, as --base may still follow.
            if (result.Files.size() == 3)
                return Usage(QStringLiteral("too many files: %1").arg(arg));
            result.Files << arg;
            continue;
        }
        if (arg == QLatin1StringView("--")) {
            onlyFiles = true;
        } else if (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h")) {
            result.Action = TCommandLine::TAction::Help;
            return result;
        } else if (arg == QLatin1StringView("--version")) {
            result.Action = TCommandLine::TAction::Version;
            return result;
        } else if (arg == QLatin1StringView("--output") || arg == QLatin1StringView("-o")) {
            // The next argument is taken as it stands, even with a leading dash: "-o --auto" names
            // a file "--auto". An empty name is refused, because an empty Output tells main() that
            // no merged file was asked for.
            if (i + 1 >= Args.size() || Args[i + 1].isEmpty())
                return Usage(QStringLiteral("option %1 needs a file name").arg(arg));
            result.Output = Args[++i];
            outputGiven = true;
        } else if (arg == QLatin1StringView("--base")) {
            if (i + 1 >= Args.size() || Args[i + 1].isEmpty())
                return Usage(QStringLiteral("option --base needs a file name"));
            result.Base = Args[++i];
        } else if (arg == QLatin1StringView("--auto")) {
            result.Auto = true;
        } else if (arg.startsWith(QLatin1StringView("--output="))) {
            // 9 is the length of "--output=".
            result.Output = arg.mid(9);
            if (result.Output.isEmpty())
                return Usage(QStringLiteral("option --output needs a file name"));
            outputGiven = true;
        } else {
            bool takesValue = false, inlineValue = false;
            if (QtOptionName(arg, takesValue, inlineValue).isEmpty())
                return Usage(QStringLiteral("unknown option %1").arg(arg));
            // In "-style fusion a b" the index moves past "fusion", which leaves a and b as the
            // files; "-style=fusion" uses up no further argument.
            if (takesValue && !inlineValue) {
                if (i + 1 >= Args.size())
                    return Usage(QStringLiteral("option %1 needs a value").arg(arg));
                ++i;
            }
        }
    }
    // Three files are BASE LOCAL REMOTE, as mergetools take them.
    if (result.Files.size() == 3) {
        // The ancestor is already named, so in "--base B L R X" the third file, X, is the surplus
        // one.
        if (!result.Base.isEmpty())
            return Usage(QStringLiteral("too many files: %1").arg(result.Files[2]));
        // Leaves LOCAL and REMOTE as the two files, the same state that --base produces, so the
        // checks below serve both forms.
        result.Base = result.Files.takeFirst();
    }
    if (!result.Base.isEmpty() && result.Files.size() != 2)
        return Usage(QStringLiteral("a three-way merge needs LOCAL and REMOTE"));
    if (outputGiven && result.Files.size() != 2)
        return Usage(QStringLiteral("option --output needs two files to merge"));
    // The number of files needs no test here: with a base set, the check on Base above has already
    // made sure of two.
    if (result.Auto && (result.Base.isEmpty() || !outputGiven))
        return Usage(QStringLiteral("option --auto needs BASE, LOCAL, REMOTE and --output"));
    return result;
}

QString HelpText()
{
    return QStringLiteral(
        "Usage: Dravlin [FILE1 [FILE2]] [--output MERGED]\n"
        "       Dravlin [--auto] BASE LOCAL REMOTE --output MERGED\n"
        "Compares two text files line by line and helps merge them.\n"
        "\n"
        "  FILE1               load FILE1 into side 1\n"
        "  FILE1 FILE2         load both files and compare them\n"
        "  -o, --output MERGED merge FILE1 and FILE2, starting from FILE1; Ctrl+S writes\n"
        "                      MERGED. Exit status 0 when it was saved, 1 when not.\n"
        "  BASE LOCAL REMOTE   LOCAL and REMOTE with their common ancestor BASE\n"
        "      --base BASE     the same: Dravlin --base BASE LOCAL REMOTE\n"
        "      --auto          when LOCAL and REMOTE merge without a conflict (git's rules),\n"
        "                      write MERGED and exit 0 without a window\n"
        "  -h, --help          show this text and exit\n"
        "      --version       show the version and exit\n"
        "\n"
        "Qt's options (-platform, -style, ...) work as in every Qt program.\n");
}

QString VersionText()
{
    // Adjacent literals are joined at compile time, so DRAVLIN_VERSION has to be defined as a
    // quoted string.
    return QStringLiteral("Dravlin " DRAVLIN_VERSION "\n");
}

QString UsageText(const QString &Error)
{
    // The inserted text is not scanned again, so a "%1" in a file name within Error is printed
    // unchanged.
    return QStringLiteral("Dravlin: %1\n"
                          "Usage: Dravlin [FILE1 [FILE2]] [--output MERGED]\n"
                          "       Dravlin [--auto] BASE LOCAL REMOTE --output MERGED\n"
                          "Try 'Dravlin --help' for more.\n")
        .arg(Error);
}
