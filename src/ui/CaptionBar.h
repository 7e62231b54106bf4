// A side's caption bar: holds the side's file name as its text and packs its four small
// buttons (paste, open, content kind, history) edge to edge at its right end.
#pragma once

#include <QFrame>

class QToolButton;
class QPushButton;

class TCaptionBar : public QFrame
{
    Q_OBJECT
public:
    explicit TCaptionBar(int side, QWidget *parent = nullptr);

    QString Caption() const { return fCaption; }
    void SetCaption(const QString &caption);
    // How the side's text was read ("UTF-8, LF"), shown after the file name.
    QString FormatText() const { return fFormatText; }
    void SetFormatText(const QString &text);

    QToolButton *btnPaste;
    QToolButton *btnOpenFile;
    QPushButton *btnFileKind;
    QToolButton *btnHistory;

    // Places the buttons for the bar's current width.
    void PackButtons();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString fCaption;
    QString fFormatText;
};
