#include "LxCommonGui.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

struct TRole
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The Windows system colour indexes 0..30 and the palette roles that play their part.
constexpr TRole kSystemRoles[] = {
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Window},          // 1 desktop background
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
    {QPalette::Active, QPalette::Window},          // 25 (unused index)
    {QPalette::Active, QPalette::Link},            // 26 hot light
    {QPalette::Active, QPalette::Highlight},       // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight},     // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
};

constexpr int kMaxPointSize = 400;

} // namespace

QColor LxColorToQColor(TLxColor Color)
{
    return LxColorToQColor(Color, QGuiApplication::palette());
}

QColor LxColorToQColor(TLxColor Color, const QPalette &Palette)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    if (Color == clDefault)
        return QColor();
    if ((Color & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = Color & 0x00FFFFFFu;
        if (index >= std::size(kSystemRoles))
            return QColor(Qt::black);
        return Palette.color(kSystemRoles[index].Group, kSystemRoles[index].Role);
    }
    // Anything else draws as its low three bytes, red first.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TLxColor LxQColorToColor(const QColor &Color)
{
    const QColor c = Color.toRgb();
    return static_cast<TLxColor>(c.red()) | (static_cast<TLxColor>(c.green()) << 8) |
           (static_cast<TLxColor>(c.blue()) << 16);
}

QFont LxFontToQFont(const TLxFont &Font)
{
    QFont f;
    if (!Font.Name.isEmpty())
        f.setFamilies({Font.Name});
    const int size = std::abs(Font.Size);
    if (size > 0)
        f.setPointSize(std::min(size, kMaxPointSize));
    f.setBold(Font.Style & fsBold);
    f.setItalic(Font.Style & fsItalic);
    f.setUnderline(Font.Style & fsUnderline);
    f.setStrikeOut(Font.Style & fsStrikeOut);
    if (Font.Pitch == fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace);
    } else if (Font.Pitch == fpVariable) {
        f.setFixedPitch(false);
    }
    return f;
}

TLxFont LxFontFromQFont(const QFont &Font, TLxColor Color, int32_t Charset)
{
    TLxFont f;
    f.Name = Font.family();
    if (Font.pointSize() > 0)
        f.Size = Font.pointSize();
    else if (Font.pointSizeF() > 0)
        f.Size = static_cast<int32_t>(std::lround(Font.pointSizeF()));
    else if (Font.pixelSize() > 0) // 96 logical pixels to the inch
        f.Size = static_cast<int32_t>(std::lround(Font.pixelSize() * 72.0 / 96.0));
    f.Style = 0;
    if (Font.bold())
        f.Style |= fsBold;
    if (Font.italic())
        f.Style |= fsItalic;
    if (Font.underline())
        f.Style |= fsUnderline;
    if (Font.strikeOut())
        f.Style |= fsStrikeOut;
    f.Pitch = Font.fixedPitch() ? fpFixed : fpDefault;
    f.Color = Color;
    f.Charset = Charset;
    return f;
}

TLxFont LxDefaultGuiFont()
{
    return LxFontFromQFont(QApplication::font());
}
