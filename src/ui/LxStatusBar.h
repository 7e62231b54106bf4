// The status bar: three legend panels ("+", "!", "-", 18 wide, filled with the line
// colours by the owner) and the status text panel, which stretches to the right end. In a
// three-way merge the legend names who changed a block ("L", "R", "=") and a fourth panel
// ("C") holds the conflicts' colour.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class TLxStatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LegendWidth = 18;

    explicit TLxStatusBar(QWidget *parent = nullptr);

    // 0..2: the legend; 3: the status text; 4: the position; 5: the conflicts' legend
    // (empty outside a three-way merge).
    QString PanelText(int index) const;
    // The legend of a three-way merge, or the line colours' (the default).
    void SetThreeWayLegend(bool On);
    bool ThreeWayLegend() const { return fThreeWay; }
    // Legend panels from the left edge: 3, or 4 in a three-way merge.
    int LegendCount() const { return fThreeWay ? 4 : 3; }
    void SetStatusText(const QString &text);
    // The status text as drawn: cut in the middle when the panel is too narrow for it; the
    // whole text is then the panel's tooltip.
    QString ShownStatusText() const;
    // Where the caret of the view worked in stands ("Ln 48, Col 12"), in a panel at the
    // right end; the status text gives it room only while it is set.
    void SetPositionText(const QString &text);
    QString PositionText() const { return fPositionText; }
    // Where the status text and the position are drawn; the position's is empty while unset.
    QRect StatusTextRect() const;
    QRect PositionRect() const;

    // Colour of legend panel k (0..LegendCount() - 1); asked at every paint.
    std::function<QColor(int)> LegendColor;
    // Release of a mouse button at (X, Y) in the bar's coordinates.
    std::function<void(Qt::MouseButton, int, int)> OnMouseUp;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString fStatusText;
    QString fPositionText;
    bool fThreeWay = false;
};
