#include "LxStatusBar.h"

#include "AccessiblePart.h"

#include <QMouseEvent>
#include <QPainter>

static const char *const LegendTexts[3] = {"+", "!", "-"};

TLxStatusBar::TLxStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName("StatusBar1");
    setFixedHeight(19);
}

QString TLxStatusBar::PanelText(int index) const
{
    if (index >= 0 && index < 3)
        return QString::fromLatin1(LegendTexts[index]);
    return index == 3 ? fStatusText : QString();
}

void TLxStatusBar::SetStatusText(const QString &text)
{
    if (text == fStatusText)
        return;
    fStatusText = text;
    update();
    NotifyNameChanged(this, 3);
}

void TLxStatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::WindowText));
    for (int k = 0; k < 3; ++k) {
        const QRect r(k * LegendWidth, 0, LegendWidth, height());
        if (LegendColor)
            p.fillRect(r, LegendColor(k));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, LegendTexts[k]);
    }
    const QRect text(3 * LegendWidth + 2, 0, width() - 3 * LegendWidth - 2, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fStatusText);
}

void TLxStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint().x(),
                  event->position().toPoint().y());
}
