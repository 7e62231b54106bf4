#include "PaintProbe.h"

#include "LxStatusBar.h"
#include "ZurediViveForm.h"

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

// The process' own peak (VmHWM): unlike getrusage's, it never holds the peak of the
// process that started this one.
long PeakKb()
{
    long kb = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kb = std::atol(line + 6);
        std::fclose(status);
    }
    return kb;
}

// Lets the window paint as it would, then prints the line once. The window paints
// everything pending (every view, the strip, the status bar) and hands the result to the
// screen while it handles one update request, so the line follows the first one handled
// after the start has been made.
class TPaintProbe : public QObject
{
public:
    explicit TPaintProbe(TLxZurediViveForm *Form) : QObject(Form), fForm(Form)
    {
        Form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != fForm || Event->type() != QEvent::UpdateRequest)
            return false;
        fForm->removeEventFilter(this);
        // QObject::event is public where the window's own override is not.
        static_cast<QObject *>(fForm)->event(Event);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("painted %lld %ld %s\n",
                    static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec, PeakKb(),
                    qPrintable(fForm->StatusBar1->PanelText(3).trimmed()));
        std::fflush(stdout);
        deleteLater();
        return true;
    }

private:
    TLxZurediViveForm *fForm;
};

} // namespace

void ArmPaintProbe(TLxZurediViveForm *Form)
{
    if (!qEnvironmentVariableIsEmpty("DRAVLIN_TEST_PAINTED"))
        new TPaintProbe(Form);
}
