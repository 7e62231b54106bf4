// The program's two 16 x 16 picture lists, addressed by icon index from the command
// table: Images (95 pictures) and DisabledImages (greyed twins of the first 66).
#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

class TdmLxSharedImages : public QObject
{
    Q_OBJECT
public:
    static constexpr int ImageCount = 95;
    static constexpr int DisabledImageCount = 66;

    explicit TdmLxSharedImages(QObject *parent = nullptr);

    // The icon of index Index: the desktop theme's picture when it has a fitting one, else
    // a picture drawn here, so that no button is ever blank. Its disabled mode shows the
    // greyed twin for the first 66 indexes.
    QIcon Images(int Index) const;
    QPixmap DisabledImages(int Index) const;

    // Pictures of the caption-bar buttons that no command carries.
    static QIcon PasteGlyph();
    static QIcon HistoryGlyph();
    static QIcon AppIcon();
};

// The module's one instance, created after the comparison window (as the program starts).
TdmLxSharedImages &dmLxSharedImages();
