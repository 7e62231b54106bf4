// Lines that share a fingerprint but differ must not pair: the engine's input, made from
// the fingerprints, says two lines are equal exactly when their texts (or, for binary
// files, their bytes) are. The colliding lines are found by a birthday search over
// HashLine itself (CollidingLines.h).
#include "ExactPrints.h"

#include "BytePrints.h"
#include "CollidingLines.h"
#include "Diff.h"
#include "HashLine.h"
#include "TextReader.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint32_t> Hashes(const TLineStore &Lines, bool IgnoreCase = false,
                             bool IgnoreBlanks = false)
{
    std::vector<uint32_t> prints;
    for (qsizetype i = 0; i < Lines.Count(); ++i)
        prints.push_back(Lines.Line(i).Visit(
            [&](auto Line) { return HashLine(Line, IgnoreCase, IgnoreBlanks); }));
    prints.push_back(0); // an array also for a text of no lines
    return prints;
}

std::vector<TChangeRec> Script(const uint32_t *Prints1, qsizetype Count1, const uint32_t *Prints2,
                               qsizetype Count2)
{
    TDiff diff;
    diff.Execute(Prints1, Prints2, int(Count1), int(Count2));
    return diff.Changes();
}

using TKey = std::function<QString(const QString &)>;

// Values by text: each distinct text (after Key) of both sides its own number.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>>
IdsByText(const QStringList &Side1, const QStringList &Side2, const TKey &Key)
{
    QHash<QString, uint32_t> ids;
    std::vector<uint32_t> out[2];
    for (int side = 0; side < 2; ++side) {
        for (const QString &line : side == 0 ? Side1 : Side2) {
            const QString key = Key(line);
            if (!ids.contains(key))
                ids.insert(key, uint32_t(ids.size()));
            out[side].push_back(ids.value(key));
        }
        out[side].push_back(0);
    }
    return {out[0], out[1]};
}

QString AsIs(const QString &Line)
{
    return Line;
}

// Whether a line of side 1 and a line of side 2 have one value exactly when their texts
// (after Key) are equal: what the engine relies on.
void ExpectExact(const QStringList &Side1, const uint32_t *Out1, const QStringList &Side2,
                 const uint32_t *Out2, const TKey &Key)
{
    QHash<uint32_t, QStringList> textsOf; // side 1's texts of a value
    QHash<QString, uint32_t> valueOf;
    for (qsizetype i = 0; i < Side1.size(); ++i) {
        QStringList &texts = textsOf[Out1[i]];
        if (!texts.contains(Key(Side1[i])))
            texts << Key(Side1[i]);
        valueOf.insert(Key(Side1[i]), Out1[i]);
    }
    for (qsizetype j = 0; j < Side2.size(); ++j) {
        const QString text = Key(Side2[j]);
        if (textsOf.contains(Out2[j])) {
            ASSERT_EQ(textsOf.value(Out2[j]), QStringList{text}) << "line " << j << " of side 2";
        }
        if (valueOf.contains(text)) {
            ASSERT_EQ(valueOf.value(text), Out2[j]) << "line " << j << " of side 2";
        }
    }
}

QStringList Numbered(const QString &Stem, int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << Stem + QString::number(i);
    return lines;
}

// Runs ExactPrints on two lists with the options and checks it against numbering by text:
// the exact relation, and the very script the engine writes for the numbered texts.
void ExpectScriptByText(const QStringList &Side1, const QStringList &Side2, bool IgnoreCase,
                        bool IgnoreBlanks, const TKey &Key)
{
    const TLineStore lines1(Side1), lines2(Side2);
    const std::vector<uint32_t> p1 = Hashes(lines1, IgnoreCase, IgnoreBlanks),
                                p2 = Hashes(lines2, IgnoreCase, IgnoreBlanks);
    const TEnginePrints exact =
        ExactPrints(lines1, p1.data(), lines2, p2.data(), IgnoreCase, IgnoreBlanks);
    ExpectExact(Side1, exact.Data1(), Side2, exact.Data2(), Key);
    const auto [ids1, ids2] = IdsByText(Side1, Side2, Key);
    EXPECT_EQ(Script(exact.Data1(), Side1.size(), exact.Data2(), Side2.size()),
              Script(ids1.data(), Side1.size(), ids2.data(), Side2.size()));
}

} // namespace

TEST(ExactPrints, CollidingLinesNoLongerPair)
{
    const auto [x, y] = CollidingLines();
    ASSERT_NE(x, y);
    ASSERT_EQ(HashLine(x, false, false), HashLine(y, false, false));
    {
        // The fault itself: on the fingerprints alone, the engine finds nothing changed.
        const TLineStore one(QStringList{"a", x, "b"}), two(QStringList{"a", y, "b"});
        const std::vector<uint32_t> p1 = Hashes(one), p2 = Hashes(two);
        EXPECT_TRUE(Script(p1.data(), 3, p2.data(), 3).empty());
        const TEnginePrints exact = ExactPrints(one, p1.data(), two, p2.data(), false, false);
        EXPECT_EQ(Script(exact.Data1(), 3, exact.Data2(), 3),
                  (std::vector<TChangeRec>{{ckModify, 1, 1, 1}}));
        EXPECT_EQ(exact.Split(), 1);
    }
    const struct {
        const char *name;
        QStringList one, two;
    } cases[] = {
        {"one against the other", {x}, {y}},
        {"amid equal lines", {"a", x, "b", "c"}, {"a", y, "b", "c"}},
        {"both on side 1, one on side 2", {x, "c", y}, {y}},
        {"both on side 2, one on side 1", {"c", y}, {x, y, "c", x}},
        {"many of each", {x, x, y, "a", x}, {y, "a", x, y, y}},
        {"the same line on both sides", {x, "a"}, {"b", x}},
        {"an empty side", {}, {x, y}},
        // Each of the ways a line finds the line it is compared with.
        {"side 1 repeats the line, differently", {x, "c", y}, {x}},
        {"facing no equal, one nearby", {"a", x}, {y, "b"}},
        {"facing no equal, one earlier on side 2", {"c", x}, {x, "b", y}},
        {"far from each other", QStringList{x} + Numbered("f", 100),
         Numbered("g", 100) + QStringList{y}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectScriptByText(c.one, c.two, false, false, AsIs);
    }
}

// The common case costs no copy: the fingerprints go to the engine as they are, also when
// different lines share a value that only one side holds (the engine never pairs those).
TEST(ExactPrints, WithoutSharedValuesTheFingerprintsGoAsTheyAre)
{
    const auto [x, y] = CollidingLines();
    const struct {
        const char *name;
        QStringList one, two;
    } cases[] = {
        {"no two lines share a value", {"a", "b", "a"}, {"b", "c"}},
        {"a value shared on side 1 alone", {x, "a", y}, {"a"}},
        {"a value shared on side 2 alone", {"a"}, {y, "a", x}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TLineStore one(c.one), two(c.two);
        const std::vector<uint32_t> p1 = Hashes(one), p2 = Hashes(two);
        const TEnginePrints exact = ExactPrints(one, p1.data(), two, p2.data(), false, false);
        EXPECT_EQ(exact.Data1(), p1.data());
        EXPECT_EQ(exact.Data2(), p2.data());
        EXPECT_EQ(exact.Split(), 0);
    }
}

// Lines equal under an option still pair; colliding ones still do not. The folding follows
// HashLine's to the code unit, narrow (Latin-1) and wide lines alike.
TEST(ExactPrints, IgnoreOptionsFoldAsHashLineDoes)
{
    const auto [x, y] = CollidingLines();
    const TKey lower = [](const QString &Line) { return Line.toLower(); };
    ExpectScriptByText({"LINE A", x, "Keep"}, {"line a", y, "keep"}, true, false, lower);
    const TKey noBlanks = [](const QString &Line) {
        return QString(Line).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    };
    ExpectScriptByText({"a b", "\tc", x}, {"ab", "c ", y}, false, true, noBlanks);

    const struct {
        const char *name;
        QByteArray one, two; // Windows-1252 (one byte a character), UTF-8 (wide)
        bool ignoreCase, ignoreBlanks;
    } pairs[] = {
        {"\u00e9t\u00e9 against \u00c9T\u00c9", "\xE9t\xE9", "\xC3\x89T\xC3\x89", true, false},
        {"the same, case kept", "\xE9t\xE9", "\xC3\x89T\xC3\x89", false, false},
        {"\u00df has no capital of one unit",
         "stra\xDF"
         "e",
         "STRASSE", true, false},
        {"blanks and case together", "a \t\xE9", "A\xC3\x89", true, true},
        {"blanks in a wide line", "a\xE9", "a \xC3\xA9 ", false, true},
        {"a surrogate pair stays as it is", "x", "\xF0\x9D\x90\x80", true, false},
        {"U+0130 lowers to i", "i", "\xC4\xB0", true, false},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.name);
        TLineStore one, two;
        TTextFormat format;
        // A line of bytes that are no UTF-8 makes the first text Windows-1252.
        LinesFromBytes(one, QByteArray(16, '\xFF') + '\n' + p.one, &format);
        ASSERT_EQ(format.Coding, TTextCoding::Windows1252);
        ASSERT_FALSE(one.Line(1).IsWide());
        LinesFromBytes(two, "\n" + p.two);
        EXPECT_EQ(SameFolded(one.Line(1), two.Line(1), p.ignoreCase, p.ignoreBlanks),
                  HashLine(one.Line(1).ToString(), p.ignoreCase, p.ignoreBlanks) ==
                      HashLine(two.Line(1).ToString(), p.ignoreCase, p.ignoreBlanks));
    }
}

// Texts of 150,000 lines (two threads share the work) whose fingerprints are cut to ten
// bits, so nearly every value stands for several texts on both sides; after small edits and
// two long ones the texts face each other line for line, at offsets that change along the
// way.
TEST(ExactPrints, ManyCollisionsInBigTexts)
{
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    QStringList one;
    for (int i = 0; i < 150'000; ++i)
        one << (pick(4) == 0 ? QString("}") : QStringLiteral("word %1").arg(pick(5000)));
    QStringList two = one;
    for (int e = 0; e < 300; ++e) {
        const int at = pick(int(two.size()));
        switch (pick(3)) {
        case 0:
            two.insert(at, QStringLiteral("new %1").arg(pick(5000)));
            break;
        case 1:
            two.removeAt(at);
            break;
        default:
            two[at] = QStringLiteral("word %1").arg(pick(5000));
            break;
        }
    }
    // Runs of inserted and deleted lines longer than any partner is looked for nearby.
    for (int i = 0; i < 2000; ++i)
        two.insert(1000, QStringLiteral("block %1").arg(i));
    two.remove(80'000, 3000);
    const TLineStore lines1(one), lines2(two);
    std::vector<uint32_t> p1 = Hashes(lines1), p2 = Hashes(lines2);
    for (std::vector<uint32_t> *p : {&p1, &p2})
        for (uint32_t &v : *p)
            v &= 0x3FF;
    const TEnginePrints exact = ExactPrints(lines1, p1.data(), lines2, p2.data(), false, false);
    ExpectExact(one, exact.Data1(), two, exact.Data2(), AsIs);
    // The first line with a value keeps it.
    for (std::size_t i = 0; i < 100; ++i) {
        const auto at = p1.begin() + qsizetype(i);
        if (std::find(p1.begin(), at, p1[i]) == at) {
            EXPECT_EQ(exact.Data1()[i], p1[i]) << i;
        }
    }
    const auto [ids1, ids2] = IdsByText(one, two, AsIs);
    EXPECT_EQ(Script(exact.Data1(), one.size(), exact.Data2(), two.size()),
              Script(ids1.data(), one.size(), ids2.data(), two.size()));
}

// Binary files compare by their bytes, and colliding bytes no longer pair; with an option,
// by their folded texts, whose HashLine values may collide as well.
TEST(ExactBytePrints, CollidingBytesNoLongerPair)
{
    const auto [bx, by] = CollidingByteLines();
    const auto [tx, ty] = CollidingLines();
    const QByteArray nul("a\0\n", 3); // a NUL makes the file binary
    const struct {
        const char *name;
        QByteArray one, two;
        bool ignoreCase;
        std::vector<bool> equal; // line by line
    } cases[] = {
        {"colliding bytes", nul + bx + "\n", nul + by + "\n", false, {true, false}},
        {"colliding texts, case ignored",
         nul + tx.toUtf8() + "\nABC\n",
         nul + ty.toUtf8() + "\nabc\n",
         true,
         {true, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore one, two;
        TTextFormat f1, f2;
        LinesFromBytes(one, c.one, &f1);
        LinesFromBytes(two, c.two, &f2);
        ASSERT_TRUE(f1.Binary && f2.Binary);
        ASSERT_EQ(one.Count(), qsizetype(c.equal.size()));
        const std::vector<uint32_t> t1 = Hashes(one, c.ignoreCase), t2 = Hashes(two, c.ignoreCase);
        const std::vector<uint32_t> raw1 = BytePrints(one, f1.Coding, t1.data(), c.ignoreCase),
                                    raw2 = BytePrints(two, f2.Coding, t2.data(), c.ignoreCase);
        EXPECT_EQ(raw1, raw2); // the fault: every line pairs
        const TEnginePrints exact = ExactBytePrints(one, f1.Coding, t1.data(), two, f2.Coding,
                                                    t2.data(), c.ignoreCase, false);
        for (std::size_t i = 0; i < c.equal.size(); ++i) {
            EXPECT_EQ(exact.Data1()[i] == exact.Data2()[i], c.equal[i]) << "line " << i;
            EXPECT_EQ(exact.Data1()[i], raw1[i]) << "side 1 keeps its values, line " << i;
        }
    }
}

// `dravlin-script A B` prints the change between two files that differ only in two
// colliding lines, also with an option on.
TEST(HarnessScript, CollidingLinesShowAsAChange)
{
    const auto [x, y] = CollidingLines();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &Name, const QString &Text) {
        QFile f(dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text.toUtf8());
    };
    write("a.txt", "A\n" + x + "\nb\n");
    write("b.txt", "a\n" + y + "\nb\n");
    const auto run = [&](const QStringList &Args) {
        QProcess p;
        p.start(DRAVLIN_SCRIPT, Args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        return p.readAllStandardOutput().toStdString();
    };
    EXPECT_EQ(run({dir.filePath("a.txt"), dir.filePath("b.txt")}), "modify 0 0 2\n");
    EXPECT_EQ(run({"--ignore-case", dir.filePath("a.txt"), dir.filePath("b.txt")}),
              "modify 1 1 1\n");
}
