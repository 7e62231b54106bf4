#include "ThreeWayStart.h"

#include "ActionList.h"
#include "BackgroundWork.h"
#include "LxError.h"
#include "MergeRows.h"
#include "ThreeWayFiles.h"
#include "ZurediViveForm.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>

namespace {

// Swallows the window's keyboard and mouse input while it lives: the window paints and can
// be closed, but no command runs on a window the three-way start is about to fill. Closing
// is the one command taken, by its keys too, as at any other moment of the start.
class TInputHold : public QObject
{
public:
    explicit TInputHold(TLxZurediViveForm &Form) : fForm(Form) { qApp->installEventFilter(this); }
    ~TInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // A key reaches the window and then its focus widget, first as a shortcut: the
            // window is closed once.
            if (CloseKey(*static_cast<QKeyEvent *>(Event)) && fForm.isVisible())
                fForm.close();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            return true;
        default:
            return QObject::eventFilter(Watched, Event);
        }
    }

private:
    bool CloseKey(const QKeyEvent &Key) const
    {
        const QKeySequence pressed(Key.keyCombination());
        const QList<QKeySequence> keys = fForm.Actions->actClose->shortcuts();
        return std::find(keys.begin(), keys.end(), pressed) != keys.end();
    }

    TLxZurediViveForm &fForm;
};

} // namespace

std::optional<int> RunThreeWayStart(const TCommandLine &CommandLine, TThreeWayFiles &Merge)
{
    const auto fail = [](const QString &Message) {
        std::fputs(QStringLiteral("Dravlin: %1\n").arg(Message).toLocal8Bit().constData(),
                   stderr);
        return 2;
    };
    try {
        ReadThreeWayBase(Merge, CommandLine.Base);
    } catch (const EBaseReadError &e) {
        return fail(e.message());
    }
    // Without --auto the window opens anyway: it merges while it is already up.
    if (!CommandLine.Auto)
        return std::nullopt;
    try {
        MergeThreeWay(Merge, CommandLine.Files[0], CommandLine.Files[1]);
    } catch (const ELxError &e) {
        return fail(e.message());
    }
    if (Merge.Conflicts > 0)
        return std::nullopt;
    try {
        SaveThreeWayMerge(Merge, CommandLine.Output);
    } catch (const ECannotEncode &) {
        // Written as UTF-8 only when the user says so, and with --auto there is nobody to
        // ask: the window opens, and saving there asks.
        return std::nullopt;
    } catch (const ELxError &e) {
        return fail(e.message());
    }
    return 0;
}

void StartThreeWayInWindow(TLxZurediViveForm &Form, const TCommandLine &CommandLine,
                           TThreeWayFiles &Merge)
{
    if (!Merge.Merged) {
        {
            const TInputHold hold(Form);
            try {
                RunOffWindowThread(
                    [&] { MergeThreeWay(Merge, CommandLine.Files[0], CommandLine.Files[1]); });
            } catch (const ELxError &) {
                // LOCAL or REMOTE cannot be read: the window's own reading says so, and there
                // is nothing to merge.
                Merge.Regions.clear();
            }
        }
        if (!Form.isVisible())
            return;
    }
    Form.StartThreeWay(Merge, CommandLine.Files, CommandLine.Output);
}
