/*
 * Checks a settings store that reads typed values from a registry and skips writes that would only
 * repeat a default. A read notes its default in a map shared with the store, and a later write of
 * the same name is compared with that note, so the order of read and write decides what is stored.
 * The tests look into the in-memory backend directly to see what arrived. Several open the store
 * anew on the same backend, so that values survive but noted defaults do not.
 */
#include "LxIniFile.h"
#include "LxMemoryRegistry.h"
#include "LxToolIniFile.h"

#include <gtest/gtest.h>

namespace {

// The last test expects the user store to report this same key, so the two must change together.
const QString kRoot = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

// One run of the program: a fresh defaults map and a store on the shared registry.
struct TRun
{
    explicit TRun(std::shared_ptr<ILxRegistryBackend> reg)
        : map(8, 2), ini(std::move(reg), kRoot, &map, 983103)
    {
    }
    // Must stay declared before ini: members are built in this order and destroyed in reverse, so
    // the map whose address ini receives outlives it.
    TLxStrToVariantHashMap map;
    TLxToolIniFile ini;
};

// Asks the backend itself, since a read through the ini would hide a missing value behind its
// default. An empty section means the root key, while "A" means the subkey kRoot\A.
std::optional<TLxRegValue> stored(ILxRegistryBackend &reg, const QString &name,
                                  const QString &section = QString())
{
    return reg.readValue(section.isEmpty() ? kRoot : kRoot + u'\\' + section, name);
}

// The two marker texts keep a missing value and a number apart from a stored empty string, and
// show in the failure message which it was.
QString storedString(ILxRegistryBackend &reg, const QString &name)
{
    const auto v = stored(reg, name);
    if (!v)
        return QStringLiteral("<missing>");
    return v->Type == TLxRegType::String ? v->Str : QStringLiteral("<not a string>");
}

// Serves one value of a type the program never writes, and can fail every call.
class TFaultyRegistry : public TLxMemoryRegistry
{
public:
    // Off at first, so a test can store values before it breaks the registry. It affects just the
    // three calls overridden here.
    bool failAll = false;
    std::optional<TLxRegValue> readValue(const QString &key, const QString &name) override
    {
        if (failAll)
            throw ELxRegistryError(QStringLiteral("disk gone"));
        // Comes after the failAll check, so a failing registry throws for this name too.
        if (name == QLatin1String("Binary"))
            return TLxRegValue{TLxRegType::Other, {}, 0};
        return TLxMemoryRegistry::readValue(key, name);
    }
    void writeString(const QString &key, const QString &name, const QString &value) override
    {
        if (failAll)
            throw ELxRegistryError(QStringLiteral("disk gone"));
        TLxMemoryRegistry::writeString(key, name, value);
    }
    QStringList valueNames(const QString &key) override
    {
        if (failAll)
            throw ELxRegistryError(QStringLiteral("disk gone"));
        return TLxMemoryRegistry::valueNames(key);
    }
};

} // namespace

// Each read notes its default and each write hands back what was read, so all six writes must be
// dropped.
TEST(ToolIniFile, OptionsReadAndSavedUnchangedCreateNothing)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TRun run(reg);
    TLxIniFile ini(&run.ini, false);
    const TLxColor add = ini.ReadColor({}, "AddColor", 0x000FD70F);
    TLxFont font;
    ini.ReadFont({}, "Font", font);
    const QString dir = ini.ReadString({}, "InitialDir", {});
    const bool horizontal = ini.ReadBool({}, "Horizontal", false);
    const int32_t n = ini.ReadInteger({}, "Number", 17);
    const double f = ini.ReadFloat({}, "Ratio", 0.25);

    ini.WriteColor({}, "AddColor", add);
    ini.WriteFont({}, "Font", font);
    ini.WriteString({}, "InitialDir", dir);
    ini.WriteBool({}, "Horizontal", horizontal);
    ini.WriteInteger({}, "Number", n);
    ini.WriteFloat({}, "Ratio", f);
    EXPECT_EQ(reg->valueCount(), 0);
}

TEST(ToolIniFile, ABooleanSwitchedOnAndOffAgainIsStoredAsText)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    {
        // Each block is a new run: the map starts empty while reg keeps its values, so the read
        // has to come first to note the default again.
        TRun run(reg);
        EXPECT_FALSE(run.ini.ReadBool({}, "IgnoreCase", false));
        run.ini.WriteBool({}, "IgnoreCase", true);
        EXPECT_EQ(storedString(*reg, "IgnoreCase"), "1");
    }
    {
        TRun run(reg);
        EXPECT_TRUE(run.ini.ReadBool({}, "IgnoreCase", false));
        // False is the default, but the store holds "1". Skipping this write would bring the old
        // setting back at the next start.
        run.ini.WriteBool({}, "IgnoreCase", false);
        EXPECT_EQ(storedString(*reg, "IgnoreCase"), "0");
    }
    {
        TRun run(reg);
        // A missing value would read as false too, so it is the check for "0" above that proves
        // the write.
        EXPECT_FALSE(run.ini.ReadBool({}, "IgnoreCase", false));
    }
}

TEST(ToolIniFile, AChangedValueWrittenBackToItsDefaultIsOverwritten)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    {
        TRun run(reg);
        run.ini.ReadString({}, "InitialDir", {});
        run.ini.WriteString({}, "InitialDir", "/home/u/src");
    }
    TRun run(reg);
    EXPECT_EQ(run.ini.ReadString({}, "InitialDir", {}), "/home/u/src");
    run.ini.WriteString({}, "InitialDir", {});
    // The empty text is stored as a value of its own; had the write been dropped, the old path
    // would still be here.
    EXPECT_EQ(storedString(*reg, "InitialDir"), "");
}

TEST(ToolIniFile, WhichWritesReachTheStore)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TRun run(reg);
    // Never read: always written, even a value that happens to be someone's default.
    run.ini.WriteInteger({}, "Left", 0);
    EXPECT_TRUE(stored(*reg, "Left"));

    // One ident read in two sections: the later default (7) is the one recorded.
    run.ini.ReadInteger("A", "Size", 5);
    run.ini.ReadInteger("B", "Size", 7);
    // 5 was the default given for A, but it is compared with the 7 noted by the later read, so it
    // is written.
    run.ini.WriteInteger("A", "Size", 5);
    EXPECT_TRUE(stored(*reg, "Size", "A"));
    run.ini.WriteInteger("B", "Size", 7);
    EXPECT_FALSE(stored(*reg, "Size", "B"));

    // Floats within 1e-8 of the default count as the default.
    run.ini.ReadFloat({}, "Ratio", 0.5);
    run.ini.WriteFloat({}, "Ratio", 0.5 + 1e-9);
    EXPECT_FALSE(stored(*reg, "Ratio"));
    run.ini.WriteFloat({}, "Ratio", 0.6);
    // The tight tolerance shows that the stored text keeps at least about twelve digits.
    EXPECT_NEAR(run.ini.ReadFloat({}, "Ratio", 0.5), 0.6, 1e-12);

    // Dates and times follow the same rule, and come back as written.
    const QDate day(2024, 2, 29);
    const QTime noon(12, 0, 0, 250);
    run.ini.ReadDate({}, "Day", day);
    run.ini.ReadTime({}, "Noon", noon);
    run.ini.WriteDate({}, "Day", day);
    run.ini.WriteTime({}, "Noon", noon);
    EXPECT_FALSE(stored(*reg, "Day"));
    EXPECT_FALSE(stored(*reg, "Noon"));
    run.ini.WriteDate({}, "Day", day.addDays(1));
    // One millisecond is about 1.16e-8 of a day, only just above 1e-8, so for times compared as
    // days a looser tolerance would lose this change.
    run.ini.WriteTime({}, "Noon", noon.addMSecs(1));
    run.ini.WriteDateTime({}, "When", QDateTime(day, noon));
    // These reads pass an empty default, so a matching result can only come from the store.
    EXPECT_EQ(run.ini.ReadDate({}, "Day", {}), day.addDays(1));
    EXPECT_EQ(run.ini.ReadTime({}, "Noon", {}), noon.addMSecs(1));
    EXPECT_EQ(run.ini.ReadDateTime({}, "When", {}), QDateTime(day, noon));

    // An ident recorded as text and written as a number has no comparable default.
    run.ini.ReadString({}, "Mixed", "abc");
    // Zero is the telling value: turning "abc" into a number without checking for failure would
    // give 0 and drop the write.
    run.ini.WriteInteger({}, "Mixed", 0);
    EXPECT_TRUE(stored(*reg, "Mixed"));
}

TEST(ToolIniFile, WithoutADefaultsMapEveryWriteGoesThrough)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TLxToolIniFile ini(reg, kRoot, nullptr);
    // The read returns its default but has no map to note it in, so writing the same 3 is not
    // recognised as a repeat.
    EXPECT_EQ(ini.ReadInteger({}, "N", 3), 3);
    ini.WriteInteger({}, "N", 3);
    EXPECT_TRUE(stored(*reg, "N"));
}

TEST(ToolIniFile, IntegersAndStringsFollowTheRegistryTypeRules)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TLxToolIniFile ini(reg, kRoot, nullptr);

    ini.WriteInteger({}, "Fresh", -2);
    // Stops the test here if nothing was stored, because the next lines dereference the result.
    ASSERT_TRUE(stored(*reg, "Fresh"));
    EXPECT_EQ(stored(*reg, "Fresh")->Type, TLxRegType::DWord);
    // -2 is kept as its unsigned 32-bit pattern, 4294967294, and must come back negative.
    EXPECT_EQ(stored(*reg, "Fresh")->DWord, 0xFFFFFFFEu);
    EXPECT_EQ(ini.ReadInteger({}, "Fresh", 0), -2);
    // A number is not text: read as a string (or a float, stored as text) it is bad data.
    EXPECT_EQ(ini.ReadString({}, "Fresh", "x"), "x");
    EXPECT_EQ(ini.ReadFloat({}, "Fresh", 0.5), 0.5);

    ini.WriteString({}, "Text", "abc");
    // A name that already holds text stays text when an integer is written; only a new name
    // becomes a DWord.
    ini.WriteInteger({}, "Text", 42);
    EXPECT_EQ(storedString(*reg, "Text"), "42");

    // The whole text must be a number that fits 32 signed bits: "4x" is not cut to 4, and
    // 99999999999 is above 2147483647. Each rejected text gives the default, 99.
    const struct {
        const char *text;
        int32_t expected;
    } cases[] = {{"42", 42}, {"-7", -7}, {"abc", 99}, {"", 99}, {"4x", 99}, {"99999999999", 99}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString({}, "Parsed", QString::fromUtf8(c.text));
        EXPECT_EQ(ini.ReadInteger({}, "Parsed", 99), c.expected);
    }
}

TEST(ToolIniFile, ASwitchStoredAsANumberIsWrittenOffAsText)
{
    // Stored by hand, or by another program: the switch on as REG_DWORD 1.
    auto reg = std::make_shared<TLxMemoryRegistry>();
    reg->writeDWord(kRoot, "IgnoreCase", 1);
    TRun run(reg);
    EXPECT_TRUE(run.ini.ReadBool({}, "IgnoreCase", false));
    // "0" equals the default, and the number reads as the default through the string
    // reader, yet the store holds something else: it is written.
    run.ini.WriteBool({}, "IgnoreCase", false);
    EXPECT_EQ(storedString(*reg, "IgnoreCase"), "0");
    TRun next(reg);
    EXPECT_FALSE(next.ini.ReadBool({}, "IgnoreCase", false));
}

TEST(ToolIniFile, UnusableValuesAndAFailingStoreGiveTheDefault)
{
    auto reg = std::make_shared<TFaultyRegistry>();
    TRun run(reg);
    EXPECT_EQ(run.ini.ReadInteger({}, "Binary", 5), 5);
    EXPECT_EQ(run.ini.ReadString({}, "Binary", "d"), "d");
    EXPECT_EQ(run.ini.ReadFloat({}, "Binary", 1.5), 1.5);
    EXPECT_EQ(run.ini.ReadDateTime({}, "Binary", QDateTime(QDate(2000, 1, 1), QTime(1, 2))),
              QDateTime(QDate(2000, 1, 1), QTime(1, 2)));
    // Works because failAll is still false and the name has not been read, so the text is really
    // stored and it is the parsing that fails.
    run.ini.WriteString({}, "Float", "not a number");
    EXPECT_EQ(run.ini.ReadFloat({}, "Float", 2.5), 2.5);

    // From here reads turn the exception into a default or an empty list, while a write lets it
    // through so that the caller learns the value was not saved.
    reg->failAll = true;
    EXPECT_EQ(run.ini.ReadInteger({}, "X", 5), 5);
    EXPECT_TRUE(run.ini.ReadSection({}).isEmpty());
    try {
        run.ini.WriteString({}, "X", "y");
        FAIL() << "the write should have failed";
    } catch (const ELxRegistryError &e) {
        EXPECT_EQ(e.message(), "disk gone");
    }
}

TEST(ToolIniFile, SectionsAreSubkeysAndNamesIgnoreCase)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    TLxToolIniFile ini(reg, kRoot, nullptr);
    ini.WriteString("History1", "Item0", "a");
    ini.WriteString({}, "Font", "x");
    EXPECT_TRUE(reg->keyExists(kRoot + "\\History1"));
    EXPECT_EQ(ini.ReadString("HISTORY1", "ITEM0", {}), "a");
    // Replaces the value stored as "Font" instead of adding a second one, and the listing keeps
    // the first spelling.
    ini.WriteString({}, "FONT", "y");
    EXPECT_EQ(ini.ReadSection({}), QStringList{"Font"});
    EXPECT_EQ(ini.ReadString({}, "font", {}), "y");
    EXPECT_TRUE(ini.ValueExists({}, "fOnT"));
    EXPECT_FALSE(ini.ValueExists("History1", "Item1"));
    EXPECT_TRUE(ini.SectionExists("History1"));
    EXPECT_FALSE(ini.SectionExists("History2"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"History1"});
    EXPECT_EQ(ini.ReadSectionValues({}), QStringList{"Font=y"});

    ini.DeleteKey({}, "Font");
    EXPECT_FALSE(ini.ValueExists({}, "Font"));
    ini.EraseSection("History1");
    EXPECT_FALSE(ini.SectionExists("History1"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(ToolIniFile, AStoreOpenedForReadingRefusesWrites)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    // Opening stands outside the try block: it must succeed, and only the write is refused.
    TLxToolIniFile ini(reg, kRoot, nullptr, 0x20019); // KEY_READ
    try {
        ini.WriteString({}, "X", "y");
        FAIL() << "the write should have failed";
    } catch (const ELxRegistryError &e) {
        EXPECT_EQ(e.message(), "Failed to set data for 'X'");
    }
    EXPECT_EQ(reg->valueCount(), 0);
}

TEST(ToolIniFile, TheUserStoreUsesTheInstalledBackend)
{
    auto reg = std::make_shared<TLxMemoryRegistry>();
    // The backend is global and has to be installed before OpenUserStore looks for it.
    SetLxRegistry(reg);
    TLxStrToVariantHashMap map(8, 2);
    {
        // The inner scope destroys the ini before the backend is uninstalled, and the map outside
        // it lives longer still.
        auto ini = TLxToolIniFile::OpenUserStore(&map);
        EXPECT_EQ(ini->FileName(), kRoot);
        EXPECT_EQ(ini->Access(), 983103u);
        ini->WriteString({}, "Probe", "1");
    }
    EXPECT_EQ(storedString(*reg, "Probe"), "1");
    EXPECT_EQ(LxRegistryOpenResult().Status, TLxSettingsOpenResult::TStatus::Opened);
    // Uninstalls the backend so that later tests in this process do not inherit it. The checks
    // above are all EXPECTs, which do not return early, so a failed one cannot skip this.
    SetLxRegistry(nullptr);
}
