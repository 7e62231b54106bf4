// A side's caption bar: holds the side's file name as its text and packs its four small
// buttons (paste, open, content kind, history) edge to edge at its right end. A path too
// long for it is cut in the middle of its folders; its tooltip holds the whole path.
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

    // The caption as drawn in Width pixels: whole, or cut in the middle of its folders.
    QString ShownCaption(int width) const;
    // The caption as the bar draws it now.
    QString ShownCaption() const;

    // Places the buttons for the bar's current width.
    void PackButtons();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Room for the caption and its note, left of the buttons.
    int TextWidth() const;

    QString fCaption;
    QString fFormatText;
};
