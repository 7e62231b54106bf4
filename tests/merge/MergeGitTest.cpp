// The merge against real `git merge-file` on generated triples, in every style: the same
// bytes and the same number of conflicts. The triples are small and dense with changes, so
// changes of the two sides overlap, touch, repeat each other and lie a few lines apart,
// and every rule is met many times over. Inserted lines are new or drawn from a small pool
// shared by the two sides, which makes equal changes on both.
#include "MergeTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace
{

class TTripleGen
{
public:
    explicit TTripleGen(uint32_t Seed) : fRng(Seed) {}

    QByteArrayList Base()
    {
        QByteArrayList lines;
        for (int k = 0, n = Pick(61); k < n; ++k)
            lines << (Chance(0.15) ? QByteArray(k, ' ') + "}" : "b" + QByteArray::number(k));
        return lines;
    }
    // Runs of 1 to 3 lines replaced by 0 to 3 new ones, and insertions of 1 to 3 lines.
    QByteArrayList Edit(const QByteArrayList &From, int Side, double Rate)
    {
        QByteArrayList out;
        int fresh = 0;
        const auto newLines = [&](int count) {
            for (int k = 0; k < count; ++k)
                out << (Chance(0.5)
                            ? "s" + QByteArray::number(Side) + "_" + QByteArray::number(fresh++)
                            : "p" + QByteArray::number(Pick(10)));
        };
        for (qsizetype i = 0; i <= From.size();) {
            const double r = Uniform();
            if (r < Rate && i < From.size()) {
                i += 1 + Pick(3);
                newLines(Pick(4));
                continue;
            }
            if (r < 2 * Rate)
                newLines(1 + Pick(3));
            if (i < From.size())
                out << From[i];
            ++i;
        }
        return out;
    }
    QByteArray File(const QByteArrayList &Lines)
    {
        QByteArray bytes = Lines.join('\n');
        if (!Lines.isEmpty() && !Chance(0.1))
            bytes += '\n';
        return bytes;
    }
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(fRng); }
    bool Chance(double p) { return Uniform() < p; }
    int Pick(int n) { return int(fRng() % uint32_t(n)); }

private:
    std::mt19937 fRng;
};

TEST(MergeAgainstGit, GeneratedTriplesInEveryStyle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int failures = 0;
    for (uint32_t seed = 1; seed <= 250 && failures < 3; ++seed) {
        TTripleGen gen(seed);
        const QByteArrayList base = gen.Base();
        const double rate = std::array{0.03, 0.08, 0.15}[gen.Pick(3)];
        const QByteArrayList local = gen.Edit(base, 1, rate);
        // Now and then REMOTE builds on LOCAL: many equal changes, conflicts to narrow.
        const QByteArrayList remote = gen.Edit(gen.Chance(0.2) ? local : base, 2, rate);
        const QByteArray b = gen.File(base), l = gen.File(local), r = gen.File(remote);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        failures += !SameAsMergeFile(dir.path(), b, l, r);
    }
}

} // namespace
