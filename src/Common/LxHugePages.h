// Huge-page advice for big buffers that are about to be filled. The first touches of fresh
// memory (about 300 MB/s here with 4 KB pages) dominate the cost of reading a big file or
// laying out a million rows; with 2 MB pages there are 512 times fewer of them. Only
// advice: without huge pages nothing changes. Header-only, so every layer can use it.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// Advises the whole 2 MB pages inside Bytes bytes from Begin.
inline void LxAdviseHugePages(const void *Begin, std::size_t Bytes)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t csHugePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<uintptr_t>(Begin);
    const uintptr_t first = (begin + csHugePage - 1) & ~(csHugePage - 1);
    const uintptr_t last = (begin + uintptr_t(Bytes)) & ~(csHugePage - 1);
    if (first < last)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(Begin);
    Q_UNUSED(Bytes);
#endif
}
