// Text forms of the typed settings values: colours, fonts, rectangles and points. Parsers
// never fail outright: a field they cannot read keeps the value it had.
#pragma once

#include <QString>
#include <cstdint>

// 0x00BBGGRR for an RGB colour (red in the low byte); 0xFF000000 + index for a system
// colour; clNone and clDefault are markers.
using TLxColor = uint32_t;

constexpr TLxColor LxSysColor(uint32_t index) { return 0xFF000000u | index; }

constexpr TLxColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                   clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                   clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                   clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                   clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                   clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                   clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TLxColor clScrollBar = LxSysColor(0), clBackground = LxSysColor(1),
                   clActiveCaption = LxSysColor(2), clInactiveCaption = LxSysColor(3),
                   clMenu = LxSysColor(4), clWindow = LxSysColor(5),
                   clWindowFrame = LxSysColor(6), clMenuText = LxSysColor(7),
                   clWindowText = LxSysColor(8), clCaptionText = LxSysColor(9),
                   clActiveBorder = LxSysColor(10), clInactiveBorder = LxSysColor(11),
                   clAppWorkSpace = LxSysColor(12), clHighlight = LxSysColor(13),
                   clHighlightText = LxSysColor(14), clBtnFace = LxSysColor(15),
                   clBtnShadow = LxSysColor(16), clGrayText = LxSysColor(17),
                   clBtnText = LxSysColor(18), clInactiveCaptionText = LxSysColor(19),
                   clBtnHighlight = LxSysColor(20), cl3DDkShadow = LxSysColor(21),
                   cl3DLight = LxSysColor(22), clInfoText = LxSysColor(23),
                   clInfoBk = LxSysColor(24), clHotLight = LxSysColor(26),
                   clGradientActiveCaption = LxSysColor(27),
                   clGradientInactiveCaption = LxSysColor(28),
                   clMenuHighlight = LxSysColor(29), clMenuBar = LxSysColor(30);
constexpr TLxColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The identifier of a colour (the first in the table with that value).
bool ColorToIdent(TLxColor Color, QString &Ident);
// An identifier, matched without regard to case.
bool IdentToColor(const QString &Ident, TLxColor &Color);
// The identifier, else "$" and 8 upper-case hexadecimal digits.
QString ColorToString(TLxColor Color);
// An identifier, else an integer (decimal, or hexadecimal after "$" or "0x").
bool TryStringToColor(const QString &Str, TLxColor &Color);

enum TLxFontStyle : uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TLxFontStyles = uint32_t; // a set of TLxFontStyle bits
enum TLxFontPitch : int32_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

constexpr int32_t ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2,
                  OEM_CHARSET = 255;

// What a font text names. The GUI library turns it into a QFont for drawing.
struct TLxFont
{
    QString Name = QStringLiteral("Tahoma");
    int32_t Size = 8; // points
    TLxFontStyles Style = 0;
    TLxFontPitch Pitch = fpDefault;
    TLxColor Color = clWindowText;
    int32_t Charset = DEFAULT_CHARSET; // 0..255

    bool operator==(const TLxFont &) const = default;
};

// "B", "I", "U", "S" in this order for the styles set.
QString FontStylesToString(TLxFontStyles Styles);
// Bold if the text holds a "B" anywhere (either case), and so on.
TLxFontStyles StringToFontStyles(const QString &Styles);
// The GDI name of a character set, else its number.
QString CharsetToString(int32_t Charset);
bool TryStringToCharset(const QString &Str, int32_t &Charset);

// "Face,Size,Styles,Pitch,Colour,Charset", e.g. "Courier New,10,B,0,clWindowText,DEFAULT_CHARSET".
QString FontToString(const TLxFont &Font);
// Applies the fields of Str in order (separated by "," or ";"). An empty field, or a size,
// pitch or character set that cannot be read, keeps the font's own; a colour that cannot be
// read ends the parse there. Returns false when the parse ended early. BaseFont, when given,
// is copied into Font first.
bool StringToFontEx(const QString &Str, TLxFont &Font, const TLxFont *BaseFont);
bool StringToFont(const QString &Str, TLxFont &Font);

struct TLxRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TLxRect &) const = default;
};

struct TLxPoint
{
    int32_t X = 0, Y = 0;
    bool operator==(const TLxPoint &) const = default;
};

// "[Left,Top,Right,Bottom]".
QString RectToStr(const TLxRect &Rect);
// Fields that are missing or not numbers keep Def's.
TLxRect StrToRect(const QString &Str, const TLxRect &Def);
// "[X,Y]".
QString PointToStr(const TLxPoint &P);
TLxPoint StrToPoint(const QString &Str, const TLxPoint &Def);
