// CRC-32 of ISO-HDLC / IEEE 802.3 (reflected polynomial 0xEDB88320, the checksum of zlib).
// Line fingerprints are built on it, so its values must never change between versions:
// a stored or displayed comparison depends on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Entry i is the register after shifting the byte value i through eight reflected steps.
const std::array<uint32_t, 256> &CRC32Table();

// Continues a CRC-32 over Len bytes at Data from the previous value OrgCRC32 (0 starts a
// new checksum). Chains: CRC(a + b) == CRC32Calc(CRC(a), b).
uint32_t CRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len);

// The raw register update of CRC32Calc over Len bytes at Data with a zero byte after each
// (Latin-1 text as UTF-16LE) without making those bytes: a line held one byte a character
// hashes to the value of its UTF-16 form. Same conventions as DoCRC32Calc.
uint32_t DoCRC32CalcWidened(uint32_t OrgCRC32, const unsigned char *Data, std::size_t Len);

// The raw register update without the inversions:
// CRC32Calc(c, d, n) == ~DoCRC32Calc(~c, d, n). Returns OrgCRC32 unchanged when Data is
// null or Len is 0.
uint32_t DoCRC32Calc(uint32_t OrgCRC32, const void *Data, std::size_t Len);
