// Different lines with equal fingerprints, found by a birthday search: among lines made from
// numbers, two 32-bit values coincide once some 2^16 of them are hashed, so the search takes
// a fraction of a second and always finds the same pair. The numbers are scrambled into
// sixteen hex digits first: CRC-32 is linear, and lines that differ only in a few decimal
// digits differ in too few bits for it ever to map two of them together.
#pragma once

#include "HashLine.h"
#include "LxCRC32.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

// The first pair of numbers i < j, in the order of j, with Print(i) == Print(j).
inline std::pair<int, int> FirstCollision(const std::function<uint32_t(int)> &Print)
{
    std::unordered_map<uint32_t, int> seen;
    for (int n = 0;; ++n) {
        const auto [at, fresh] = seen.emplace(Print(n), n);
        if (!fresh)
            return {at->second, n};
    }
}

inline QString NumberedLine(int N)
{
    // splitmix64's finaliser
    uint64_t z = (uint64_t(N) + 1) * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return QStringLiteral("line %1").arg(z, 16, 16, QLatin1Char('0'));
}

// Two different lines with one HashLine value (without options, and with IgnoreCase: the
// lines hold no capitals).
inline std::pair<QString, QString> CollidingLines()
{
    static const std::pair<QString, QString> pair = [] {
        const auto [a, b] =
            FirstCollision([](int n) { return HashLine(NumberedLine(n), false, false); });
        return std::pair{NumberedLine(a), NumberedLine(b)};
    }();
    return pair;
}

// Two different lines whose bytes in UTF-8 with an LF after them have one CRC-32: the
// fingerprints of two such lines of binary files (neither the first line of its file).
inline std::pair<QByteArray, QByteArray> CollidingByteLines()
{
    static const std::pair<QByteArray, QByteArray> pair = [] {
        const auto bytes = [](int n) { return NumberedLine(n).toUtf8() + '\n'; };
        const auto [a, b] = FirstCollision([&](int n) {
            const QByteArray line = bytes(n);
            return CRC32Calc(0, line.constData(), std::size_t(line.size()));
        });
        return std::pair{NumberedLine(a).toUtf8(), NumberedLine(b).toUtf8()};
    }();
    return pair;
}
