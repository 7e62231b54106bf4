// The rules of the three-way merge, one hand-made case each, run through every style. The
// expected texts are what `git merge-file -p -L L -L B -L R L B R` prints for them (and
// its exit status, the number of conflicts), so each row also says how git applies the rule.
#include "MergeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// What one style must produce for a row. The count is kept per style because it can differ:
// JoinedAcrossThreeLines has 1 conflict in Merge but 2 in the other styles, while NarrowedIntoTwo
// has 2 in Merge and 1 in the others.
struct TExpected {
    int Conflicts;
    // The complete output, markers included. In LastLineWithoutBreak no input ends with a break,
    // yet each side's last line gets one so that the following marker starts on its own line.
    const char *Text;
};

// One row holds three inputs and the result for each style. Neighbouring rows often mark the two
// sides of a limit: three unchanged lines between conflicts are joined in Merge, four lines with
// letters keep them apart, and five lines without letters are joined again.
struct TRuleCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and use only
    // characters that GoogleTest accepts there.
    const char *Name;
    // The base comes first here, as InputOf takes it, while git's command line has it between the
    // two sides.
    const char *Base, *Local, *Remote;
    // Merge shows no base text and cuts a conflict down to the lines that differ. Diff3 adds the
    // base and keeps the conflict whole; Zdiff3 adds the base too but moves equal lines at either
    // end outside. With EmptyBase, a and c therefore stand outside the markers in Merge and Zdiff3
    // but inside them in Diff3.
    TExpected Merge, Diff3, Zdiff3; // by style
};

// clang-format off
const TRuleCase kRuleCases[] = {
    {"OneSideOnly", "a\nb\nc\n", "a\nX\nc\n", "a\nb\nc\n",
     {0, "a\nX\nc\n"}, {0, "a\nX\nc\n"}, {0, "a\nX\nc\n"}},
    {"BothSidesApart", "a\nb\nc\nd\ne\n", "a\nX\nc\nd\ne\n", "a\nb\nc\nd\nY\n",
     {0, "a\nX\nc\nd\nY\n"}, {0, "a\nX\nc\nd\nY\n"}, {0, "a\nX\nc\nd\nY\n"}},
    {"SameChangeTakenOnce", "a\nb\nc\n", "a\nX\nY\nc\n", "a\nX\nY\nc\n",
     {0, "a\nX\nY\nc\n"}, {0, "a\nX\nY\nc\n"}, {0, "a\nX\nY\nc\n"}},
    {"TouchingChangesConflict", "a\nb\nc\nd\n", "a\nX\nc\nd\n", "a\nb\nY\nd\n",
     {1, "a\n<<<<<<< L\nX\nc\n=======\nb\nY\n>>>>>>> R\nd\n"}, {1, "a\n<<<<<<< L\nX\nc\n||||||| B\nb\nc\n=======\nb\nY\n>>>>>>> R\nd\n"}, {1, "a\n<<<<<<< L\nX\nc\n||||||| B\nb\nc\n=======\nb\nY\n>>>>>>> R\nd\n"}},
    {"InsertionsAtOnePlace", "a\nb\n", "a\nX\nb\n", "a\nY\nb\n",
     {1, "a\n<<<<<<< L\nX\n=======\nY\n>>>>>>> R\nb\n"}, {1, "a\n<<<<<<< L\nX\n||||||| B\n=======\nY\n>>>>>>> R\nb\n"}, {1, "a\n<<<<<<< L\nX\n||||||| B\n=======\nY\n>>>>>>> R\nb\n"}},
    {"NarrowedToDifferingLines", "a\nb\nc\n", "a\n1\nx\n2\nc\n", "a\n1\ny\n2\nc\n",
     {1, "a\n1\n<<<<<<< L\nx\n=======\ny\n>>>>>>> R\n2\nc\n"}, {1, "a\n<<<<<<< L\n1\nx\n2\n||||||| B\nb\n=======\n1\ny\n2\n>>>>>>> R\nc\n"}, {1, "a\n1\n<<<<<<< L\nx\n||||||| B\nb\n=======\ny\n>>>>>>> R\n2\nc\n"}},
    {"NarrowedIntoTwo", "a\nb\nz\n", "a\n1\nx\nk1\nk2\nk3\nk4\nx\n2\nz\n", "a\n1\ny\nk1\nk2\nk3\nk4\ny\n2\nz\n",
     {2, "a\n1\n<<<<<<< L\nx\n=======\ny\n>>>>>>> R\nk1\nk2\nk3\nk4\n<<<<<<< L\nx\n=======\ny\n>>>>>>> R\n2\nz\n"}, {1, "a\n<<<<<<< L\n1\nx\nk1\nk2\nk3\nk4\nx\n2\n||||||| B\nb\n=======\n1\ny\nk1\nk2\nk3\nk4\ny\n2\n>>>>>>> R\nz\n"}, {1, "a\n1\n<<<<<<< L\nx\nk1\nk2\nk3\nk4\nx\n||||||| B\nb\n=======\ny\nk1\nk2\nk3\nk4\ny\n>>>>>>> R\n2\nz\n"}},
    {"JoinedAcrossThreeLines", "a\nb\nk1\nk2\nk3\nc\nd\n", "a\nX\nk1\nk2\nk3\nC\nd\n", "a\nY\nk1\nk2\nk3\nD\nd\n",
     {1, "a\n<<<<<<< L\nX\nk1\nk2\nk3\nC\n=======\nY\nk1\nk2\nk3\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\nk1\nk2\nk3\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\nk1\nk2\nk3\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}},
    {"KeptApartByFourLines", "a\nb\nk1\nk2\nk3\nk4\nc\nd\n", "a\nX\nk1\nk2\nk3\nk4\nC\nd\n", "a\nY\nk1\nk2\nk3\nk4\nD\nd\n",
     {2, "a\n<<<<<<< L\nX\n=======\nY\n>>>>>>> R\nk1\nk2\nk3\nk4\n<<<<<<< L\nC\n=======\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\nk1\nk2\nk3\nk4\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\nk1\nk2\nk3\nk4\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}},
    {"JoinedAcrossLinesWithoutLetters", "a\nb\n}\n\n  }\n--\n{\nc\nd\n", "a\nX\n}\n\n  }\n--\n{\nC\nd\n", "a\nY\n}\n\n  }\n--\n{\nD\nd\n",
     {1, "a\n<<<<<<< L\nX\n}\n\n  }\n--\n{\nC\n=======\nY\n}\n\n  }\n--\n{\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\n}\n\n  }\n--\n{\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}, {2, "a\n<<<<<<< L\nX\n||||||| B\nb\n=======\nY\n>>>>>>> R\n}\n\n  }\n--\n{\n<<<<<<< L\nC\n||||||| B\nc\n=======\nD\n>>>>>>> R\nd\n"}},
    {"OneSideDeletes", "a\nb\nc\nd\n", "a\nd\n", "a\nb\nc\nd\n",
     {0, "a\nd\n"}, {0, "a\nd\n"}, {0, "a\nd\n"}},
    {"DeleteAgainstChange", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n",
     {1, "a\n<<<<<<< L\n=======\nB\n>>>>>>> R\nc\n"}, {1, "a\n<<<<<<< L\n||||||| B\nb\n=======\nB\n>>>>>>> R\nc\n"}, {1, "a\n<<<<<<< L\n||||||| B\nb\n=======\nB\n>>>>>>> R\nc\n"}},
    {"EmptyBase", "", "a\nb\nc\n", "a\nx\nc\n",
     {1, "a\n<<<<<<< L\nb\n=======\nx\n>>>>>>> R\nc\n"}, {1, "<<<<<<< L\na\nb\nc\n||||||| B\n=======\na\nx\nc\n>>>>>>> R\n"}, {1, "a\n<<<<<<< L\nb\n||||||| B\n=======\nx\n>>>>>>> R\nc\n"}},
    {"LastLineWithoutBreak", "a\nb", "a\nb\nc", "a\nB",
     {1, "a\n<<<<<<< L\nb\nc\n=======\nB\n>>>>>>> R\n"}, {1, "a\n<<<<<<< L\nb\nc\n||||||| B\nb\n=======\nB\n>>>>>>> R\n"}, {1, "a\n<<<<<<< L\nb\nc\n||||||| B\nb\n=======\nB\n>>>>>>> R\n"}},
    {"BreakAddedAtEnd", "a\nb", "a\nb\n", "x\na\nb",
     {0, "x\na\nb\n"}, {0, "x\na\nb\n"}, {0, "x\na\nb\n"}},
};
// clang-format on

class MergeRules : public ::testing::TestWithParam<TRuleCase>
{
};

TEST_P(MergeRules, EveryStyleMergesAsGitDoes)
{
    const TRuleCase &c = GetParam();
    const TMergeInput input = InputOf(c.Base, c.Local, c.Remote);
    // Pairs each style with its own expectation; swapping two entries would go unnoticed in rows
    // where the styles agree, such as OneSideOnly.
    const std::pair<TMergeStyle, TExpected> styles[] = {{TMergeStyle::Merge, c.Merge},
                                                        {TMergeStyle::Diff3, c.Diff3},
                                                        {TMergeStyle::Zdiff3, c.Zdiff3}};
    for (const auto &[style, expected] : styles) {
        SCOPED_TRACE(StyleName(style));
        // No row expects -1, so a count that was never filled in fails the second check.
        int conflicts = -1;
        // This call also fills in conflicts, so it has to come before the count is compared. Both
        // checks are EXPECT, so a mismatch in one style still lets the remaining styles run.
        EXPECT_EQ(MergeBytes(input, style, &conflicts).toStdString(), expected.Text);
        EXPECT_EQ(conflicts, expected.Conflicts);
    }
}

// Makes one test per row, so a broken rule is reported under its own name.
INSTANTIATE_TEST_SUITE_P(Rules, MergeRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The regions name who changed what, which the window colours: one of each kind here, and
// together they cover every line of each text once, in order.
TEST(MergeRegions, KindsAndCoverage)
{
    const TMergeInput input = InputOf("a\nb\nc\nd\ne\nf\ng\nh\ni\n",
                                      "a\nB\nc\nd\ne\nF\ng\nh\nI\n",
                                      "a\nb\nc\nD\ne\nF\ng\nh\nJ\n");
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
    using K = TMergeRegionKind;
    std::vector<K> kinds;
    for (const TMergeRegion &r : regions)
        kinds.push_back(r.Kind);
    // The equal change to f counts as Both, not as a conflict, and g and h share one Unchanged
    // region, which makes eight regions for nine lines.
    EXPECT_EQ(kinds, (std::vector<K>{K::Unchanged, K::Local, K::Unchanged, K::Remote,
                                     K::Unchanged, K::Both, K::Unchanged, K::Conflict}));
    // Holds, for each of the three texts, the line at which the next region must start. The region
    // for g and h, for instance, starts at 6 and moves it to 8.
    std::array<int, 3> next{};
    for (const TMergeRegion &r : regions) {
        for (int t = 0; t < 3; ++t) {
            // A larger Start would mean skipped lines, a smaller one lines covered twice.
            EXPECT_EQ(r.Start[t], next[t]);
            next[t] += r.Count[t];
        }
    }
    // The loop alone would accept a list that stops early; the totals show that all nine lines of
    // each text were reached.
    EXPECT_EQ(next, (std::array<int, 3>{9, 9, 9}));
}

} // namespace
