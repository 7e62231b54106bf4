/*
 * Works out colours by measurement and search. Relative luminance gives the contrast ratio, and
 * L*a*b* distance catches differences of hue that luminance misses. A wanted colour that passes
 * its test is kept; otherwise it is mixed step by step towards black and white until one passes.
 * The palette functions compare Base with Text first, then return fixed greys or blends of the
 * palette's own colours. Nothing here keeps state, so calls may come in any order.
 */
#include "Contrast.h"

#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// Undoes the sRGB gamma: 0 to 255 becomes linear light from 0 to 1, as luminance weights only hold
// for linear values.
double Linear(int Channel)
{
    const double C = Channel / 255.0;
    return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}

// T runs from 0 (From) to 1 (To). Alpha is not carried over: the result is opaque.
QColor Mix(const QColor &From, const QColor &To, double T)
{
    auto Channel = [T](int A, int B) { return int(std::lround(A + (B - A) * T)); };
    return QColor(Channel(From.red(), To.red()), Channel(From.green(), To.green()),
                  Channel(From.blue(), To.blue()));
}

// The least move of Wanted towards black or white, in steps of 1/64, for which Fits holds;
// the better-reading of black and white when neither direction has one.
template <class TFits> QColor LeastMove(const QColor &Wanted, const QColor &Background, TFits Fits)
{
    // Black comes first, so it wins when both directions fit at the same step. Step 64 tries the
    // pure end colour.
    const QColor Ends[2] = {QColor(0, 0, 0), QColor(255, 255, 255)};
    for (int Step = 1; Step <= 64; ++Step)
        for (const QColor &End : Ends) {
            const QColor C = Mix(Wanted, End, Step / 64.0);
            if (Fits(C))
                return C;
        }
    return ReadableOn(Background, Wanted);
}

QColor Opaque(const QColor &C)
{
    return QColor(C.rgb());
}

// CIE L*a*b* of an sRGB colour, white point D65.
std::array<double, 3> Lab(const QColor &Color)
{
    const QColor C = Color.toRgb();
    const double R = Linear(C.red()), G = Linear(C.green()), B = Linear(C.blue());
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    // The straight piece avoids the cube root's steepness near zero; both give about 0.207 at
    // 0.008856.
    auto F = [](double T) { return T > 0.008856 ? std::cbrt(T) : 7.787 * T + 16.0 / 116; };
    return {116 * F(Y) - 16, 500 * (F(X) - F(Y)), 200 * (F(Y) - F(Z))};
}

} // namespace

double RelativeLuminance(const QColor &Color)
{
    const QColor C = Color.toRgb();
    return 0.2126 * Linear(C.red()) + 0.7152 * Linear(C.green()) + 0.0722 * Linear(C.blue());
}

double ContrastRatio(const QColor &A, const QColor &B)
{
    const double La = RelativeLuminance(A);
    const double Lb = RelativeLuminance(B);
    // The order of A and B does not matter. The 0.05 keeps black from dividing by zero: white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QColor ReadableOn(const QColor &Background, const QColor &Preferred)
{
    if (ContrastRatio(Background, Preferred) >= csTextContrast)
        return Preferred;
    const QColor Black(0, 0, 0);
    const QColor White(255, 255, 255);
    // Even at the worst background luminance, about 0.18, both ratios are near 4.58, still above
    // 4.5.
    return ContrastRatio(Background, Black) >= ContrastRatio(Background, White) ? Black : White;
}

QColor ReadableTint(const QColor &Background, const QColor &Wanted)
{
    if (ContrastRatio(Background, Wanted) >= csTextContrast)
        return Wanted;
    return LeastMove(Opaque(Wanted), Background, [&Background](const QColor &C) {
        return ContrastRatio(Background, C) >= csTextContrast;
    });
}

bool StandsApart(const QColor &Mark, const QColor &Row)
{
    const std::array<double, 3> A = Lab(Mark);
    const std::array<double, 3> B = Lab(Row);
    const double Distance =
        std::sqrt((A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) +
                  (A[2] - B[2]) * (A[2] - B[2]));
    // Either test is enough: pure yellow on white has a ratio of only about 1.07 but lies far
    // beyond 20 in L*a*b*.
    return Distance >= csMarkDistance || ContrastRatio(Mark, Row) >= csMarkContrast;
}

QColor DistinctShade(const QColor &Background, const QColor &Text, const QColor &Wanted,
                     bool Apart)
{
    auto Fits = [&](const QColor &C) {
        return ContrastRatio(C, Text) >= csTextContrast && (!Apart || StandsApart(C, Background));
    };
    const QColor W = Opaque(Wanted);
    if (Fits(W))
        return W;
    return LeastMove(W, Background, Fits);
}

bool IsDarkPalette(const QPalette &Palette)
{
    // Equal luminances count as light.
    return RelativeLuminance(Palette.color(QPalette::Base)) <
           RelativeLuminance(Palette.color(QPalette::Text));
}

QColor PaneGrey(const QPalette &Palette)
{
    if (!IsDarkPalette(Palette))
        return QColor(217, 217, 217);
    // A base channel of 30 and a text channel of 220 give 53.
    return Mix(Palette.color(QPalette::Base), Palette.color(QPalette::Text), 0.12);
}

QColor GutterGrey(const QPalette &Palette, bool Focused)
{
    if (!IsDarkPalette(Palette))
        return Focused ? QColor(0xD9, 0xD9, 0xD9) : QColor(0xC0, 0xC0, 0xC0);
    return Mix(Palette.color(QPalette::Base), Palette.color(QPalette::Text),
               Focused ? 0.20 : 0.10);
}

TBevel GutterBevel(const QPalette &Palette)
{
    if (!IsDarkPalette(Palette))
        return {QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF), QColor(0xC0, 0xC0, 0xC0)};
    const QColor Window = Palette.color(QPalette::Window);
    const QColor Text = Palette.color(QPalette::WindowText);
    return {Mix(Window, QColor(0, 0, 0), 0.5), Mix(Window, Text, 0.35), Mix(Window, Text, 0.08)};
}

QColor ErrorTextColor(const QPalette &Palette)
{
    // On white this red has a ratio of about 7.3 and stays; on black, about 2.9, it is lightened.
    return ReadableTint(Palette.color(QPalette::Window), QColor(0xB0, 0x00, 0x20));
}
