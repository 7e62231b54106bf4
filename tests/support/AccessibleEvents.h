// Switches Qt's accessibility layer on for a test, as a screen reader does when it starts
// listening, and records the events it raises. The offscreen platform has no bridge to an
// assistive technology, and QAccessible::setActive only tells observers; the platform's
// own switch (what the AT-SPI bridge flips) is private API, used here as Qt's tests do.
#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

inline void SetAccessibilityActive(bool Active)
{
    if (QPlatformAccessibility *Platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        Platform->setActive(Active);
}

struct TRecordedEvent
{
    QAccessible::Event Type;
    QPointer<QObject> Object;
    int Child;
    QString Name; // the name of the interface the event stands for, read when it was raised
};

// While alive: the layer is on and every event is recorded instead of going to a bridge.
class TAccessibleEvents
{
public:
    TAccessibleEvents()
    {
        Recorded().clear();
        QAccessible::installUpdateHandler(&Record);
        SetAccessibilityActive(true);
    }
    ~TAccessibleEvents()
    {
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(nullptr);
        Recorded().clear();
    }
    TAccessibleEvents(const TAccessibleEvents &) = delete;
    TAccessibleEvents &operator=(const TAccessibleEvents &) = delete;

    const QList<TRecordedEvent> &All() const { return Recorded(); }
    void Clear() { Recorded().clear(); }
    // The events of one type from one object, in order.
    QList<TRecordedEvent> Of(QAccessible::Event Type, const QObject *Object) const
    {
        QList<TRecordedEvent> Found;
        for (const TRecordedEvent &E : Recorded())
            if (E.Type == Type && E.Object == Object)
                Found.append(E);
        return Found;
    }

private:
    static QList<TRecordedEvent> &Recorded()
    {
        static QList<TRecordedEvent> Events;
        return Events;
    }
    static void Record(QAccessibleEvent *Event)
    {
        const QAccessibleInterface *Iface = Event->accessibleInterface();
        Recorded().append({Event->type(), Event->object(), Event->child(),
                           Iface ? Iface->text(QAccessible::Name) : QString()});
    }
};
