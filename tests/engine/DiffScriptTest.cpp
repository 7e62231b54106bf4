// Scripts of the difference engine: exact shapes for the small cases the display depends
// on, and properties (applies, invariants, minimal cost) over every small pair.
#include "DiffTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Both texts are in the form Lines reads, one letter per line, and script lists the expected
// records in order as kind, x, y, Range.
struct ScriptCase {
    const char *name;
    std::string file1;
    std::string file2;
    std::vector<TChangeRec> script;
};

std::string Show(const std::vector<TChangeRec> &script)
{
    // Kind indexes this array directly, so the words must stand in the order of the enumerators'
    // values.
    static const char *kinds[] = {"add", "delete", "modify"};
    std::string s;
    for (const TChangeRec &r : script) {
        s += std::string("{") + kinds[r.Kind] + " " + std::to_string(r.x) + " " +
             std::to_string(r.y) + " " + std::to_string(r.Range) + "} ";
    }
    return s;
}

const ScriptCase kCases[] = {
    {"mixed", "a b c a b b a", "c b a b a c",
     {{ckModify, 0, 0, 1}, {ckDelete, 2, 0, 1}, {ckDelete, 5, 0, 1}, {ckAdd, 7, 5, 1}}},
    {"one line replaced (AddDel)", "a", "b", {{ckModify, 0, 0, 1}}},
    {"two replaced", "a b", "c d", {{ckModify, 0, 0, 2}}},
    {"two replaced by three", "a b", "x y z", {{ckModify, 0, 0, 2}, {ckAdd, 2, 2, 1}}},
    {"three replaced by two", "a b c", "x y", {{ckModify, 0, 0, 2}, {ckDelete, 2, 0, 1}}},
    {"two single modifies", "a b c d e", "a x c y e",
     {{ckModify, 1, 1, 1}, {ckModify, 3, 3, 1}}},
    {"swap (DelDiagAdd)", "a b", "b a", {{ckDelete, 0, 0, 1}, {ckAdd, 2, 1, 1}}},
    {"AddDiagDel", "a b c", "b a b", {{ckAdd, 0, 0, 1}, {ckDelete, 2, 0, 1}}},
    {"DelDiagDel", "x a y", "a", {{ckDelete, 0, 0, 1}, {ckDelete, 2, 0, 1}}},
    {"AddDiagAdd", "a", "x a y", {{ckAdd, 0, 0, 1}, {ckAdd, 1, 2, 1}}},
    {"reversed", "a b c d", "d c b a", {{ckAdd, 0, 0, 3}, {ckDelete, 1, 0, 3}}},
    {"head trimmed first", "a a a", "a a", {{ckDelete, 2, 0, 1}}},
    {"repeated line added", "a b", "a a b", {{ckAdd, 1, 1, 1}}},
    {"identical", "a b c", "a b c", {}},
    // Nothing shared and side 1 three lines longer: the backward front's far end fell just
    // outside the diagonal vectors.
    {"nothing shared, side 1 longer", "a a a a", "b", {{ckModify, 0, 0, 1}, {ckDelete, 1, 0, 3}}},
    {"nothing shared, side 2 longer", "b", "a a a a", {{ckModify, 0, 0, 1}, {ckAdd, 1, 1, 3}}},
    {"file 1 empty", "", "a b", {{ckAdd, 0, 0, 2}}},
    {"file 2 empty", "a b", "", {{ckDelete, 0, 0, 2}}},
    {"both empty", "", "", {}},
};

class ScriptTable : public testing::TestWithParam<ScriptCase>
{
};

TEST_P(ScriptTable, ExactScript)
{
    const ScriptCase &c = GetParam();
    TDiff diff;
    const auto script = RunDiff(diff, Lines(c.file1), Lines(c.file2));
    // Comparing the printed forms makes a failure show both scripts as readable records.
    EXPECT_EQ(Show(script), Show(c.script));
    EXPECT_EQ(diff.ChangeCount(), int(c.script.size()));
}

INSTANTIATE_TEST_SUITE_P(Engine, ScriptTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScriptCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "swap (DelDiagAdd)" becomes "swap__DelDiagAdd_". Case names must
                             // stay unique after this replacement.
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Checks one pair against helpers that don't use the engine: the script must apply, and its cost
// must equal the minimum. The failure is not fatal, so callers test HasFailure to stop.
void ExpectSound(TDiff &diff, const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    const auto script = RunDiff(diff, a, b);
    const std::string error = CheckScript(a, b, script);
    if (!error.empty() || ScriptCost(script) != MinimalCost(a, b)) {
        ADD_FAILURE() << error << " cost " << ScriptCost(script) << " minimum "
                      << MinimalCost(a, b) << " script " << Show(script);
    }
}

// Builds the texts shortest first, starting from the empty one: the list grows while it is walked,
// and each text shorter than maxLines appends one longer copy per letter. For 5 and 3 that is 1 +
// 3 + 9 + 27 + 81 + 243 = 364 texts.
std::vector<std::vector<uint32_t>> AllTexts(int maxLines, int letters)
{
    std::vector<std::vector<uint32_t>> texts{{}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (int(texts[i].size()) == maxLines)
            continue;
        for (int c = 0; c < letters; ++c) {
            // A copy, and an index instead of an iterator, because push_back may move the whole
            // list.
            auto longer = texts[i];
            longer.push_back(uint32_t('a' + c));
            texts.push_back(std::move(longer));
        }
    }
    return texts;
}

} // namespace

// Every pair of texts of up to 5 lines over 3 distinct lines: 132,496 comparisons.
TEST(ScriptProperties, EverySmallPairIsMinimalAndSound)
{
    const auto texts = AllTexts(5, 3);
    TDiff diff; // reused, as the window reuses it
    for (const auto &a : texts) {
        for (const auto &b : texts) {
            ExpectSound(diff, a, b);
            // Stops at the first bad pair, which would otherwise be buried under thousands of
            // similar failures.
            if (HasFailure())
                return;
        }
    }
}

TEST(ScriptProperties, RandomPairsAreMinimalAndSound)
{
    // The fixed seed repeats the same pairs from run to run, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    TDiff diff;
    for (int round = 0; round < 3000 && !HasFailure(); ++round) {
        // The first 2000 rounds stay at 12 lines or fewer; the last 1000 go up to 60. Four letters
        // make repeated lines common.
        std::uniform_int_distribution<int> len(0, round < 2000 ? 12 : 60);
        std::uniform_int_distribution<uint32_t> letter(0, 3);
        std::vector<uint32_t> a(std::size_t(len(rng))), b;
        for (auto &v : a)
            v = letter(rng);
        // Half the pairs are edits of file 1, closer to real texts than two random draws.
        if (round % 2) {
            b = a;
            // Counting down to 0 inclusive gives at least one edit: a draw of 12 gives 4 edits, a
            // draw of 3 gives one.
            for (int e = len(rng) / 4; e >= 0; --e) {
                // The position may equal the size, meaning the end, where nothing can be erased,
                // so the edit is then an insertion. An empty text likewise only gains lines.
                std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
                if (rng() % 2 && at < b.size())
                    b.erase(b.begin() + std::ptrdiff_t(at));
                else
                    b.insert(b.begin() + std::ptrdiff_t(at), letter(rng));
            }
        } else {
            b.resize(std::size_t(len(rng)));
            for (auto &v : b)
                v = letter(rng);
        }
        ExpectSound(diff, a, b);
    }
}

// Wholly different texts of equal length need exactly MaxD iterations: the search bound
// must not stop one short.
TEST(ScriptProperties, WhollyDifferentTextsComplete)
{
    std::vector<uint32_t> a(700), b(700);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = uint32_t(i);
        // The offset keeps the two value ranges, 0 to 699 and 100000 to 100699, apart, so no line
        // can match.
        b[i] = uint32_t(i + 100000);
    }
    TDiff diff;
    const auto script = RunDiff(diff, a, b);
    // Fatal, because the next line reads script[0].
    ASSERT_EQ(script.size(), 1u);
    EXPECT_EQ(script[0], (TChangeRec{ckModify, 0, 0, 700}));
}
