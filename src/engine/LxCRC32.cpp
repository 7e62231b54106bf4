// Short buffers (most lines) go through slicing-by-16 tables: zlib's set-up costs about
// 100 ns per call, three times the whole work on a 40-byte line. From about 512 bytes on,
// zlib's folded implementation is the faster one.
#include "LxCRC32.h"

#include <zlib.h>

#include <cstring>

namespace {

using Slices = std::array<std::array<uint32_t, 256>, 16>;

// Slice 0 is the standard table; slice s advances a byte's contribution by s more bytes.
constexpr Slices MakeSlices()
{
    Slices t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        t[0][i] = r;
    }
    for (std::size_t s = 1; s < 16; ++s) {
        for (std::size_t i = 0; i < 256; ++i)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}

constexpr Slices kSlices = MakeSlices();
constexpr std::size_t kZlibFrom = 512;

uint32_t Load32LE(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Folds 4 bytes, already XORed with what the register contributes, through slices
// first .. first+3 (slice first takes the last of the four bytes).
uint32_t Fold4(const Slices &t, std::size_t first, uint32_t v)
{
    return t[first + 3][v & 0xFF] ^ t[first + 2][(v >> 8) & 0xFF] ^
           t[first + 1][(v >> 16) & 0xFF] ^ t[first][v >> 24];
}

uint32_t SlicedUpdate(uint32_t reg, const unsigned char *p, std::size_t len)
{
    const auto &t = kSlices;
    for (; len >= 16; p += 16, len -= 16) {
        reg = Fold4(t, 12, Load32LE(p) ^ reg) ^ Fold4(t, 8, Load32LE(p + 4)) ^
              Fold4(t, 4, Load32LE(p + 8)) ^ Fold4(t, 0, Load32LE(p + 12));
    }
    for (; len > 0; ++p, --len)
        reg = t[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
    return reg;
}

} // namespace

uint32_t DoCRC32CalcWidened(uint32_t OrgCRC32, const unsigned char *Data, std::size_t Len)
{
    // Eight characters are sixteen bytes of which every second is zero. A zero byte adds
    // nothing to a slice (entry 0 of every slice is 0), so only the four register bytes and
    // the six other characters need a look-up: ten instead of sixteen, and no widening.
    const auto &t = kSlices;
    uint32_t reg = OrgCRC32;
    const unsigned char *p = Data;
    for (; Len >= 8; p += 8, Len -= 8) {
        const uint32_t v = reg ^ (uint32_t(p[0]) | uint32_t(p[1]) << 16);
        reg = t[15][v & 0xFF] ^ t[14][(v >> 8) & 0xFF] ^ t[13][(v >> 16) & 0xFF] ^
              t[12][v >> 24] ^ t[11][p[2]] ^ t[9][p[3]] ^ t[7][p[4]] ^ t[5][p[5]] ^
              t[3][p[6]] ^ t[1][p[7]];
    }
    // The rest in steps of four, two and one character, so a short line's tail is at most
    // three dependent steps.
    if (Len >= 4) {
        const uint32_t v = reg ^ (uint32_t(p[0]) | uint32_t(p[1]) << 16);
        reg = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][v >> 24] ^
              t[3][p[2]] ^ t[1][p[3]];
        p += 4;
        Len -= 4;
    }
    if (Len >= 2) {
        const uint32_t v = reg ^ (uint32_t(p[0]) | uint32_t(p[1]) << 16);
        reg = t[3][v & 0xFF] ^ t[2][(v >> 8) & 0xFF] ^ t[1][(v >> 16) & 0xFF] ^ t[0][v >> 24];
        p += 2;
        Len -= 2;
    }
    // One character is two bytes: the register's low byte meets the character, the next
    // one meets the zero.
    if (Len == 1) {
        const uint32_t v = reg ^ *p;
        reg = (reg >> 16) ^ t[1][v & 0xFF] ^ t[0][(v >> 8) & 0xFF];
    }
    return reg;
}

const std::array<uint32_t, 256> &CRC32Table()
{
    return kSlices[0];
}

uint32_t DoCRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len)
{
    if (Data == nullptr || Len == 0)
        return OrgCRC32;
    const auto *bytes = static_cast<const unsigned char *>(Data);
    if (Len < kZlibFrom)
        return SlicedUpdate(OrgCRC32, bytes, Len);
    return ~static_cast<uint32_t>(crc32_z(~OrgCRC32, bytes, Len));
}

uint32_t CRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len)
{
    return ~DoCRC32Calc(~OrgCRC32, Data, Len);
}
