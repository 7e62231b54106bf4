#include "LxStatusBar.h"

#include "AccessiblePart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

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
    p.drawText(StatusTextRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownStatusText());
}

QRect TLxStatusBar::StatusTextRect() const
{
    return QRect(3 * LegendWidth + 2, 0, width() - 3 * LegendWidth - 2, height());
}

QString TLxStatusBar::ShownStatusText() const
{
    // Cut in the middle: a notice names a file, and both its folder and the end of its
    // name matter.
    return fontMetrics().elidedText(fStatusText, Qt::ElideMiddle, StatusTextRect().width());
}

bool TLxStatusBar::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Only a status text that does not fit has a tooltip, over its own panel.
    const auto *help = static_cast<QHelpEvent *>(event);
    const QRect panel = StatusTextRect();
    if (panel.contains(help->pos()) && ShownStatusText() != fStatusText)
        QToolTip::showText(help->globalPos(), fStatusText, this, panel);
    else
        QToolTip::hideText();
    return true;
}

void TLxStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint().x(),
                  event->position().toPoint().y());
}
