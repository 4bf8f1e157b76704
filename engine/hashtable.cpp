#include "hashtable.h"

#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "threats.h"

// Aligned to 2 MiB so that the kernel can back it with huge pages: probes land all over 32 MiB,
// and with 4 KiB pages nearly every one of them would miss the TLB.
alignas(1 << 21) HashEntry hashtable[hashsize];
std::uint64_t hashkey = 0;
std::int64_t hashhits = 0;
std::int64_t hashmisses = 0;

namespace {
// Clearing 32 MiB before every search costs more than most end-game searches, so a clear only
// advances the generation kept in the data word's unused top bits. A slot of another generation
// reads exactly like one filled with zero bits; the table is really zeroed when the count wraps.
constexpr int genshift = 26;
constexpr std::uint32_t fieldmask = (1u << genshift) - 1;
std::uint32_t generation = 0;  // the fresh table (all zero) is generation 0

inline bool current(const HashEntry& e) { return (e.data >> genshift) == generation; }
inline int depthof(std::uint32_t data) { return static_cast<std::int8_t>((data >> 14) & 0xFF); }
}  // namespace

void hashclear() {
#ifdef __linux__
    static const bool advised = madvise(hashtable, sizeof hashtable, MADV_HUGEPAGE) == 0;
    (void)advised;
#endif
    if (++generation > 63) {
        std::memset(hashtable, 0, sizeof hashtable);
        generation = 1;
    }
    hashhits = 0;
    hashmisses = 0;
}

HashEntry hashread(int slot) {
    const HashEntry& e = hashtable[slot];
    if (!current(e)) return {0, 0};
    return {e.check, e.data & fieldmask};
}

int hashlookup(int depth, int& alpha, int& beta, int& value, int& index) {
    index = -1;
    const auto high = static_cast<std::uint32_t>(hashkey >> 32);
    const HashEntry* window = &hashtable[hashkey & hashmask];
    for (int i = 0; i < 4; ++i) {
        const HashEntry& e = window[i];
        std::uint32_t data;
        if (current(e)) {
            if (e.check != high) continue;
            data = e.data;
        } else {
            if (high != 0) continue;
            data = 0;  // an empty slot matches a key with a zero high half
        }
        ++hashhits;
        index = static_cast<int>((data >> 22) & 0xF);
        if (depthof(data) < depth) return 0;
        const int v = signextend12(data);
        switch ((data >> 12) & 3) {
            case exact:
                value = v;
                return 1;
            case lower:
                if (v >= beta) {
                    value = v;
                    return 1;
                }
                if (v > alpha) {
                    alpha = v;
                    return 0;
                }
                break;
            case upper:
                if (v <= alpha) {
                    value = v;
                    return 1;
                }
                if (v < beta) {
                    beta = v;
                    return 0;
                }
                break;
            default:
                break;
        }
    }
    ++hashmisses;
    return 0;
}

void hashstore(int depth, int alpha, int beta, int result, int index) {
    int bound = exact;
    if (result >= beta) bound = lower;
    if (result <= alpha) bound = upper;
    const std::uint32_t data = (static_cast<std::uint32_t>(result) & 0xFFF) | (static_cast<std::uint32_t>(bound) << 12) |
                               ((static_cast<std::uint32_t>(depth) & 0xFF) << 14) |
                               ((static_cast<std::uint32_t>(index) & 0xF) << 22) | (generation << genshift);
    const auto high = static_cast<std::uint32_t>(hashkey >> 32);
    HashEntry* window = &hashtable[hashkey & hashmask];
    int victim = 0;
    int victimdepth = 1 << 30;
    for (int i = 0; i < 4; ++i) {
        HashEntry& e = window[i];
        const bool live = current(e);
        const std::uint32_t check = live ? e.check : 0;
        if (check == 0 || check == high) {
            e = {high, data};
            return;
        }
        const int d = depthof(e.data);  // live here: an outdated slot reads as empty above
        if (d < victimdepth) {
            victimdepth = d;
            victim = i;
        }
    }
    window[victim] = {high, data};
}
