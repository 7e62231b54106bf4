/*
 * Turns short strings into line fingerprints, runs the engine on them and judges the script
 * without the engine's help. RunDiff yields the script, CheckScript replays it over both texts,
 * and ScriptCost can then be compared with MinimalCost. A cost means little unless CheckScript has
 * returned an empty string, since a script that doesn't apply can still be cheap.
 */
#include "DiffTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

std::vector<uint32_t> Lines(const std::string &letters)
{
    std::vector<uint32_t> lines;
    for (char c : letters) {
        // Only spaces are skipped, so "ab" and "a b" give the same two lines.
        if (c != ' ')
            lines.push_back(uint32_t(static_cast<unsigned char>(c)));
    }
    return lines;
}

// Walks the script, pairing the lines it leaves uncovered: applying it rebuilds file 2
// exactly when every pair is equal and the records take file 2's lines where the pairing
// puts them.
std::string CheckScript(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                 const std::vector<TChangeRec> &script)
{
    const int n = int(a.size()), m = int(b.size());
    // cx and cy are the next lines of file 1 and file 2 not yet accounted for; lastX starts at -1
    // so that a first record at 0 passes.
    int cx = 0, cy = 0, lastX = -1;
    auto pairUpTo = [&](int x) -> bool {
        for (; cx < x; ++cx, ++cy) {
            if (cy >= m || a[cx] != b[cy])
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const TChangeRec &r = script[i];
        std::ostringstream where;
        where << "record " << i << " {" << r.Kind << "," << r.x << "," << r.y << ","
              << r.Range << "}: ";
        // Two records can't share an x, so an add and a delete at one place must be joined into a
        // modify.
        if (r.x <= lastX)
            return where.str() + "x not strictly ascending";
        if (r.Range < 1 || r.x < cx)
            return where.str() + "bad range or overlap";
        if (!pairUpTo(r.x))
            return where.str() + "unchanged lines do not pair up";
        lastX = r.x;
        if (r.Kind == ckDelete && r.y != 0)
            return where.str() + "delete with y != 0";
        if (r.Kind != ckDelete && r.y != cy)
            return where.str() + "y does not follow the pairing";
        if (r.Kind != ckAdd && r.x + r.Range > n)
            return where.str() + "past the end of file 1";
        if (r.Kind != ckDelete && r.y + r.Range > m)
            return where.str() + "past the end of file 2";
        // A modify moves both cursors. For "a b" to "x y z", modify 0 0 2 moves them to 2 and 2,
        // then add 2 2 1 moves cy to 3, the end of file 2.
        if (r.Kind != ckAdd)
            cx += r.Range;
        if (r.Kind != ckDelete)
            cy += r.Range;
    }
    // An empty script therefore passes only for equal texts.
    if (!pairUpTo(n) || cy != m)
        return "unchanged tail does not pair up";
    return {};
}

int ScriptCost(const std::vector<TChangeRec> &script)
{
    int cost = 0;
    for (const TChangeRec &r : script)
        cost += r.Kind == ckModify ? 2 * r.Range : r.Range;
    return cost;
}

int MinimalCost(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    // Two rows are enough, as each cell needs only the row above and its left neighbour. Column 0
    // stays 0.
    std::vector<int> row(b.size() + 1, 0), prev(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
        std::swap(row, prev);
    }
    // The last swap left the final row in prev. For "a b" and "b a" the common length is 1, so the
    // cost is 4 - 2 = 2.
    return int(a.size() + b.size()) - 2 * prev[b.size()];
}

std::vector<TChangeRec> RunDiff(TDiff &diff, const std::vector<uint32_t> &a,
                            const std::vector<uint32_t> &b)
{
    // An empty text is still a present array.
    static const uint32_t none = 0;
    // data() of an empty vector may be null, and Execute returns false for a null array.
    EXPECT_TRUE(diff.Execute(a.empty() ? &none : a.data(), b.empty() ? &none : b.data(),
                             int(a.size()), int(b.size())));
    return diff.Changes();
}
