// The settings values as the GUI draws them: colours to QColor through the palette, fonts to
// QFont. Lives apart from the core so that the core needs no display.
#pragma once

#include "LxIniStrUtils.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// An RGB colour as it is; a system colour from the palette's nearest role; clNone
// transparent; clDefault an invalid QColor (the control's own colour applies).
QColor LxColorToQColor(TLxColor Color);
QColor LxColorToQColor(TLxColor Color, const QPalette &Palette);
// 0x00BBGGRR of a colour (alpha dropped).
TLxColor LxQColorToColor(const QColor &Color);

// Sizes are clamped to 1..400 points so that a damaged setting cannot make every row huge.
QFont LxFontToQFont(const TLxFont &Font);
// Colour and character set have no QFont counterpart and are taken from the arguments.
TLxFont LxFontFromQFont(const QFont &Font, TLxColor Color = clWindowText,
                        int32_t Charset = DEFAULT_CHARSET);
// The application's default font (the stand-in for the system's default GUI font).
TLxFont LxDefaultGuiFont();
