/*
 * Switching on installs a handler that counts update events and reads their names; a flag set then
 * lets switching off undo only that.
 */
#include "BenchAccessible.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Runs on across switches, so a caller subtracts two readings, as 12 - 5 gives 7 events.
long gEvents = 0;
bool gSwitchedHere = false;
qsizetype gNameChars = 0; // read so that the names are not optimised away

void Resolve(QAccessibleEvent *Event)
{
    // Counted before the lookup, so an event without an interface still counts.
    ++gEvents;
    if (const QAccessibleInterface *Iface = Event->accessibleInterface())
        gNameChars += Iface->text(QAccessible::Name).size();
}

} // namespace

QString SwitchAccessibilityOn()
{
    // Returning before the flag is set keeps SwitchAccessibilityOff from touching the bridge.
    if (QAccessible::isActive())
        return QStringLiteral("on (platform bridge)");
    QPlatformAccessibility *Platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!Platform)
        return QStringLiteral("not available on this platform");
    QAccessible::installUpdateHandler(&Resolve);
    Platform->setActive(true);
    gSwitchedHere = true;
    return QStringLiteral("on (events resolved and named in process)");
}

void SwitchAccessibilityOff()
{
    if (!gSwitchedHere)
        return;
    gSwitchedHere = false;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
}

long AccessibleEventsSeen()
{
    return gEvents;
}
