#include "LxStatusBar.h"

#include "AccessiblePart.h"
#include "Contrast.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

static const char *const LegendTexts[3] = {"+", "!", "-"};
// Changed by LOCAL, by REMOTE, alike by both; conflicts.
static const char *const ThreeWayLegendTexts[4] = {"L", "R", "=", "C"};

TLxStatusBar::TLxStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName("StatusBar1");
    setFixedHeight(19);
}

QString TLxStatusBar::PanelText(int index) const
{
    if (index >= 0 && index < 3)
        return QString::fromLatin1(fThreeWay ? ThreeWayLegendTexts[index] : LegendTexts[index]);
    // Indexes 3 and 4 belong to the status and position texts, so the fourth legend panel answers
    // to 5.
    if (index == 5)
        return fThreeWay ? QString::fromLatin1(ThreeWayLegendTexts[3]) : QString();
    return index == 3 ? fStatusText : index == 4 ? fPositionText : QString();
}

void TLxStatusBar::SetThreeWayLegend(bool On)
{
    if (On == fThreeWay)
        return;
    fThreeWay = On;
    update();
    for (int k : {0, 1, 2})
        NotifyNameChanged(this, k);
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
    const QColor text = palette().color(QPalette::WindowText);
    for (int k = 0; k < LegendCount(); ++k) {
        const QRect r(k * LegendWidth, 0, LegendWidth, height());
        // The legend's letters read on its line colours, as the rows' text does.
        const QColor back = LegendColor ? LegendColor(k) : palette().color(QPalette::Window);
        if (LegendColor)
            p.fillRect(r, back);
        p.setPen(ReadableOn(back, text));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   PanelText(k < 3 ? k : 5));
    }
    p.setPen(text);
    p.drawText(StatusTextRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownStatusText());
    if (!fPositionText.isEmpty()) {
        const QRect r = PositionRect();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, fPositionText);
    }
}

void TLxStatusBar::SetPositionText(const QString &text)
{
    if (text == fPositionText)
        return;
    fPositionText = text;
    update();
    NotifyNameChanged(this, 4);
}

QRect TLxStatusBar::PositionRect() const
{
    // An empty rectangle at the right edge lets StatusTextRect use left() whether or not a
    // position is set.
    if (fPositionText.isEmpty())
        return QRect(width(), 0, 0, height());
    // Wide enough for a seven-digit line and a long column, so that the panel keeps its
    // place while the caret moves.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("Ln 0000000, Col 00000")) + 12;
    return QRect(width() - w, 0, w, height());
}

QRect TLxStatusBar::StatusTextRect() const
{
    // Three legend panels give 3 * 18 + 2 = 56, four give 74. On a very narrow bar the width stops
    // at 0 instead of going negative.
    const int left = LegendCount() * LegendWidth + 2;
    return QRect(left, 0, std::max(0, PositionRect().left() - left), height());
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
    // The drawn text differs from the full one only when it was cut.
    if (panel.contains(help->pos()) && ShownStatusText() != fStatusText)
        QToolTip::showText(help->globalPos(), fStatusText, this, panel);
    else
        QToolTip::hideText();
    return true;
}

void TLxStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler is not called, so the release stays accepted and does not go on to the
    // parent.
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint().x(),
                  event->position().toPoint().y());
}
