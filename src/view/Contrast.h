// Colours that read on any palette. Contrast is the ratio of relative luminances as the
// accessibility guidelines define it (1 to 21); text needs 4.5 against what is under it.
// Painting picks its text, marks and greys through these, so a dark desktop or a user's
// row colours never leave text unreadable, while colours that already read are kept.
#pragma once

#include <QColor>

class QPalette;

// Text against what it is painted on.
constexpr double csTextContrast = 4.5;
// A mark under text stands apart from the row it lies on when their colours are this far
// apart (CIE76 distance in L*a*b*), as a yellow highlight on white is, or their luminances
// this far, as a darker shade of the row's own colour is: enough to be seen at a glance,
// little enough that the row's text still reads on both.
constexpr double csMarkDistance = 20;
constexpr double csMarkContrast = 1.35;

double RelativeLuminance(const QColor &Color);
double ContrastRatio(const QColor &A, const QColor &B);

// Preferred when it reads on Background, else black or white, whichever reads better
// (one of them always does).
QColor ReadableOn(const QColor &Background, const QColor &Preferred);
// Wanted when it reads on Background, else Wanted moved the least way towards black or
// white that reads: a red stays a red.
QColor ReadableTint(const QColor &Background, const QColor &Wanted);
bool StandsApart(const QColor &Mark, const QColor &Row);
// A mark for under Text on a row of Background: Wanted when Text reads on it and (with
// Apart) it stands apart from the row, else Wanted moved the least way towards black or
// white that does both.
QColor DistinctShade(const QColor &Background, const QColor &Text, const QColor &Wanted,
                     bool Apart = true);

// Light text on dark panes: the desktop's dark theme.
bool IsDarkPalette(const QPalette &Palette);
// Greys that stand apart from the panes' base: the merged pane's rows, the gutter (lighter
// when its view has the focus) and the bevel between gutter and rows. The light palette
// keeps fixed greys; a dark one gets them mixed from its own colours.
QColor PaneGrey(const QPalette &Palette);
QColor GutterGrey(const QPalette &Palette, bool Focused);
struct TBevel {
    QColor Dark, Light, Mid;
};
TBevel GutterBevel(const QPalette &Palette);
// Red for an error message on the window's background.
QColor ErrorTextColor(const QPalette &Palette);
