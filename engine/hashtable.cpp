// SPDX-License-Identifier: GPL-3.0-or-later
#include "hashtable.h"

#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Aligned to 2 MiB so that the kernel can back it with huge pages: probes land all over 32 MiB,
// and with 4 KiB pages nearly every one of them would miss the TLB.
alignas(1 << 21) HashEntry hashtable[hashsize];
std::uint64_t hashkey = 0;
std::int64_t hashhits = 0;
std::int64_t hashmisses = 0;

std::uint32_t hashgeneration = 0;  // the fresh table (all zero) is generation 0

void hashclear() {
#ifdef __linux__
    static const bool advised = madvise(hashtable, sizeof hashtable, MADV_HUGEPAGE) == 0;
    (void)advised;
#endif
    if (++hashgeneration > hashmaxgeneration) {
        std::memset(hashtable, 0, sizeof hashtable);
        hashgeneration = 1;
    }
    hashhits = 0;
    hashmisses = 0;
}

