#include "CaptionBar.h"

#include "Contrast.h"
#include "LxPath.h"
#include "LxSharedImages.h"

#include <QActionEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

// A button that runs a command but keeps its own face: Qt puts the command's text back on
// a button each time the command changes (its enabled state, for one).
class TOwnFaceButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void actionEvent(QActionEvent *event) override
    {
        const QString face = text();
        QToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged)
            setText(face);
    }
};

} // namespace

TCaptionBar::TCaptionBar(int side, QWidget *parent) : QFrame(parent)
{
    setObjectName(side == 1 ? "pnlCaptionLeft" : "pnlCaptionRight");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(22);
    const QString n = QString::number(side);

    btnHistory = new QToolButton(this);
    btnHistory->setObjectName("btnHistory" + n);
    btnHistory->setToolTip("Opened File History");
    btnHistory->setIcon(TdmLxSharedImages::HistoryGlyph());
    btnHistory->setIconSize(QSize(8, 8));
    btnHistory->setFixedSize(16, 20);

    btnFileKind = new QPushButton("File:", this);
    btnFileKind->setObjectName("btnFileKind" + n);
    btnFileKind->setToolTip(QString("Set File %1 Content").arg(side));
    btnFileKind->setFixedSize(44, 20);
    btnFileKind->setFocusPolicy(Qt::NoFocus);

    btnOpenFile = new TOwnFaceButton(this);
    btnOpenFile->setObjectName("btnOpenFile" + n);
    btnOpenFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnOpenFile->setFixedSize(20, 20);
    QFont bold("Arial");
    bold.setPixelSize(12);
    bold.setBold(true);
    btnOpenFile->setFont(bold);

    btnPaste = new QToolButton(this);
    btnPaste->setObjectName("btnPaste" + n);
    btnPaste->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnPaste->setFixedSize(20, 20);

    for (QWidget *w : {static_cast<QWidget *>(btnHistory), static_cast<QWidget *>(btnOpenFile),
                       static_cast<QWidget *>(btnPaste)})
        w->setFocusPolicy(Qt::NoFocus);
    PackButtons();
}

void TCaptionBar::SetCaption(const QString &caption)
{
    fCaption = caption;
    // The whole path, for when the bar has room for only part of it.
    setToolTip(LxDisplayPath(caption).trimmed());
    update();
}

void TCaptionBar::SetFormatText(const QString &text)
{
    fFormatText = text;
    update();
}

void TCaptionBar::PackButtons()
{
    const int w = width();
    btnHistory->move(w - btnHistory->width() - 1, 1);
    btnFileKind->move(btnHistory->x() - btnFileKind->width(), 1);
    btnOpenFile->move(btnFileKind->x() - btnOpenFile->width(), 1);
    btnPaste->move(btnOpenFile->x() - btnPaste->width(), 1);
}

QString TCaptionBar::ShownCaption(int width) const
{
    const QFontMetrics m = fontMetrics();
    const QString path = LxDisplayPath(fCaption);
    if (m.horizontalAdvance(path) <= width)
        return path;
    // The file name is what tells two paths apart: the folders give way first, cut in
    // their middle, and only a name too long for the bar is cut itself.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const QString folders = path.left(slash + 1);
    const int left = width - m.horizontalAdvance(name);
    if (!folders.isEmpty() && left >= m.horizontalAdvance(QStringLiteral("\u2026/")))
        return m.elidedText(folders, Qt::ElideMiddle, left) + name;
    return m.elidedText(path, Qt::ElideMiddle, std::max(width, 0));
}

QString TCaptionBar::ShownCaption() const
{
    const int gap = fontMetrics().horizontalAdvance(QStringLiteral("   "));
    const int note = fFormatText.isEmpty() ? 0 : fontMetrics().horizontalAdvance(fFormatText);
    return ShownCaption(TextWidth() - (note > 0 && !fCaption.isEmpty() ? note + gap : note));
}

int TCaptionBar::TextWidth() const
{
    return std::max(0, btnPaste->x() - contentsRect().left() - 4);
}

void TCaptionBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect().adjusted(2, 0, 0, 0);
    QRect drawn;
    // The caption holds the path as the system knows it (the side's file name is read from
    // it); bytes of it that are not UTF-8 are drawn as \xNN. The note of how the text was
    // read stays whole; the path takes what is left before the buttons.
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, ShownCaption(), &drawn);
    const int gap = fontMetrics().horizontalAdvance(QStringLiteral("   "));
    if (fFormatText.isEmpty())
        return;
    // Dimmer than the name, so the name stays what the eye finds first, yet still easy to
    // read: a little over half way from the background to the text colour, and no less
    // readable than text must be.
    const QColor text = palette().color(QPalette::WindowText);
    const QColor back = palette().color(QPalette::Window);
    p.setPen(ReadableTint(back, QColor((text.red() * 6 + back.red() * 4) / 10,
                                       (text.green() * 6 + back.green() * 4) / 10,
                                       (text.blue() * 6 + back.blue() * 4) / 10)));
    p.drawText(area.adjusted(fCaption.isEmpty() ? 0 : drawn.width() + gap, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, fFormatText);
}

void TCaptionBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    PackButtons();
}
