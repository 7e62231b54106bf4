// Engine speed: CRC-32 against a byte-at-a-time table loop, and the difference search on
// generated texts against a baseline row that only fingerprints the same texts.
#include "Diff.h"
#include "HashLine.h"
#include "LxCRC32.h"
#include "TextGen.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <map>

namespace {

uint32_t TableLoopCrc(uint32_t crc, const unsigned char *data, std::size_t len)
{
    const auto &table = CRC32Table();
    uint32_t r = ~crc;
    for (std::size_t i = 0; i < len; ++i)
        r = table[(r ^ data[i]) & 0xFF] ^ (r >> 8);
    return ~r;
}

std::vector<unsigned char> &CrcInput()
{
    static std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(std::size_t(1) << 20);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
        return b;
    }();
    return bytes;
}

// Argument: bytes per call (80: a 40-character line in UTF-16; 1 MiB: a bulk buffer).
// Every call starts from the previous result, so no call can be skipped.
template <uint32_t (*Crc)(uint32_t, const unsigned char *, std::size_t)>
void BM_Crc32(benchmark::State &state)
{
    const auto &b = CrcInput();
    const std::size_t len = std::size_t(state.range(0));
    uint32_t crc = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at + len <= b.size(); at += len)
            crc = Crc(crc, b.data() + at, len);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size() / len * len));
}

uint32_t Ours(uint32_t crc, const unsigned char *data, std::size_t len)
{
    return CRC32Calc(crc, data, len);
}

// One generated pair per case: file 1, and file 2 with `permille` of the lines changed
// (0 = wholly different), as line lists and fingerprints.
struct Pair {
    QStringList lines1, lines2;
    std::vector<uint32_t> prints1, prints2;
};

QStringList ToQt(const TextLines &lines)
{
    QStringList out;
    out.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        out.push_back(QString::fromUtf8(line));
    return out;
}

std::vector<uint32_t> Prints(const QStringList &lines)
{
    std::vector<uint32_t> prints(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        prints[std::size_t(i)] = HashLine(lines[i], false, false);
    return prints;
}

const Pair &GetPair(int lines, int permille)
{
    static std::map<std::pair<int, int>, Pair> cache;
    auto [it, added] = cache.try_emplace({lines, permille});
    if (added) {
        const TextLines base = GenerateSource(lines, 1);
        const TextLines other =
            permille == 0 ? WhollyDifferent(base) : ApplyChanges(base, permille / 1000.0, 2);
        it->second.lines1 = ToQt(base);
        it->second.lines2 = ToQt(other);
        it->second.prints1 = Prints(it->second.lines1);
        it->second.prints2 = Prints(it->second.lines2);
    }
    return it->second;
}

void BM_FingerprintsBaseline(benchmark::State &state)
{
    const Pair &p = GetPair(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prints(p.lines1));
        benchmark::DoNotOptimize(Prints(p.lines2));
    }
}

void BM_Diff(benchmark::State &state)
{
    const Pair &p = GetPair(int(state.range(0)), int(state.range(1)));
    TDiff diff;
    for (auto _ : state) {
        diff.Execute(p.prints1.data(), p.prints2.data(), int(p.prints1.size()),
                     int(p.prints2.size()));
        benchmark::DoNotOptimize(diff.ChangeCount());
    }
    state.counters["changes"] = diff.ChangeCount();
}

// A one-line text against a big generated one: a nearly empty file compared with a big
// file. The line ("#pragma once") occurs nowhere in the big text, so every line differs.
void BM_DiffOneLine(benchmark::State &state)
{
    const Pair &p = GetPair(int(state.range(0)), 10);
    const std::vector<uint32_t> one{HashLine(QStringLiteral("#pragma once"), false, false)};
    const bool bigFirst = state.range(1) != 0;
    const std::vector<uint32_t> &a = bigFirst ? p.prints1 : one;
    const std::vector<uint32_t> &b = bigFirst ? one : p.prints1;
    TDiff diff;
    for (auto _ : state) {
        diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
        benchmark::DoNotOptimize(diff.ChangeCount());
    }
    state.counters["changes"] = diff.ChangeCount();
}

} // namespace

BENCHMARK(BM_Crc32<Ours>)->Name("BM_Crc32_Ours")->Arg(80)->Arg(1 << 20);
BENCHMARK(BM_Crc32<TableLoopCrc>)->Name("BM_Crc32_TableLoopBaseline")->Arg(80)->Arg(1 << 20);
// Arguments: lines, permille of lines changed (0: wholly different).
BENCHMARK(BM_FingerprintsBaseline)->Args({1'000'000, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diff)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 10})
    ->Args({20'000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diff)->Args({1'000'000, 100})->Iterations(1)->Unit(benchmark::kMillisecond);
// Arguments: lines of the big text; 0 puts the one line first (file 1), 1 the big text.
BENCHMARK(BM_DiffOneLine)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
