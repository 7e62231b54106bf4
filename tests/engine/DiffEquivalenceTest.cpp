// The search computes only the diagonals that can matter. It must give exactly what the
// plain search over every diagonal gives: the same script, ties included, the same number
// of iterations (one pump each) and the same progress fronts at every pump.
#include "DiffTestSupport.h"
#include "ReferenceDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

// The lines of a small text; the size and the first lines of a large one.
std::string Show(const std::vector<uint32_t> &lines)
{
    std::ostringstream s;
    s << lines.size() << " lines: ";
    for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 80); ++i)
        s << lines[i] << ' ';
    if (lines.size() > 80)
        s << "... ";
    return s.str();
}

class Equivalence
{
public:
    // wide: whether the search may step sixteen diagonals at a time (where the processor
    // can, the default); keep: whether every region then keeps its front points' lines
    // (by default only long ones do). Every way it must be the plain search.
    explicit Equivalence(bool wide = true, bool keep = false)
    {
        fDiff.setWideSearch(wide);
        if (keep)
            fDiff.setKeepLinesFrom(0);
        // The search itself is under test here, iteration by iteration; the shortcut for
        // texts without a common line has a test of its own below.
        fDiff.setUnrelatedShortcut(false);
        fDiff.setPumpHook([this] { fPumps.push_back({fDiff.ForwardX(), fDiff.BackwardX()}); });
    }

    // Empty when both searches agree; otherwise what differs.
    std::string Compare(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
    {
        ++fCompared;
        fPumps.clear();
        fReference.Execute(a, b);
        const auto script = RunDiff(fDiff, a, b);
        fPumps.push_back({fDiff.ForwardX(), fDiff.BackwardX()});
        std::string error;
        if (script != fReference.Changes())
            error = "scripts differ";
        else if (fPumps.size() != fReference.Pumps().size())
            error = "iteration counts differ";
        else if (fPumps != fReference.Pumps())
            error = "progress fronts differ";
        if (!error.empty())
            error += " for a = " + Show(a) + "/ b = " + Show(b);
        return error;
    }

    int Compared() const { return fCompared; }

private:
    TDiff fDiff;
    ReferenceDiff fReference;
    std::vector<ReferenceDiff::Fronts> fPumps;
    int fCompared = 0;
};

std::vector<std::vector<uint32_t>> AllTexts(int maxLines, int letters)
{
    std::vector<std::vector<uint32_t>> texts{{}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (int(texts[i].size()) == maxLines)
            continue;
        for (int c = 0; c < letters; ++c) {
            auto longer = texts[i];
            longer.push_back(uint32_t(c));
            texts.push_back(std::move(longer));
        }
    }
    return texts;
}

std::vector<uint32_t> Random(std::mt19937 &rng, int size, int letters)
{
    std::uniform_int_distribution<uint32_t> letter(0, uint32_t(letters - 1));
    std::vector<uint32_t> v(std::size_t(size), 0);
    for (auto &x : v)
        x = letter(rng);
    return v;
}

// File 1 with a few runs inserted, deleted or replaced: pairs close to real edits.
std::vector<uint32_t> Edited(std::mt19937 &rng, std::vector<uint32_t> b, int edits,
                             int letters)
{
    std::uniform_int_distribution<uint32_t> letter(0, uint32_t(letters - 1));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = rng() % (b.size() + 1);
        const std::size_t run = 1 + rng() % 4;
        switch (rng() % 3) {
        case 0:
            for (std::size_t i = 0; i < run; ++i)
                b.insert(b.begin() + std::ptrdiff_t(at), letter(rng));
            break;
        case 1:
            b.erase(b.begin() + std::ptrdiff_t(at),
                    b.begin() + std::ptrdiff_t(std::min(b.size(), at + run)));
            break;
        default:
            for (std::size_t i = at; i < std::min(b.size(), at + run); ++i)
                b[i] = letter(rng);
            break;
        }
    }
    return b;
}

} // namespace

// Every pair of texts of up to 6 lines over 2 and over 3 distinct lines.
TEST(SearchEquivalence, EverySmallPair)
{
    Equivalence eq;
    for (int letters : {2, 3}) {
        const auto texts = AllTexts(6, letters);
        for (const auto &a : texts) {
            for (const auto &b : texts) {
                const std::string error = eq.Compare(a, b);
                ASSERT_EQ(error, "");
            }
        }
    }
    EXPECT_EQ(eq.Compared(), 127 * 127 + 1093 * 1093);
}

// Sizes 0 .. 60, alphabets 1 .. 8, with a share of very lopsided shapes.
TEST(SearchEquivalence, RandomPairs)
{
    std::mt19937 rng(7321);
    Equivalence eq;
    const std::pair<int, int> lopsided[] = {{1, 60}, {0, 60}, {3, 50}, {2, 57}, {5, 60}};
    for (int round = 0; round < 60000; ++round) {
        const int letters = 1 + round % 8;
        int n1, n2;
        if (round % 4 == 0) {
            const auto shape = lopsided[std::size_t(round / 4) % std::size(lopsided)];
            n1 = shape.first, n2 = shape.second;
            if (round % 8 == 0)
                std::swap(n1, n2);
        } else {
            n1 = int(rng() % 61), n2 = int(rng() % 61);
        }
        const auto a = Random(rng, n1, letters);
        const auto b = round % 3 == 1 ? Edited(rng, a, 1 + int(rng() % 6), letters)
                                      : Random(rng, n2, letters);
        const std::string error = eq.Compare(a, b);
        ASSERT_EQ(error, "") << "round " << round;
    }
}

// A few thousand lines, lopsided and not: long searches with deep recursion.
TEST(SearchEquivalence, LargerPairs)
{
    std::mt19937 rng(99);
    Equivalence eq;
    const std::pair<int, int> shapes[] = {{1, 3000}, {3000, 2}, {40, 4000}, {4000, 150},
                                          {2500, 2500}, {0, 3000}, {700, 3500}};
    for (int round = 0; round < 28; ++round) {
        const auto [n1, n2] = shapes[std::size_t(round) % std::size(shapes)];
        const int letters = round < 14 ? 2 + round % 5 : 50 + 1000 * (round % 3);
        const auto a = Random(rng, n1, letters);
        const auto b = round % 2 && n1 > 100 && n2 > 100
                           ? Edited(rng, a, n2 / 40, letters)
                           : Random(rng, n2, letters);
        const std::string error = eq.Compare(a, b);
        ASSERT_EQ(error, "") << "round " << round;
    }
}

// Texts without a line in common are scripted without a search: the script must be the
// search's own, ties included, for every shape.
TEST(SearchEquivalence, UnrelatedTextsScriptedDirectly)
{
    TDiff searched, direct;
    searched.setUnrelatedShortcut(false);
    auto unrelated = [](int n1, int n2) {
        std::vector<uint32_t> a(static_cast<std::size_t>(n1)), b(static_cast<std::size_t>(n2));
        for (int i = 0; i < n1; ++i)
            a[std::size_t(i)] = uint32_t(i % 3); // repeats within a text do not matter
        for (int i = 0; i < n2; ++i)
            b[std::size_t(i)] = uint32_t(100 + i % 5);
        return std::pair{a, b};
    };
    std::vector<std::pair<int, int>> shapes;
    for (int n1 = 0; n1 <= 60; ++n1)
        for (int n2 = 0; n2 <= 60; ++n2)
            shapes.push_back({n1, n2});
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round)
        shapes.push_back({int(rng() % 3000), int(rng() % 3000)});
    shapes.push_back({4000, 1});
    shapes.push_back({1, 4000});
    for (const auto &[n1, n2] : shapes) {
        const auto [a, b] = unrelated(n1, n2);
        ASSERT_EQ(RunDiff(direct, a, b), RunDiff(searched, a, b)) << n1 << " x " << n2;
    }
    // One shared line anywhere means a search: the shortcut must not take it.
    auto [a, b] = unrelated(50, 40);
    b[17] = a[33];
    ASSERT_EQ(RunDiff(direct, a, b), RunDiff(searched, a, b));
}

// The search's faster forms on processors that have them: sixteen diagonals at a time, with
// and without the front points' lines kept, against the plain search, as above.
TEST(SearchEquivalence, WideStepsAreThePlainSearch)
{
    std::mt19937 rng(4242);
    Equivalence kept(true, true), wide(true, false), narrow(false);
    for (int round = 0; round < 30000; ++round) {
        const int letters = 1 + round % 8;
        const int n1 = int(rng() % 61), n2 = int(rng() % 61);
        const auto a = Random(rng, n1, letters);
        const auto b = round % 3 == 1 ? Edited(rng, a, 1 + int(rng() % 6), letters)
                                      : Random(rng, n2, letters);
        for (Equivalence *eq : {&kept, &wide, &narrow})
            ASSERT_EQ(eq->Compare(a, b), "") << "round " << round;
    }
    const std::pair<int, int> shapes[] = {{3000, 2}, {40, 4000}, {2500, 2500}, {700, 3500}};
    for (int round = 0; round < 12; ++round) {
        const auto [n1, n2] = shapes[std::size_t(round) % std::size(shapes)];
        const int letters = round < 6 ? 2 + round % 5 : 50 + 1000 * (round % 3);
        const auto a = Random(rng, n1, letters);
        const auto b = round % 2 && n1 > 100 && n2 > 100 ? Edited(rng, a, n2 / 40, letters)
                                                         : Random(rng, n2, letters);
        for (Equivalence *eq : {&kept, &wide, &narrow})
            ASSERT_EQ(eq->Compare(a, b), "") << "round " << round;
    }
}

// Texts that share only a few pairs of equal lines are scripted without a search too:
// pairs anywhere, lines repeated on either side (several pairs from one line), pairs in
// runs and at the corners, up to the limit and one past it.
TEST(SearchEquivalence, FewSharedLinesScriptedDirectly)
{
    TDiff searched, direct;
    searched.setUnrelatedShortcut(false);
    direct.setSparseFrom(0);
    std::mt19937 rng(11);
    auto check = [&](int n1, int n2, int shared, int round) {
        std::vector<uint32_t> a(static_cast<std::size_t>(n1)), b(static_cast<std::size_t>(n2));
        for (int i = 0; i < n1; ++i)
            a[std::size_t(i)] = uint32_t(i);
        for (int j = 0; j < n2; ++j)
            b[std::size_t(j)] = uint32_t(1'000'000 + j);
        for (int s = 0; s < shared && n1 > 0 && n2 > 0; ++s) {
            const std::size_t i = rng() % std::size_t(n1), j = rng() % std::size_t(n2);
            switch (rng() % 4) {
            case 0: // a run of equal lines
                for (std::size_t t = 0; i + t < a.size() && j + t < b.size() && t < 3; ++t)
                    b[j + t] = a[i + t];
                break;
            case 1: // a line of file 1 repeated in file 2
                b[j] = a[i];
                b[rng() % b.size()] = a[i];
                break;
            case 2: // at a corner
                if (rng() % 2)
                    b[0] = a[rng() % 2 ? 0 : i];
                else
                    b.back() = a[rng() % 2 ? a.size() - 1 : i];
                break;
            default:
                b[j] = a[i];
                break;
            }
        }
        ASSERT_EQ(RunDiff(direct, a, b), RunDiff(searched, a, b))
            << "round " << round << ", " << Show(a) << "/ " << Show(b);
    };
    for (int round = 0; round < 20000; ++round)
        check(int(rng() % 40), int(rng() % 40), 1 + int(rng() % 6), round);
    for (int round = 0; round < 12; ++round)
        check(1000 + int(rng() % 2500), 1000 + int(rng() % 2500), 1 + int(rng() % 90), round);
    // The limit itself, and one pair past it (searched as before).
    for (std::size_t pairs : {TDiff::SPARSE_PAIRS, TDiff::SPARSE_PAIRS + 1}) {
        std::vector<uint32_t> a(1500), b(1200);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = uint32_t(i);
        for (std::size_t j = 0; j < b.size(); ++j)
            b[j] = j < pairs ? uint32_t(j * 5) : uint32_t(1'000'000 + j);
        ASSERT_EQ(RunDiff(direct, a, b), RunDiff(searched, a, b)) << pairs;
    }
}

// A long search runs its two fronts on two threads: the script must be the one thread's,
// whichever front meets the other (odd and even delta) and however early the search
// splits over (the iteration it starts at is lowered to run it on small pairs too).
TEST(SearchEquivalence, TwoThreadSearchScriptsAsOne)
{
    TDiff one, two;
    one.setUnrelatedShortcut(false);
    one.setTwoThreadsFrom(0);
    two.setUnrelatedShortcut(false);
    // One pump per iteration either way.
    int onePumps = 0, twoPumps = 0;
    one.setPumpHook([&] { ++onePumps; });
    two.setPumpHook([&] { ++twoPumps; });
    std::mt19937 rng(2024);
    for (int round = 0; round < 400; ++round) {
        two.setTwoThreadsFrom(2 + round % 7);
        const int letters = 2 + round % 9;
        const auto a = Random(rng, int(rng() % 200), letters);
        const auto b = round % 2 ? Edited(rng, a, 1 + int(rng() % 30), letters)
                                 : Random(rng, int(rng() % 200), letters);
        onePumps = twoPumps = 0;
        ASSERT_EQ(RunDiff(two, a, b), RunDiff(one, a, b)) << "round " << round;
        ASSERT_EQ(twoPumps, onePumps) << "round " << round;
    }
    // Long enough for the default start, lopsided and not.
    two.setTwoThreadsFrom(4096);
    const std::pair<int, int> shapes[] = {{9000, 9000}, {9001, 7000}, {2500, 12000}};
    for (const auto &[n1, n2] : shapes) {
        const auto a = Random(rng, n1, 400);
        const auto b = Random(rng, n2, 400);
        onePumps = twoPumps = 0;
        ASSERT_EQ(RunDiff(two, a, b), RunDiff(one, a, b)) << n1 << " x " << n2;
        ASSERT_EQ(twoPumps, onePumps) << n1 << " x " << n2;
    }
    // Going back to one thread part way (as on a busy machine) changes nothing either,
    // whether the helper is a pass behind the caller's front, level with it or ahead.
    for (int round = 0; round < 300; ++round) {
        two.setTwoThreadsFrom(2 + round % 5);
        two.setTwoThreadsFor(1 + round % 4);
        const int letters = 2 + round % 9;
        const auto a = Random(rng, 20 + int(rng() % 200), letters);
        const auto b = round % 2 ? Edited(rng, a, 1 + int(rng() % 30), letters)
                                 : Random(rng, 20 + int(rng() % 200), letters);
        onePumps = twoPumps = 0;
        ASSERT_EQ(RunDiff(two, a, b), RunDiff(one, a, b)) << "round " << round;
        ASSERT_EQ(twoPumps, onePumps) << "round " << round;
    }
    two.setTwoThreadsFrom(4096);
    two.setTwoThreadsFor(0);
    // An abort at a pump ends the run there, as on one thread.
    const auto a = Random(rng, 9000, 400), b = Random(rng, 9000, 400);
    for (int at : {4200, 6000}) {
        int pumps = 0;
        two.setPumpHook([&] {
            if (++pumps == at)
                two.Cancel();
        });
        EXPECT_FALSE(two.Execute(a.data(), b.data(), 9000, 9000));
        EXPECT_EQ(pumps, at);
        EXPECT_EQ(two.ChangeCount(), 0);
    }
}

// Watched (a pump hook installed), the texts scripted without a search still pump once per
// iteration the search would run, so a person can follow and abort them as any other.
TEST(SearchEquivalence, ScriptedDirectlyStillPumpsAsTheSearch)
{
    std::mt19937 rng(3);
    auto sparse = [&](int n1, int n2, int shared) {
        std::vector<uint32_t> a(static_cast<std::size_t>(n1)), b(static_cast<std::size_t>(n2));
        for (int i = 0; i < n1; ++i)
            a[std::size_t(i)] = uint32_t(i);
        for (int j = 0; j < n2; ++j)
            b[std::size_t(j)] = uint32_t(1'000'000 + j);
        for (int s = 0; s < shared; ++s)
            b[rng() % b.size()] = a[rng() % a.size()];
        return std::pair{a, b};
    };
    for (const auto &[n1, n2, shared] :
         {std::tuple{3000, 2000, 0}, std::tuple{1500, 1800, 1}, std::tuple{2500, 2500, 40}}) {
        const auto [a, b] = sparse(n1, n2, shared);
        TDiff searched, direct;
        searched.setUnrelatedShortcut(false);
        int searchedPumps = 0, directPumps = 0;
        std::vector<ReferenceDiff::Fronts> searchedFronts, directFronts;
        searched.setPumpHook([&] {
            ++searchedPumps;
            searchedFronts.push_back({searched.ForwardX(), searched.BackwardX()});
        });
        direct.setPumpHook([&] {
            ++directPumps;
            directFronts.push_back({direct.ForwardX(), direct.BackwardX()});
        });
        ASSERT_EQ(RunDiff(direct, a, b), RunDiff(searched, a, b));
        EXPECT_EQ(directPumps, searchedPumps) << n1 << " x " << n2 << ", " << shared;
        // Without a pair the fronts grow by formula, so the progress shown is the search's
        // own; with pairs it lags where a snake would have carried a front further.
        if (shared == 0) {
            EXPECT_TRUE(directFronts == searchedFronts);
        }

        // An abort half way ends the run as it ends a search: no script.
        int pumps = 0;
        direct.setPumpHook([&] {
            if (++pumps == searchedPumps / 2)
                direct.Cancel();
        });
        EXPECT_FALSE(direct.Execute(a.data(), b.data(), n1, n2));
        EXPECT_EQ(pumps, searchedPumps / 2);
        EXPECT_EQ(direct.ChangeCount(), 0);
    }
}

namespace {

// Texts where many lines have no equal on the other side, as heavily edited ones have.
// Prose-like: next to every line unique, a blank one between paragraphs. Code-like: a
// third of the lines from a handful that recur (braces, blank lines), the rest unique.
// Runs of fresh lines replace, join or leave the text, spread over it or in a few
// stretches.
struct THeavyEdits {
    std::mt19937 rng;
    uint32_t fresh = 1000;

    uint32_t Line(bool code)
    {
        if (code ? rng() % 3 == 0 : rng() % 6 == 0)
            return code ? uint32_t(rng() % 6) : 0;
        return fresh++;
    }
    std::vector<uint32_t> Text(int n, bool code)
    {
        std::vector<uint32_t> t(static_cast<std::size_t>(n));
        for (auto &line : t)
            line = Line(code);
        return t;
    }
    std::vector<uint32_t> Edit(std::vector<uint32_t> t, int percent, int longest, bool code,
                               bool clustered)
    {
        const std::size_t n = t.size();
        std::size_t changed = 0;
        const std::size_t target = n * std::size_t(percent) / 100;
        std::size_t stretch = rng() % (n + 1);
        while (changed < target) {
            std::size_t at = rng() % (t.size() + 1);
            if (clustered) {
                if (rng() % 8 == 0)
                    stretch = rng() % (t.size() + 1);
                at = std::min(t.size(), stretch + rng() % 200);
            }
            const std::size_t run = 1 + rng() % std::size_t(longest);
            switch (rng() % 3) {
            case 0:
                for (std::size_t i = at; i < std::min(t.size(), at + run); ++i)
                    t[i] = Line(code);
                break;
            case 1:
                for (std::size_t i = 0; i < run; ++i)
                    t.insert(t.begin() + std::ptrdiff_t(at), Line(code));
                break;
            default:
                t.erase(t.begin() + std::ptrdiff_t(at),
                        t.begin() + std::ptrdiff_t(std::min(t.size(), at + run)));
                break;
            }
            changed += run;
        }
        return t;
    }
};

} // namespace

// A long search skips the front points that lie on no shortest script: the script must
// be the plain search's, ties included, with as many iterations, for every shape, whether
// the skipping starts at once or part way into the first region, on sixteen diagonals at a
// time or one, with the lines kept or not, on one thread or two.
TEST(SearchEquivalence, SkippingPointsOnNoShortestScriptKeepsTheScript)
{
    THeavyEdits gen{std::mt19937(8080)};
    TDiff plain;
    plain.setUnrelatedShortcut(false);
    plain.setPruneFrom(0);
    int plainPumps = 0;
    plain.setPumpHook([&] { ++plainPumps; });
    struct TForm {
        bool wide, keep, two;
    };
    const TForm forms[] = {{true, false, false},
                           {false, false, false},
                           {true, true, false},
                           {true, false, true},
                           {false, false, true}};
    for (int round = 0; round < 160; ++round) {
        const bool code = round % 2 == 0, clustered = round % 4 >= 2;
        const int n = 200 + int(gen.rng() % 2800);
        const int percent = round % 3 == 0 ? 30 : 10;
        const int longest = round % 5 < 3 ? 5 : 60;
        const auto a = gen.Text(n, code);
        const auto b = gen.Edit(a, percent, longest, code, clustered);
        plainPumps = 0;
        const auto expected = RunDiff(plain, a, b);
        const TForm form = forms[std::size_t(round) % std::size(forms)];
        TDiff skipping;
        skipping.setUnrelatedShortcut(false);
        skipping.setWideSearch(form.wide);
        if (form.keep)
            skipping.setKeepLinesFrom(0);
        skipping.setTwoThreadsFrom(form.two ? 2 + round % 7 : 0, 0);
        skipping.setPruneFrom(1 + round % 40);
        skipping.setPruneAt(1 + int(gen.rng() % 64));
        int pumps = 0;
        skipping.setPumpHook([&] { ++pumps; });
        ASSERT_EQ(RunDiff(skipping, a, b), expected)
            << "round " << round << ", " << Show(a) << "/ " << Show(b);
        ASSERT_EQ(pumps, plainPumps) << "round " << round;
    }
    // Lines mostly without an equal, or all with one (the counts bound nothing), and
    // lopsided texts.
    for (int round = 0; round < 40; ++round) {
        const int n1 = 1 + int(gen.rng() % 1500), n2 = 1 + int(gen.rng() % 1500);
        const int letters = round % 2 ? 3 : 2000;
        auto a = Random(gen.rng, n1, letters),
             b = Random(gen.rng, round % 3 ? n2 : n1 / 8 + 1, letters);
        if (round % 4 == 1)
            b = Edited(gen.rng, a, 1 + n1 / 20, letters);
        const auto expected = RunDiff(plain, a, b);
        TDiff skipping;
        skipping.setUnrelatedShortcut(false);
        skipping.setPruneFrom(1);
        skipping.setPruneAt(1 + round % 9);
        ASSERT_EQ(RunDiff(skipping, a, b), expected) << "round " << round;
    }
}
