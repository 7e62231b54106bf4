/*
 * Tests the settings layer from text conversion down to stored values. The fixture stacks
 * TLxIniFile on a TLxToolIniFile, which writes to an in-memory registry, so no real settings are
 * touched. Tests write through one layer and check through another, and raw() reads the registry
 * itself to show the exact stored form. A common rule runs through the readers: whatever is
 * missing or unreadable leaves the caller's default in place, for compound values often field by
 * field.
 */
#include "LxAssert.h"
#include "LxIniFile.h"
#include "LxMemoryRegistry.h"
#include "LxToolIniFile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

// The member order matters: store is built from reg and map, and ini from the address of store, so
// each must be declared after what it uses. Destruction runs the other way round. The false passed
// to ini says that it does not own the store.
class IniFile : public ::testing::Test
{
protected:
    std::shared_ptr<TLxMemoryRegistry> reg = std::make_shared<TLxMemoryRegistry>();
    TLxStrToVariantHashMap map{8, 2};
    TLxToolIniFile store{reg, kRoot, &map, 983103};
    TLxIniFile ini{&store, false};

    QString raw(const QString &name, const QString &section = QString())
    {
        // An empty section means the root key itself; otherwise the section becomes a subkey below
        // it.
        const auto v = reg->readValue(section.isEmpty() ? kRoot : kRoot + u'\\' + section, name);
        return v ? v->Str : QStringLiteral("<missing>");
    }
};

// The starting font for the font tests; its fields differ from most values read later, so a kept
// field can be told from an applied one.
TLxFont courier()
{
    TLxFont f;
    f.Name = QStringLiteral("Courier New");
    f.Size = 10;
    f.Style = fsBold;
    f.Pitch = fpDefault;
    f.Color = clWindowText;
    f.Charset = DEFAULT_CHARSET;
    return f;
}

} // namespace

TEST(ColorText, ValuesToText)
{
    // A colour with a known name is written as that name, others as $ and eight hexadecimal
    // digits. A system colour has FF in its top byte and its index below, so index 25 without a
    // name becomes $FF000019.
    const struct {
        TLxColor color;
        const char *text;
    } cases[] = {
        {0x000FD70F, "$000FD70F"},
        {0x00FF8080, "$00FF8080"},
        {0x00CF98FF, "$00CF98FF"},
        {clRed, "clRed"},
        {clBlack, "clBlack"},
        {clWindowText, "clWindowText"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {LxSysColor(25), "$FF000019"}, // an index without a name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToString(c.color), QString::fromUtf8(c.text));
    }
}

TEST(ColorText, EveryIdentifierReadsBackToItself)
{
    const char *idents[] = {
        "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
        "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
        "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray", "clActiveBorder",
        "clActiveCaption", "clAppWorkSpace", "clBackground", "clBtnFace", "clBtnHighlight",
        "clBtnShadow", "clBtnText", "clCaptionText", "clDefault", "clGradientActiveCaption",
        "clGradientInactiveCaption", "clGrayText", "clHighlight", "clHighlightText",
        "clHotLight", "clInactiveBorder", "clInactiveCaption", "clInactiveCaptionText",
        "clInfoBk", "clInfoText", "clMenu", "clMenuBar", "clMenuHighlight", "clMenuText",
        "clNone", "clScrollBar", "cl3DDkShadow", "cl3DLight", "clWindow", "clWindowFrame",
        "clWindowText"};
    for (const char *ident : idents) {
        SCOPED_TRACE(ident);
        TLxColor c = 0;
        // Looked up in capitals to show that case does not matter, while writing restores the
        // usual spelling.
        ASSERT_TRUE(IdentToColor(QString::fromLatin1(ident).toUpper(), c));
        EXPECT_EQ(ColorToString(c), QString::fromLatin1(ident));
    }
    TLxColor c = 0;
    ASSERT_TRUE(IdentToColor("clBtnFace", c));
    // The system index 15 sits below the top byte FF; clSkyBlue further down is a plain colour
    // with no such mark.
    EXPECT_EQ(c, 0xFF00000Fu);
    ASSERT_TRUE(IdentToColor("clSkyBlue", c));
    EXPECT_EQ(c, 0xF0CAA6u);
}

TEST_F(IniFile, ReadColorAcceptsNamesAndNumbersAndFallsBackOtherwise)
{
    const TLxColor def = 0x00123456;
    // Decimal, $ and 0x numbers are accepted besides names. The default is returned for "red"
    // without its prefix, for a leading blank, for a fraction and for nine F digits, which exceed
    // 32 bits.
    const struct {
        const char *stored;
        TLxColor expected;
    } cases[] = {
        {"CLRED", clRed},    {"$0000FF", clRed},  {"255", clRed},        {"0xff", clRed},
        {"clWindow", clWindow}, {"$FF000005", clWindow}, {"red", def},   {"", def},
        {"$FFFFFFFFF", def}, {" clRed", def},     {"12.5", def},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        store.WriteString({}, "Color", QString::fromUtf8(c.stored));
        EXPECT_EQ(ini.ReadColor({}, "Color", def), c.expected);
    }
    EXPECT_EQ(ini.ReadColor({}, "Missing", def), def);
}

TEST_F(IniFile, ANumberWhereTextIsReadGivesTheDefault)
{
    // The text "255" would be read as clRed, but a value stored as a number is not converted to
    // text, so each reader falls back to its default.
    for (const char *name : {"Color", "Font", "Name", "Lines"})
        reg->writeDWord(kRoot, name, 255);
    EXPECT_EQ(ini.ReadColor({}, "Color", 0x00123456), 0x00123456u);
    TLxFont f = courier();
    ini.ReadFont({}, "Font", f);
    EXPECT_EQ(f, courier());
    EXPECT_EQ(ini.ReadString({}, "Name", "default"), "default");
    QStringList lines{"kept"};
    EXPECT_EQ(ini.ReadStrings({}, "Lines", lines), QStringList{"kept"});
    // An integer read from text parses it.
    store.WriteString({}, "Count", "7");
    EXPECT_EQ(ini.ReadInteger({}, "Count", 0), 7);
}

TEST_F(IniFile, AColourChangedAndBackIsStoredAsText)
{
    // Reading first matters: the default becomes the known value, and writing that same value back
    // stores nothing.
    ini.ReadColor({}, "AddColor", 0x000FD70F);
    ini.WriteColor({}, "AddColor", 0x000FD70F);
    EXPECT_EQ(raw("AddColor"), "<missing>");
    ini.WriteColor({}, "AddColor", clRed);
    EXPECT_EQ(raw("AddColor"), "clRed");

    // A fresh map over the same registry stands for the next program start, when nothing is
    // remembered from before.
    TLxStrToVariantHashMap nextMap(8, 2);
    TLxToolIniFile nextStore(reg, kRoot, &nextMap);
    TLxIniFile next(&nextStore, false);
    EXPECT_EQ(next.ReadColor({}, "AddColor", 0x000FD70F), clRed);
    // The value equals the default but differs from the stored clRed, so it must be written;
    // skipping it would bring red back at the next start.
    next.WriteColor({}, "AddColor", 0x000FD70F);
    EXPECT_EQ(raw("AddColor"), "$000FD70F");
}

TEST(FontText, FieldsApplyInOrderAndKeepWhatTheyCannotRead)
{
    const TLxFont base = courier();
    // Builds the expected font from the base with only the named fields changed, so each case
    // shows just what its text affects.
    const auto with = [&](auto change) {
        TLxFont f = base;
        change(f);
        return f;
    };
    // The fields are name, size, style, pitch, colour and charset, separated by commas or
    // semicolons. Empty fields keep the old value, except style, where an empty field means no
    // styles: ",,,,," clears the bold, while "" has no style field and changes nothing. A bad
    // colour stops the reading and returns false, so the charset after it is not applied. A
    // charset of 300 is ignored without failing.
    const struct {
        const char *text;
        bool complete;
        TLxFont expected;
    } cases[] = {
        {"Arial,12", true, with([](TLxFont &f) { f.Name = "Arial"; f.Size = 12; })},
        {"Arial,12,,0", true, with([](TLxFont &f) { f.Name = "Arial"; f.Size = 12; f.Style = 0; })},
        {"Arial,12;BI", true,
         with([](TLxFont &f) { f.Name = "Arial"; f.Size = 12; f.Style = fsBold | fsItalic; })},
        {"Arial,12,B,0,nocolour,ANSI_CHARSET", false,
         with([](TLxFont &f) { f.Name = "Arial"; f.Size = 12; })},
        {"Arial,x,su,9,clRed,77", true,
         with([](TLxFont &f) {
             f.Name = "Arial";
             // The size "x" and the pitch 9 are unusable and leave 10 and fpDefault in place, yet
             // the later fields are still read.
             f.Style = fsStrikeOut | fsUnderline;
             f.Color = clRed;
             f.Charset = 77;
         })},
        {"  Arial  , 12 ,\tI\t, 2 ,$00FF0000, RUSSIAN_CHARSET ,ignored", true,
         with([](TLxFont &f) {
             f.Name = "Arial";
             f.Size = 12;
             f.Style = fsItalic;
             f.Pitch = fpFixed;
             // Blue is the highest of the three colour bytes, so $00FF0000 is clBlue and not red.
             f.Color = clBlue;
             f.Charset = 204;
         })},
        {",,,,,", true, with([](TLxFont &f) { f.Style = 0; })},
        {"", true, base},
        {"Arial,12,B,0,clRed,300", true,
         with([](TLxFont &f) { f.Name = "Arial"; f.Size = 12; f.Color = clRed; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the base again, since StringToFont changes the font in place.
        TLxFont f = base;
        EXPECT_EQ(StringToFont(QString::fromUtf8(c.text), f), c.complete);
        EXPECT_EQ(FontToString(f), FontToString(c.expected));
        EXPECT_EQ(f, c.expected);
    }
}

TEST(FontText, WritesAllSixFieldsAndReadsThemBack)
{
    EXPECT_EQ(FontToString(courier()), "Courier New,10,B,0,clWindowText,DEFAULT_CHARSET");
    TLxFont f;
    f.Name = "DejaVu Sans Mono";
    f.Size = 11;
    f.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    f.Pitch = fpFixed;
    f.Color = 0x00CF98FF;
    f.Charset = 3;
    // Styles are written in the fixed order B, I, U, S, and a charset without a name is written as
    // its number.
    EXPECT_EQ(FontToString(f), "DejaVu Sans Mono,11,BIUS,2,$00CF98FF,3");
    TLxFont back;
    ASSERT_TRUE(StringToFont(FontToString(f), back));
    EXPECT_EQ(back, f);

    // A base font is copied first.
    TLxFont target;
    // The text holds only a name, so the size 11 can come only from the base font f, not from
    // target.
    StringToFontEx("Arial", target, &f);
    EXPECT_EQ(target.Size, 11);
    EXPECT_EQ(target.Name, "Arial");
    // Letters are read in either case, and unknown ones such as x and q are skipped.
    EXPECT_EQ(StringToFontStyles("xbsq"), static_cast<TLxFontStyles>(fsBold | fsStrikeOut));
    EXPECT_EQ(FontStylesToString(fsUnderline | fsBold), "BU");
}

TEST_F(IniFile, ReadFontKeepsTheFieldsBeforeABadColour)
{
    TLxFont f = courier();
    ini.ReadFont({}, "Font", f);
    EXPECT_EQ(f, courier());
    store.WriteString({}, "Font", "Arial,12,I,0,nocolour,ANSI_CHARSET");
    ini.ReadFont({}, "Font", f);
    // ReadFont does not undo the fields already applied when the text turns out bad: name and
    // style come from the text, colour and charset from the font passed in.
    EXPECT_EQ(f.Name, "Arial");
    EXPECT_EQ(f.Style, static_cast<TLxFontStyles>(fsItalic));
    EXPECT_EQ(f.Color, clWindowText);
    EXPECT_EQ(f.Charset, DEFAULT_CHARSET);
}

TEST(RectPointText, MissingOrBadFieldsKeepTheDefault)
{
    const TLxRect def{-1, -2, -3, -4};
    // Each of the first three fields counts only when a comma follows it, so "[1,2]" sets just the
    // left value and "5" sets none. The fourth takes all the rest: in "[1,2,3,4,5]" that is "4,5",
    // which is no number, so -4 stays. Brackets of any kind may be left out, and numbers may be
    // hexadecimal, as $10 = 16.
    const struct {
        const char *text;
        TLxRect expected;
    } rects[] = {
        {"[1,2]", {1, -2, -3, -4}},
        {"{1, 2, 3, 4}", {1, 2, 3, 4}},
        {"(1,x,3,4)", {1, -2, 3, 4}},
        {"[10,20,300,400]", {10, 20, 300, 400}},
        {"1,2,3", {1, 2, -3, -4}},
        {"[1,2,3,4,5]", {1, 2, 3, -4}},
        {"5", def},
        {"", def},
        {"[", def},
        {"(]", def},
        {"[$10,,\t7\t,-0]", {16, -2, 7, 0}},
    };
    for (const auto &c : rects) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToRect(QString::fromUtf8(c.text), def), c.expected);
    }
    EXPECT_EQ(RectToStr({10, 20, 300, 400}), "[10,20,300,400]");

    const TLxPoint pdef{-1, -2};
    // The same rule with two fields: in "[1,2,3]" the second is "2,3", so the default -2 stays.
    const struct {
        const char *text;
        TLxPoint expected;
    } points[] = {
        {"[1,2,3]", {1, -2}}, {"[5,7]", {5, 7}}, {"5", pdef}, {"(,9)", {-1, 9}}, {"", pdef},
    };
    for (const auto &c : points) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToPoint(QString::fromUtf8(c.text), pdef), c.expected);
    }
    EXPECT_EQ(PointToStr({5, 7}), "[5,7]");
}

TEST_F(IniFile, RectsAndPointsRoundTripThroughTheStore)
{
    ini.WriteRect("Win", "Bounds", {1, 2, 3, 4});
    ini.WritePoint("Win", "Pos", {-5, 6});
    EXPECT_EQ(raw("Bounds", "Win"), "[1,2,3,4]");
    EXPECT_EQ(ini.ReadRect("Win", "Bounds", {}), (TLxRect{1, 2, 3, 4}));
    EXPECT_EQ(ini.ReadPoint("Win", "Pos", {}), (TLxPoint{-5, 6}));
}

TEST_F(IniFile, ListInOneValue)
{
    ini.WriteStrings({}, "Lines", QStringList{"a", "b"});
    // The two characters backslash and n end each item, the last one included, so the whole list
    // fits into one value.
    EXPECT_EQ(raw("Lines"), "a\\nb\\n");
    QStringList l{"old"};
    EXPECT_EQ(ini.ReadStrings({}, "Lines", l), (QStringList{"a", "b"}));

    // The last item is also read when its end mark is missing.
    store.WriteString({}, "Lines", "x\\ny");
    EXPECT_EQ(ini.ReadStrings({}, "Lines", l), (QStringList{"x", "y"}));

    // A missing value returns the caller's list, not an empty one.
    QStringList keep{"p", "q"};
    EXPECT_EQ(ini.ReadStrings({}, "Missing", keep), (QStringList{"p", "q"}));
}

TEST_F(IniFile, ListAsASection)
{
    QStringList l{"untouched"};
    // Without a Count value the section does not hold a list, and the caller's list is left alone.
    ini.ReadStrings("History1", l);
    EXPECT_EQ(l, QStringList{"untouched"});

    ini.WriteStrings("History1", QStringList{"a", "b", "c"});
    EXPECT_EQ(ini.ReadSection("History1"), (QStringList{"Count", "Item0", "Item1", "Item2"}));
    // The shorter list rewrites only Count and Item0; Count then keeps the old Item1 and Item2
    // from being read.
    ini.WriteStrings("History1", QStringList{"z"});
    EXPECT_EQ(raw("Item2", "History1"), "c"); // left behind, and ignored
    EXPECT_EQ(ini.ReadStrings("History1", l), QStringList{"z"});

    // Count 3 covers Item0 to Item2. The missing Item1 is skipped without leaving an empty line,
    // Item02 is not the exact name of an item, and Item3 lies past the count.
    store.WriteInteger("History2", "Count", 3);
    store.WriteString("History2", "Item0", "first");
    store.WriteString("History2", "Item2", "third");
    store.WriteString("History2", "Item02", "not an item");
    store.WriteString("History2", "Item3", "beyond the count");
    EXPECT_EQ(ini.ReadStrings("History2", l), (QStringList{"first", "third"}));

    // A damaged count costs no more than the values really there.
    store.WriteInteger("History2", "Count", 2147483647);
    EXPECT_EQ(ini.ReadStrings("History2", l),
              (QStringList{"first", "third", "beyond the count"}));
}

// The suite has a name of its own because GoogleTest does not allow TEST and TEST_F to share one
// suite name.
TEST(IniFileWrapper, NeedsAStoreAndFreesAnOwnedOne)
{
    try {
        TLxIniFile ini(nullptr, false);
        // Reached only when the constructor accepts the null store; FAIL then ends the test at
        // once.
        FAIL() << "no assertion";
    } catch (const ELxAssertionFailure &e) {
        // The file as it lies in the source tree, not where the build machine keeps it.
        EXPECT_TRUE(QRegularExpression("^Assertion failure \\(src/Common/LxIniFile\\.cpp, "
                                       "line [1-9][0-9]*\\)$")
                        .match(e.message())
                        .hasMatch())
            << e.message().toStdString();
    }

    struct TProbe : TLxToolIniFile
    {
        TProbe(bool *gone) : TLxToolIniFile(std::make_shared<TLxMemoryRegistry>(), "K", nullptr), gone(gone) {}
        ~TProbe() override { *gone = true; }
        // The flag lives outside the probe, so it can still be read after the probe is destroyed.
        bool *gone;
    };
    bool gone = false;
    {
        // Passing true hands the probe over to ini, which deletes it at the end of this block;
        // deleting it here as well would free it twice.
        TLxIniFile ini(new TProbe(&gone), true);
        EXPECT_EQ(ini.FileName(), "K");
    }
    EXPECT_TRUE(gone);
}
