/*
 * Converts colours, font styles, character sets, fonts, rectangles and points to text and back.
 * Two constant tables link names to values and are searched from the top in both directions; a
 * value without a name is written as a number. The font functions are built from the colour, style
 * and character set ones, and the rectangle and point parsers share the bracket and number
 * helpers. Composite parsers start from a copy of existing values and overwrite it field by field,
 * so a short or damaged text still yields a full result. Nothing here keeps state between calls.
 */
#include "LxIniStrUtils.h"

#include "LxCommon.h"

#include <QStringList>
#include <iterator>

namespace {

// Name points at a string literal, so entries own nothing and the table can be constexpr. Names
// have to stay plain Latin-1, as they are compared and returned through QLatin1String.
struct TIdent
{
    TLxColor Value;
    const char *Name;
};

// Table order matters: a value maps to its first identifier.
constexpr TIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

struct TCharsetName
{
    int32_t Value;
    const char *Name;
};

// A number that is not listed here is still valid: CharsetToString writes it in decimal and
// TryStringToCharset reads it back if it lies in 0..255.
constexpr TCharsetName kCharsets[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},        {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},     {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},     {162, "TURKISH_CHARSET"},   {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},    {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

// Blanks and control characters, as the settings texts are trimmed.
QString trimBlanks(const QString &s)
{
    // b and e enclose the part to keep. For "  12" followed by a tab, b stops at 2 and e at 4,
    // giving "12". A text of blanks only brings b up to e, and the result is empty.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

bool tryField(const QString &piece, int32_t &out)
{
    return LxTryStrToInt(trimBlanks(piece), out);
}

// Drops one enclosing pair of brackets of any of the three kinds.
QString stripBrackets(const QString &s)
{
    static const QString opening = QStringLiteral("([{");
    static const QString closing = QStringLiteral(")]}");
    // The length test comes first because front() and back() need a non-empty string. The two ends
    // are looked up separately, so they need not be of the same kind.
    if (s.size() >= 2 && opening.contains(s.front()) && closing.contains(s.back()))
        return s.mid(1, s.size() - 2);
    return s;
}

// Fields up to each "," or ";"; a delimiter at the very end starts no empty field.
QStringList fontFields(const QString &s)
{
    QStringList fields;
    qsizetype pos = 0;
    // Traced on "a,,b,": the fields are "a", "" and "b". After the last comma pos equals the size
    // and the loop ends. An empty field in the middle is kept, since a field's position decides
    // its meaning; an empty text gives no fields at all.
    while (pos < s.size()) {
        qsizetype d = pos;
        while (d < s.size() && s.at(d) != u',' && s.at(d) != u';')
            ++d;
        fields.append(trimBlanks(s.mid(pos, d - pos)));
        pos = d + 1;
    }
    return fields;
}

} // namespace

bool ColorToIdent(TLxColor Color, QString &Ident)
{
    for (const TIdent &e : kColorIdents) {
        if (e.Value == Color) {
            Ident = QLatin1String(e.Name);
            return true;
        }
    }
    return false;
}

bool IdentToColor(const QString &Ident, TLxColor &Color)
{
    for (const TIdent &e : kColorIdents) {
        if (Ident.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) {
            Color = e.Value;
            return true;
        }
    }
    return false;
}

QString ColorToString(TLxColor Color)
{
    QString ident;
    if (ColorToIdent(Color, ident))
        return ident;
    // The number is padded with zeros to 8 digits, so 0x123456 becomes "$00123456". The "$" is
    // what marks the text as hexadecimal for TryStringToColor.
    return u'$' + QStringLiteral("%1").arg(Color, 8, 16, QLatin1Char('0')).toUpper();
}

bool TryStringToColor(const QString &Str, TLxColor &Color)
{
    if (IdentToColor(Str, Color))
        return true;
    // Parsing goes into a local, so Color is untouched when the text is neither a name nor a
    // number.
    int32_t v = 0;
    if (!LxTryStrToInt(Str, v))
        return false;
    // The cast keeps the bit pattern, so a negative number is a valid input: -1 becomes
    // 0xFFFFFFFF.
    Color = static_cast<TLxColor>(v);
    return true;
}

// An empty set gives an empty string, which StringToFontEx reads back as no styles. Bold with
// underline, 1 + 4 = 5, gives "BU".
QString FontStylesToString(TLxFontStyles Styles)
{
    QString s;
    if (Styles & fsBold)
        s += u'B';
    if (Styles & fsItalic)
        s += u'I';
    if (Styles & fsUnderline)
        s += u'U';
    if (Styles & fsStrikeOut)
        s += u'S';
    return s;
}

TLxFontStyles StringToFontStyles(const QString &Styles)
{
    // Upper-casing ASCII letters only, so no other letter can turn into one of these.
    TLxFontStyles st = 0;
    // Letters are looked at one by one, in any order; a repeated letter changes nothing and other
    // characters are skipped.
    for (const QChar c : Styles) {
        // 'b' is 98 and 98 - 32 = 66, which is 'B'.
        const char16_t u = c.unicode() >= u'a' && c.unicode() <= u'z' ? c.unicode() - 32 : c.unicode();
        if (u == u'B')
            st |= fsBold;
        else if (u == u'I')
            st |= fsItalic;
        else if (u == u'U')
            st |= fsUnderline;
        else if (u == u'S')
            st |= fsStrikeOut;
    }
    return st;
}

QString CharsetToString(int32_t Charset)
{
    for (const TCharsetName &e : kCharsets)
        if (e.Value == Charset)
            return QLatin1String(e.Name);
    return QString::number(Charset);
}

bool TryStringToCharset(const QString &Str, int32_t &Charset)
{
    for (const TCharsetName &e : kCharsets) {
        if (Str.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) {
            Charset = e.Value;
            return true;
        }
    }
    int32_t v = 0;
    // A character set is one byte; a number outside it names none.
    if (!LxTryStrToInt(Str, v) || v < 0 || v > 255)
        return false;
    // Charset is assigned only after the range test, so a number such as 300 returns false and
    // leaves the caller's value alone.
    Charset = v;
    return true;
}

// The order of the six fields has to match the case numbers in StringToFontEx, which knows a field
// only by its position.
QString FontToString(const TLxFont &Font)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(Font.Name)
        .arg(Font.Size)
        .arg(FontStylesToString(Font.Style))
        .arg(static_cast<int32_t>(Font.Pitch))
        .arg(ColorToString(Font.Color), CharsetToString(Font.Charset));
}

bool StringToFontEx(const QString &Str, TLxFont &Font, const TLxFont *BaseFont)
{
    // Fields go into a copy that is handed over once, also when the parse ends early, so
    // whoever watches the font sees one change.
    TLxFont f = BaseFont ? *BaseFont : Font;
    // An empty Str has no fields: the loop does not run, Font receives the starting copy, and the
    // result is true.
    const QStringList fields = fontFields(Str);
    bool complete = true;
    // Fields after the sixth are ignored. A text with fewer fields is still complete, and the
    // fields it lacks keep their starting values.
    for (qsizetype i = 0; i < fields.size() && i < 6 && complete; ++i) {
        const QString &field = fields.at(i);
        int32_t n = 0;
        switch (i) {
        case 0:
            if (!field.isEmpty())
                f.Name = field;
            break;
        case 1:
            if (LxTryStrToInt(field, n))
                f.Size = n;
            break;
        // Here an empty field has a meaning of its own and clears the styles, because that is how
        // FontStylesToString writes a font without any. Keeping the old styles would make a plain
        // font read back as bold over a bold default. A text that ends before this field leaves
        // the styles alone.
        case 2: f.Style = field.isEmpty() ? 0 : StringToFontStyles(field); break;
        case 3:
            // Only the three pitches exist; another number names none.
            if (LxTryStrToInt(field, n) && n >= fpDefault && n <= fpFixed)
                f.Pitch = static_cast<TLxFontPitch>(n);
            break;
        case 4: {
            TLxColor c = 0;
            // This break leaves the switch, not the loop, so an empty colour keeps the present one
            // and the character set is still read.
            if (field.isEmpty())
                break;
            if (TryStringToColor(field, c))
                f.Color = c;
            else
                complete = false;
            // In "Tahoma,9,B,0,mauve,2" the name, size, style and pitch are applied, the colour
            // stays, and the character set is not reached because complete is now false.
            break;
        }
        // The result is ignored on purpose of the return value's meaning: only a bad colour makes
        // it false. An unreadable character set leaves f.Charset as it was.
        case 5: TryStringToCharset(field, f.Charset); break;
        }
    }
    Font = f;
    return complete;
}

bool StringToFont(const QString &Str, TLxFont &Font)
{
    return StringToFontEx(Str, Font, nullptr);
}

QString RectToStr(const TLxRect &Rect)
{
    return QStringLiteral("[%1,%2,%3,%4]").arg(Rect.Left).arg(Rect.Top).arg(Rect.Right).arg(
        Rect.Bottom);
}

TLxRect StrToRect(const QString &Str, const TLxRect &Def)
{
    // Fields are cut out comma by comma, and each of the first three is read only once the comma
    // after it is found. For "[10,20,30,40]" the brackets go first, then the commas are at 2, 5
    // and 8, giving 10, 20, 30 and, from position 9 on, 40.
    TLxRect r = Def;
    const QString s = stripBrackets(Str);
    const qsizetype c1 = s.indexOf(u',');
    if (c1 < 0)
        return r;
    tryField(s.left(c1), r.Left);
    const qsizetype c2 = s.indexOf(u',', c1 + 1);
    if (c2 < 0)
        return r;
    // The length c2 - c1 - 1 leaves out both commas: with commas at 2 and 5 it takes two
    // characters from position 3.
    tryField(s.mid(c1 + 1, c2 - c1 - 1), r.Top);
    const qsizetype c3 = s.indexOf(u',', c2 + 1);
    if (c3 < 0)
        return r;
    tryField(s.mid(c2 + 1, c3 - c2 - 1), r.Right);
    // Bottom takes all the text after the third comma, so a fifth field would become part of it
    // and stop it from being a number.
    tryField(s.mid(c3 + 1), r.Bottom);
    return r;
}

QString PointToStr(const TLxPoint &P)
{
    return QStringLiteral("[%1,%2]").arg(P.X).arg(P.Y);
}

TLxPoint StrToPoint(const QString &Str, const TLxPoint &Def)
{
    TLxPoint p = Def;
    const QString s = stripBrackets(Str);
    const qsizetype c = s.indexOf(u',');
    // Without a comma neither coordinate is read, so "7" gives Def unchanged.
    if (c < 0)
        return p;
    tryField(s.left(c), p.X);
    // The two coordinates are parsed independently, so an unreadable X does not stop Y from being
    // taken. Only the first comma splits; everything after it belongs to Y.
    tryField(s.mid(c + 1), p.Y);
    return p;
}
