#include "LxSharedImages.h"

#include <QApplication>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {

// Freedesktop icon names for the indexes the command table uses; the others fall back to
// the drawn pictures.
const char *ThemeName(int index)
{
    switch (index) {
    case 0: return "application-exit";
    case 6: return "document-save";
    case 12: return "document-edit";
    case 29: return "preferences-desktop-font";
    case 30: return "view-split-top-bottom";
    case 34: return "go-jump";
    case 39: return "view-refresh";
    case 44: return "go-up";
    case 45: return "go-down";
    case 46: return "go-last";
    case 47: return "merge";
    case 50: return "process-stop";
    case 51: return "view-refresh";
    default: return nullptr;
    }
}

void Arrow(QPainter &p, bool down, QColor color)
{
    QPainterPath path;
    if (down) {
        path.moveTo(3, 6); path.lineTo(13, 6); path.lineTo(8, 13); path.closeSubpath();
        p.fillRect(6, 2, 4, 5, color);
    } else {
        path.moveTo(3, 10); path.lineTo(13, 10); path.lineTo(8, 3); path.closeSubpath();
        p.fillRect(6, 9, 4, 5, color);
    }
    p.fillPath(path, color);
}

void Page(QPainter &p)
{
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 13);
    p.setPen(QColor(150, 150, 150));
    for (int y = 4; y < 13; y += 2)
        p.drawLine(5, y, 10, y);
}

// A small picture per used index, in colours that keep the buttons apart at a glance.
QPixmap Drawn(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(40, 90, 190), green(30, 140, 60), red(200, 40, 40);
    switch (index) {
    case 0: // exit: a door with an arrow
        p.fillRect(2, 2, 7, 12, QColor(120, 80, 40));
        p.setPen(QPen(red, 2));
        p.drawLine(8, 8, 14, 8);
        p.drawLine(11, 5, 14, 8);
        p.drawLine(11, 11, 14, 8);
        break;
    case 6: // save: a disk
        p.fillRect(2, 2, 12, 12, blue);
        p.fillRect(4, 2, 8, 5, Qt::white);
        p.fillRect(5, 10, 6, 4, QColor(200, 200, 200));
        break;
    case 12: // edit: a pencil over a page
        Page(p);
        p.setPen(QPen(QColor(220, 150, 0), 3));
        p.drawLine(5, 13, 13, 5);
        break;
    case 29: // font: a big A, in the buttons' text colour so it shows on a dark tool bar
        p.setPen(QApplication::palette().color(QPalette::ButtonText));
        p.setFont(QFont("DejaVu Sans", 11, QFont::Bold));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "A");
        break;
    case 30: // split: two stacked panes
        p.setPen(QApplication::palette().color(QPalette::ButtonText));
        p.setBrush(QApplication::palette().color(QPalette::Base));
        p.drawRect(1, 1, 13, 6);
        p.drawRect(1, 8, 13, 6);
        break;
    case 34: // back to the editor: a bent arrow
        p.setPen(QPen(green, 2));
        p.drawLine(12, 3, 12, 10);
        p.drawLine(12, 10, 4, 10);
        p.drawLine(4, 10, 7, 7);
        p.drawLine(4, 10, 7, 13);
        break;
    case 39: // compare: two pages side by side
        p.setPen(QColor(80, 80, 80));
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 6, 11);
        p.drawRect(9, 2, 6, 11);
        p.fillRect(2, 6, 5, 2, QColor(255, 128, 128));
        p.fillRect(10, 6, 5, 2, QColor(128, 128, 255));
        break;
    case 44: Arrow(p, false, blue); break;
    case 45: Arrow(p, true, blue); break;
    case 46: // merge current: arrow into a page
        Page(p);
        p.setPen(QPen(green, 2));
        p.drawLine(1, 8, 9, 8);
        p.drawLine(6, 5, 9, 8);
        p.drawLine(6, 11, 9, 8);
        break;
    case 47: // merge file: two lines joining
        p.setPen(QPen(green, 2));
        p.drawLine(3, 2, 8, 8);
        p.drawLine(13, 2, 8, 8);
        p.drawLine(8, 8, 8, 14);
        break;
    case 50: // abort: a red stop sign
        p.setBrush(red);
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.fillRect(4, 7, 8, 3, Qt::white);
        break;
    case 51: // refresh and compare: a circular arrow
        p.setPen(QPen(green, 2));
        p.drawArc(3, 3, 10, 10, 30 * 16, 280 * 16);
        p.drawLine(12, 2, 12, 6);
        p.drawLine(12, 6, 8, 6);
        break;
    default:
        Page(p);
        break;
    }
    return pm;
}

QPixmap Greyed(const QPixmap &pm)
{
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(img);
}

} // namespace

TdmLxSharedImages::TdmLxSharedImages(QObject *parent) : QObject(parent) {}

QIcon TdmLxSharedImages::Images(int Index) const
{
    if (Index < 0 || Index >= ImageCount)
        return {};
    QPixmap normal;
    if (const char *name = ThemeName(Index); name && QIcon::hasThemeIcon(name))
        normal = QIcon::fromTheme(name).pixmap(16, 16);
    if (normal.isNull())
        normal = Drawn(Index);
    QIcon icon(normal);
    if (Index < DisabledImageCount)
        icon.addPixmap(Greyed(normal), QIcon::Disabled);
    return icon;
}

QPixmap TdmLxSharedImages::DisabledImages(int Index) const
{
    if (Index < 0 || Index >= DisabledImageCount)
        return {};
    return Images(Index).pixmap(16, 16, QIcon::Disabled);
}

QIcon TdmLxSharedImages::PasteGlyph()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 60, 20));
    p.setBrush(QColor(200, 150, 80));
    p.drawRect(2, 2, 11, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 5, 7, 8);
    p.fillRect(5, 1, 5, 3, QColor(120, 120, 120));
    return QIcon(pm);
}

QIcon TdmLxSharedImages::HistoryGlyph()
{
    QPixmap pm(8, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QPainterPath path;
    path.moveTo(0, 2);
    path.lineTo(7, 2);
    path.lineTo(3.5, 6);
    path.closeSubpath();
    p.fillPath(path, QApplication::palette().color(QPalette::ButtonText));
    return QIcon(pm);
}

QIcon TdmLxSharedImages::AppIcon()
{
    // The SVG engine reports no fixed sizes, so ask it for a picture instead; without the
    // engine the drawn picture stands in.
    QIcon icon(":/dravlin/dravlin.svg");
    if (!icon.pixmap(QSize(32, 32)).isNull())
        return icon;
    return QIcon(Drawn(39));
}

TdmLxSharedImages &dmLxSharedImages()
{
    static TdmLxSharedImages instance;
    return instance;
}
