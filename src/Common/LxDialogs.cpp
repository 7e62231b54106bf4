#include "LxDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace {

class TQtDialogs final : public ILxDialogs
{
public:
    void messageBox(QWidget *parent, const QString &title, const QString &text,
                    BoxIcon icon) override
    {
        QMessageBox::Icon qicon = QMessageBox::Critical;
        if (icon == BoxIcon::Warning)
            qicon = QMessageBox::Warning;
        else if (icon == BoxIcon::Information)
            qicon = QMessageBox::Information;
        QMessageBox box(qicon, title, text, QMessageBox::Ok, parent);
        box.exec();
    }

    QString getOpenFileName(QWidget *parent, const QString &title, const QString &initialDir,
                            const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, initialDir, filter);
    }

    QString getSaveFileName(QWidget *parent, const QString &title, const QString &initialPath,
                            const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, initialPath, filter);
    }

    bool confirm(QWidget *parent, const QString &title, const QString &text) override
    {
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }

    bool getFont(QWidget *parent, QFont &font) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    }

    bool getColor(QWidget *parent, QColor &color) override
    {
        const QColor chosen = QColorDialog::getColor(color, parent);
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    }

    SaveAnswer askSave(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Warning, title, text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save: return SaveAnswer::Save;
        case QMessageBox::Discard: return SaveAnswer::Discard;
        default: return SaveAnswer::Cancel;
        }
    }
};

ILxDialogs *gInstalled = nullptr;

} // namespace

ILxDialogs &LxDialogs()
{
    static TQtDialogs qtDialogs;
    return gInstalled ? *gInstalled : qtDialogs;
}

void SetLxDialogs(ILxDialogs *dialogs)
{
    gInstalled = dialogs;
}
