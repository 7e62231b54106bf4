/*
 * Builds repeatable test texts from a seed and derives changed versions of them. A SourceWriter
 * holds the random generator and makes words, statements and prose lines; the generators stack
 * these into functions or paragraphs and cut the result to the wanted length. The two change
 * functions walk the base once, copying untouched lines and replacing, deleting or inserting a run
 * in each slot. Every random choice advances the one generator, so adding, dropping or reordering
 * a draw alters all the text after it.
 */
#include "TextGen.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace {

// Words are drawn by index modulo the table's size, so adding or removing an entry changes the
// text of every seed.
const char *const kWords[] = {
    "buffer", "count", "index", "node",   "value",  "result", "offset", "length", "item",
    "entry",  "table", "state", "config", "parser", "token",  "stream", "cache",  "limit",
    "flags",  "size",  "data",  "list",   "map",    "key",    "child",  "parent", "line",
    "text",   "width", "height", "source", "target", "range", "error",  "status", "handle",
    "block",  "frame", "queue", "timer",  "event",  "level",  "scope",  "field",  "path"};
const char *const kTypes[] = {"int", "size_t", "bool", "double", "uint32_t", "Node *",
                              "const char *", "std::string", "auto"};
const char *const kOps[] = {"==", "!=", "<", ">", "<=", ">="};

// One object serves a whole text: its methods share rng, and what a call returns depends on all
// the calls before it.
class SourceWriter
{
public:
    explicit SourceWriter(uint32_t seed) : rng(seed) {}

    std::string Word() { return kWords[Pick(std::size(kWords))]; }
    std::string Ident()
    {
        switch (Pick(3)) {
        case 0:
            return Word();
        case 1:
            return Word() + "_" + Word();
        default:
            return Word() + std::to_string(Pick(100));
        }
    }
    std::string Type() { return kTypes[Pick(std::size(kTypes))]; }
    // One time in three a number from 0 to 999, otherwise 0 to 3, so small numbers recur often.
    std::string Num() { return std::to_string(Pick(3) == 0 ? Pick(1000) : Pick(4)); }
    std::string Indent(int depth) { return std::string(std::size_t(depth) * 4, ' '); }

    // One statement line at the given depth; common shapes repeat across the text.
    std::string Statement(int depth)
    {
        const std::string in = Indent(depth);
        switch (Pick(10)) {
        case 0:
            return in + Type() + " " + Ident() + " = " + Ident() + "(" + Ident() + ", " +
                   Num() + ");";
        case 1:
            return in + Ident() + "->" + Word() + " = " + Ident() + " + " + Num() + ";";
        case 2:
            return in + "// " + Word() + " " + Word() + " " + Word() + " " + Word();
        case 3:
            return in + "return " + (Pick(2) ? Ident() : Num()) + ";";
        case 4:
            return in + "++" + Word() + ";";
        case 5:
            return in + "break;";
        case 6:
            return in + Ident() + "(" + Ident() + ");";
        case 7:
            return "";
        // Takes both 8 and 9, which makes assignments twice as frequent as any other statement.
        default:
            return in + Ident() + " " + (Pick(2) ? "+=" : "=") + " " + Ident() + ";";
        }
    }

    // A line of prose: 6 to 14 words of one to three syllables, the first capitalised.
    std::string ProseLine()
    {
        static const char *const kSyllables[] = {
            "ka", "lo", "ren", "ti", "mar", "so", "vel", "un", "dra", "pe", "ost", "li",
            "an", "gor", "mi", "tes", "ba", "ri", "fen", "cu", "ho", "zan", "el", "tor"};
        std::string line;
        for (std::size_t w = 6 + Pick(9); w > 0; --w) {
            if (!line.empty())
                line += ' ';
            for (std::size_t s = 1 + Pick(3); s > 0; --s)
                line += kSyllables[Pick(std::size(kSyllables))];
        }
        // Works because the syllables are all lower-case ASCII and the line has at least six
        // words, so line[0] exists.
        line[0] = char(line[0] - 'a' + 'A');
        line += Pick(4) == 0 ? "," : ".";
        return line;
    }

    // A number from 0 to n - 1; n must not be 0. The plain remainder is fixed by mt19937's output,
    // while a standard distribution may give other numbers in another library.
    std::size_t Pick(std::size_t n) { return std::size_t(rng() % n); }

private:
    std::mt19937 rng;
};

// Adds 8 to 41 lines: signature and brace, one to four blocks with up to three statements before
// each, then a closing statement, a brace and a blank line.
void AppendFunction(SourceWriter &w, TextLines &out)
{
    out.push_back("static " + w.Type() + " " + w.Ident() + "(" + w.Type() + " " + w.Ident() +
                  ", " + w.Type() + " " + w.Ident() + ")");
    out.push_back("{");
    const std::size_t blocks = 1 + w.Pick(4);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t s = w.Pick(4); s > 0; --s)
            out.push_back(w.Statement(1));
        const bool loop = w.Pick(2);
        out.push_back(loop ? "    for (int i = 0; i < " + w.Ident() + "; ++i) {"
                           : "    if (" + w.Ident() + " " + kOps[w.Pick(std::size(kOps))] +
                                 " " + w.Num() + ") {");
        for (std::size_t s = 1 + w.Pick(4); s > 0; --s)
            out.push_back(w.Statement(2));
        out.push_back("    }");
    }
    out.push_back(w.Statement(1));
    out.push_back("}");
    out.push_back("");
}

} // namespace

TextLines GenerateSource(int lineCount, uint32_t seed)
{
    SourceWriter w(seed);
    TextLines out;
    // The last function can overshoot by at most 40 lines, so the 64 spare ones prevent a
    // reallocation.
    out.reserve(std::size_t(lineCount) + 64);
    while (int(out.size()) < lineCount)
        AppendFunction(w, out);
    // Cuts to the exact count, which may leave the last function without its end.
    out.resize(std::size_t(lineCount));
    return out;
}

// A base under 6 lines comes back unchanged; from 6 lines on at least one run is made, even with
// fraction 0.
TextLines ApplyChanges(const TextLines &base, double fraction, uint32_t seed)
{
    SourceWriter w(seed);
    const std::size_t n = base.size();
    // Runs average 3 lines; one run start per slot keeps runs apart.
    const std::size_t runs = std::max<std::size_t>(1, std::size_t(double(n) * fraction / 3));
    const std::size_t slot = std::max<std::size_t>(6, n / runs);
    TextLines out;
    out.reserve(n + n / 10);
    std::size_t next = 0;
    for (std::size_t start = 0; start + 6 <= n; start += slot) {
        std::size_t at = start + w.Pick(slot - 5);
        // The last slot may be shorter than the others. A start drawn past the base is
        // drawn again within what is left of it; a narrower first draw would change the
        // texts of every size whose starts all fell inside, and the figures made on them.
        if (at > n)
            at = start + w.Pick(n - start - 5);
        const std::size_t len = 1 + w.Pick(5);
        out.insert(out.end(), base.begin() + std::ptrdiff_t(next),
                   base.begin() + std::ptrdiff_t(at));
        next = at;
        // 0 replaces, 1 deletes, 2 and 3 insert before the line at at, so about half the runs only
        // add lines.
        const std::size_t kind = w.Pick(4);
        if (kind != 1) { // replaced or inserted: new lines
            for (std::size_t i = 0; i < len; ++i)
                out.push_back(w.Statement(1 + int(w.Pick(2))));
        }
        if (kind <= 1) // replaced or deleted: the old lines go
            next = std::min(n, at + len);
    }
    out.insert(out.end(), base.begin() + std::ptrdiff_t(next), base.end());
    return out;
}

TextLines GenerateProse(int lineCount, uint32_t seed)
{
    SourceWriter w(seed);
    TextLines out;
    out.reserve(std::size_t(lineCount) + 16);
    while (int(out.size()) < lineCount) {
        // A paragraph adds at most 9 lines with its blank one, within the 16 reserved.
        for (std::size_t l = 2 + w.Pick(7); l > 0; --l)
            out.push_back(w.ProseLine());
        out.push_back("");
    }
    out.resize(std::size_t(lineCount));
    return out;
}

// The parts must come in the order length, then spread; "code-clustered-long" fails because
// "-long" is left over. On false, shape may already hold the parts read so far.
bool ParseChangeShape(const char *name, ChangeShape &shape)
{
    const std::string s(name);
    shape = ChangeShape{};
    std::size_t at;
    if (s.rfind("prose", 0) == 0) {
        shape.prose = true;
        at = 5;
    } else if (s.rfind("code", 0) == 0) {
        at = 4;
    } else {
        return false;
    }
    // Moves at only on a match, so an absent part leaves the position for the next attempt.
    auto take = [&](const char *part) {
        const std::size_t n = std::strlen(part);
        if (s.compare(at, n, part) != 0)
            return false;
        at += n;
        return true;
    };
    if (take("-long")) {
        shape.minRun = 20;
        shape.maxRun = 200;
    } else {
        // Result ignored: the default already means short, and the call only steps over the word
        // if it is there.
        take("-short");
    }
    if (take("-clustered"))
        shape.clustered = true;
    else
        take("-spread");
    return at == s.size();
}

TextLines ApplyChangesShaped(const TextLines &base, double fraction, uint32_t seed,
                             const ChangeShape &shape)
{
    // Compared with a default-made ChangeShape, so changing the defaults in the header also moves
    // what counts as plain.
    const ChangeShape plain;
    if (!shape.prose && !shape.clustered && shape.minRun == plain.minRun &&
        shape.maxRun == plain.maxRun)
        return ApplyChanges(base, fraction, seed);
    SourceWriter w(seed);
    const std::size_t n = base.size();
    const std::size_t minRun = std::size_t(shape.minRun), maxRun = std::size_t(shape.maxRun);
    const double mean = double(minRun + maxRun) / 2;
    const std::size_t runs = std::max<std::size_t>(1, std::size_t(double(n) * fraction / mean));
    // Spread: one run start per slot of the whole text. Clustered: runs a run's length
    // apart, in ten stretches evenly placed, so the changes are dense where they are.
    std::size_t slot = std::max<std::size_t>(maxRun + 1, n / runs);
    std::size_t perStretch = runs, stretchGap = 0;
    // With 12000 lines, fraction 0.25 and runs of 1 to 5: 1000 runs in slots of 6 use 6000 lines,
    // in stretches of 100 runs, and the other 6000 give a gap of 600 after each stretch.
    if (shape.clustered) {
        slot = std::max<std::size_t>(maxRun + 1, std::size_t(2 * mean));
        perStretch = std::max<std::size_t>(1, runs / 10);
        const std::size_t used = runs * slot;
        stretchGap = used < n ? (n - used) / std::max<std::size_t>(1, runs / perStretch) : 0;
    }
    TextLines out;
    out.reserve(n + n / 2);
    std::size_t next = 0, start = 0;
    for (std::size_t r = 0; r < runs && start + slot <= n; ++r, start += slot) {
        if (shape.clustered && r > 0 && r % perStretch == 0)
            start += stretchGap;
        // The gap just added may have carried start past the last full slot.
        if (start + slot > n)
            break;
        const std::size_t len = minRun + w.Pick(maxRun - minRun + 1);
        // slot is at least maxRun + 1, so the argument is never 0 and the run ends at least one
        // line before the next slot.
        const std::size_t at = start + w.Pick(slot - len);
        out.insert(out.end(), base.begin() + std::ptrdiff_t(next),
                   base.begin() + std::ptrdiff_t(at));
        next = at;
        const std::size_t kind = w.Pick(4);
        if (kind != 1) { // replaced or inserted: new lines
            for (std::size_t i = 0; i < len; ++i)
                out.push_back(shape.prose ? w.ProseLine() : w.Statement(1 + int(w.Pick(2))));
        }
        if (kind <= 1) // replaced or deleted: the old lines go
            next = std::min(n, at + len);
    }
    out.insert(out.end(), base.begin() + std::ptrdiff_t(next), base.end());
    return out;
}

TextLines WhollyDifferent(const TextLines &base)
{
    // The generator never writes this suffix, so no line can match one of base.
    TextLines out(base);
    // Blank lines get the suffix too, and lines equal to each other stay equal, so the repetition
    // within the text is kept.
    for (std::string &line : out)
        line += " // v2";
    return out;
}

bool WriteLines(const char *path, const TextLines &lines)
{
    // Binary mode keeps LF as it is on platforms that would write CR LF. If opening fails, the
    // writes do nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    for (const std::string &line : lines) {
        out.write(line.data(), std::streamsize(line.size()));
        out.put('\n');
    }
    return bool(out);
}
