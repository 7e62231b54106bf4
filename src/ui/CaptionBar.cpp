#include "CaptionBar.h"

#include "LxPath.h"
#include "LxSharedImages.h"

#include <QActionEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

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
    // The buttons keep their hints, but only the tool bar shows tooltips.
    for (QWidget *w : {static_cast<QWidget *>(btnHistory), static_cast<QWidget *>(btnFileKind),
                       static_cast<QWidget *>(btnOpenFile), static_cast<QWidget *>(btnPaste)})
        w->installEventFilter(this);
    PackButtons();
}

void TCaptionBar::SetCaption(const QString &caption)
{
    fCaption = caption;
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

void TCaptionBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect().adjusted(2, 0, 0, 0);
    QRect drawn;
    // The caption holds the path as the system knows it (the side's file name is read from
    // it); bytes of it that are not UTF-8 are drawn as \xNN.
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, LxDisplayPath(fCaption), &drawn);
    if (fFormatText.isEmpty())
        return;
    // Dimmer than the name, so the name stays what the eye finds first, yet still easy to
    // read: a little over half way from the background to the text colour.
    const int gap = fontMetrics().horizontalAdvance(QStringLiteral("   "));
    const QColor text = palette().color(QPalette::WindowText);
    const QColor back = palette().color(QPalette::Window);
    p.setPen(QColor((text.red() * 6 + back.red() * 4) / 10,
                    (text.green() * 6 + back.green() * 4) / 10,
                    (text.blue() * 6 + back.blue() * 4) / 10));
    p.drawText(area.adjusted(fCaption.isEmpty() ? 0 : drawn.width() + gap, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, fFormatText);
}

void TCaptionBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    PackButtons();
}

bool TCaptionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QFrame::eventFilter(watched, event);
}
