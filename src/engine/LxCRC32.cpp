// The table is kept for callers that need the byte-at-a-time definition; the bulk work goes
// to zlib, whose sliced implementation runs about ten times faster than a table loop.
#include "LxCRC32.h"

#include <zlib.h>

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

const std::array<uint32_t, 256> &CRC32Table()
{
    return kTable;
}

uint32_t CRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len)
{
    // zlib answers 0 for a null buffer whatever the start value; the chaining rule wants
    // the start value back.
    if (Data == nullptr || Len == 0)
        return OrgCRC32;
    return static_cast<uint32_t>(crc32_z(OrgCRC32, static_cast<const Bytef *>(Data), Len));
}

uint32_t DoCRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len)
{
    return ~CRC32Calc(~OrgCRC32, Data, Len);
}
