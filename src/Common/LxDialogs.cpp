#include "LxDialogs.h"

#include "LxPath.h"
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QDir>

namespace {

// Qt's dialogs keep their own state (last folder, history, side bar, custom colours) in a
// settings file of the toolkit, QtProject.conf in the user's configuration folder, where
// it would sit beside the program's store and outlive a reset of it. The program keeps
// none of that state between runs: the toolkit's user settings go to a folder of this run.
void KeepToolkitStateOutOfTheConfigFolder()
{
    static QTemporaryDir runFolder(QDir::tempPath() + QStringLiteral("/Dravlin-XXXXXX"));
    static const bool redirected = [] {
        if (!runFolder.isValid())
            return false;
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, runFolder.path());
        return true;
    }();
    Q_UNUSED(redirected);
}

// The entry of filters that the dialog reports as selected: Qt reports it whole, or as its
// caption alone when the patterns are hidden.
int FilterIndex(const QStringList &filters, const QString &selected)
{
    if (const qsizetype i = filters.indexOf(selected); i >= 0)
        return int(i);
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].left(filters[i].lastIndexOf(u'(')).simplified() == selected.simplified())
            return int(i);
    return -1;
}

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
                            const QString &filter, int &selectedFilter) override
    {
        KeepToolkitStateOutOfTheConfigFolder();
        QFileDialog dialog(parent, title, initialDir, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The captions name their patterns already.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        const QStringList filters = dialog.nameFilters();
        if (selectedFilter >= 0 && selectedFilter < filters.size())
            dialog.selectNameFilter(filters[selectedFilter]);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        if (const int chosen = FilterIndex(filters, dialog.selectedNameFilter()); chosen >= 0)
            selectedFilter = chosen;
        return LxRecoverLossyPath(dialog.selectedFiles().first());
    }

    QString getSaveFileName(QWidget *parent, const QString &title, const QString &initialPath,
                            const QString &filter) override
    {
        KeepToolkitStateOutOfTheConfigFolder();
        return LxRecoverLossyPath(QFileDialog::getSaveFileName(
            parent, title, initialPath, filter, nullptr, QFileDialog::HideNameFilterDetails));
    }

    bool confirm(QWidget *parent, const QString &title, const QString &text) override
    {
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }

    bool getFont(QWidget *parent, QFont &font) override
    {
        KeepToolkitStateOutOfTheConfigFolder();
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    }

    bool getColor(QWidget *parent, QColor &color) override
    {
        KeepToolkitStateOutOfTheConfigFolder();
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
        // Alt+S and Alt+D answer without the mouse, whatever the platform's captions.
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
        switch (box.exec()) {
        case QMessageBox::Save: return SaveAnswer::Save;
        case QMessageBox::Discard: return SaveAnswer::Discard;
        default: return SaveAnswer::Cancel;
        }
    }

    bool askAction(QWidget *parent, const QString &title, const QString &text,
                   const QString &action) override
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
        QPushButton *act = box.addButton(action, QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == act;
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
