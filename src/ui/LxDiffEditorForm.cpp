#include "LxDiffEditorForm.h"

#include <QTextBlock>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

TLxDiffEditorForm::TLxDiffEditorForm(QWidget *owner) : QDialog(owner)
{
    setObjectName("TLxDiffEditorForm");
    setWindowTitle("Combine Text");
    setSizeGripEnabled(true);
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(33);
    bSave = new QPushButton("&Save", Panel1);
    bSave->setObjectName("bSave");
    bSave->setGeometry(8, 6, 75, 21);
    bCancel = new QPushButton("&Cancel", Panel1);
    bCancel->setObjectName("bCancel");
    bCancel->setGeometry(90, 6, 75, 21);
    Label1 = new QLabel(
        "Hint: Ctrl+Enter Save, Esc Cancel. Auto cut lines that exceed original line count.",
        Panel1);
    Label1->setObjectName("Label1");
    // Sized to its text in the font in use, which may be wider than the one it was laid
    // out for; the dialog never gets narrower than the whole hint.
    Label1->move(176, 11);
    Label1->resize(std::max(385, Label1->sizeHint().width()),
                   std::max(13, Label1->sizeHint().height()));
    Panel1->setMinimumWidth(Label1->geometry().right() + 1 + 8);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setAccessibleName("Current text");
    Memo->setAccessibleDescription(Label1->text());
    // The height comes from the block (one or two rows make a low dialog), not from the
    // editor's own idea of its smallest size.
    Memo->setMinimumHeight(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Memo);
    resize(662, 163);

    // Enter belongs to the editor; the buttons must not turn it into OK.
    bSave->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    connect(bSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *actSave = new QAction(this);
    actSave->setObjectName("actSave");
    actSave->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return),
                           QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    actSave->setShortcutContext(Qt::WindowShortcut);
    connect(actSave, &QAction::triggered, this, &QDialog::accept);
    addAction(actSave);
    auto *actCancel = new QAction(this);
    actCancel->setObjectName("actCancel");
    actCancel->setShortcut(Qt::Key_Escape);
    connect(actCancel, &QAction::triggered, this, &QDialog::reject);
    addAction(actCancel);
    // The editor claims Ctrl+Enter for itself before any shortcut sees it.
    Memo->installEventFilter(this);
    // Typing goes into the text from the moment the dialog opens.
    Memo->setFocus();
}

bool TLxDiffEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               (key->modifiers() & Qt::ControlModifier);
        if (ctrlEnter) {
            if (event->type() == QEvent::KeyPress)
                accept();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// A paragraph separator always ends a block of the editor's document; inside a line it is
// held as a noncharacter that no one types and Qt keeps for no use of its own, and given back on the way out.
constexpr QChar csParagraphStandIn(0xFDEF);

} // namespace

void TLxDiffEditorForm::SetLines(const QStringList &Lines)
{
    Memo->setUpdatesEnabled(false);
    Memo->setPlainText(
        Lines.join(QLatin1Char('\n')).replace(QChar::ParagraphSeparator, csParagraphStandIn));
    Memo->setUpdatesEnabled(true);
    Memo->moveCursor(QTextCursor::Start);
    Memo->document()->setModified(false);
}

QStringList TLxDiffEditorForm::EditedLines() const
{
    // Each block's own text: the document's plain text would turn no-break spaces into
    // spaces and line separators into line breaks.
    QStringList lines;
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text().replace(csParagraphStandIn, QChar::ParagraphSeparator));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool TLxDiffEditorForm::Modified() const
{
    return Memo->document()->isModified();
}
