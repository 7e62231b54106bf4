// A bit table of line fingerprints, shared by the searches' shortcuts and their bounds.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

// One bit per fingerprint, hashed into a table of 2^bits bits: a line whose bit the other
// text has set may have an equal there (or share the bit by chance). Zeroed lazily by the
// system, so related texts, which stop after a few lines, pay only for what they touch.
class TPrintBits
{
public:
    explicit TPrintBits(int bits)
        : fShift(32 - bits),
          fWords(static_cast<uint64_t *>(std::calloc(std::size_t(1) << (bits - 6), 8)))
    {
        if (!fWords)
            throw std::bad_alloc();
    }
    ~TPrintBits() { std::free(fWords); }
    TPrintBits(const TPrintBits &) = delete;
    TPrintBits &operator=(const TPrintBits &) = delete;

    void Set(uint32_t v)
    {
        const uint32_t h = Hash(v);
        fWords[h >> 6] |= uint64_t(1) << (h & 63);
    }
    bool Test(uint32_t v) const
    {
        const uint32_t h = Hash(v);
        return (fWords[h >> 6] >> (h & 63)) & 1;
    }

private:
    uint32_t Hash(uint32_t v) const { return (v * 0x9E3779B1u) >> fShift; }

    int fShift;
    uint64_t *fWords;
};
