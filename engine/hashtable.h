// SPDX-License-Identifier: GPL-3.0-or-later
// The transposition table: 2^22 + 4 two-word entries, probed in windows of 4 consecutive slots.
#pragma once

#include <atomic>
#include <cstdint>

#include "position.h"

// data word, as hashread gives it: bits 0-11 value (signed), 12-13 bound, 14-21 depth (signed),
// 22-25 best move index. In the table the depth (1 to 41) is kept in 6 bits and the index (0 to 6)
// in 3, which leaves the top 9 bits for the generation of the search that wrote it (see hashclear).
// A slot is read and written as one 64-bit word, so threads sharing the table never see half an
// entry; relaxed atomic loads and stores are plain moves on 64-bit machines.
struct alignas(8) HashEntry {
    std::uint32_t check;  // high half of the key; 0 marks an empty slot
    std::uint32_t data;
};

inline constexpr int hashbits = 22;
inline constexpr std::uint32_t hashmask = (1u << hashbits) - 1;
inline constexpr int hashsize = (1 << hashbits) + 4;

enum : int { lower = 0, upper = 1, exact = 2 };

extern HashEntry hashtable[hashsize];
extern std::uint64_t hashkey;  // key of the position being searched
extern std::int64_t hashhits;
extern std::int64_t hashmisses;

// Empties every slot and zeroes the counters.
void hashclear();

// Clearing 32 MiB before every search costs more than most end-game searches, so a clear only
// advances the generation kept in the data word's top bits. A slot of another generation reads
// exactly like one filled with zero bits; the table is really zeroed when the count wraps.
inline constexpr int hashgenshift = 23;
inline constexpr std::uint32_t hashmaxgeneration = (1u << (32 - hashgenshift)) - 1;
extern std::uint32_t hashgeneration;

// The fields of a stored data word.
inline int hashdepth(std::uint32_t data) { return static_cast<int>((data >> 14) & 0x3F); }
inline int hashindex(std::uint32_t data) { return static_cast<int>((data >> 20) & 0x7); }

// A slot as the search reads it, in the table's packing: a slot of an earlier search reads as zero.
inline HashEntry hashlive(std::uint32_t slot) {
    const HashEntry e = std::atomic_ref<HashEntry>(hashtable[slot]).load(std::memory_order_relaxed);
    if ((e.data >> hashgenshift) != hashgeneration) return {0, 0};
    return {e.check, e.data & ((1u << hashgenshift) - 1)};
}

// The entry of a slot with its data word in the layout above.
inline HashEntry hashread(std::uint32_t slot) {
    const HashEntry e = hashlive(slot);
    return {e.check, (e.data & 0x3FFF) | (static_cast<std::uint32_t>(hashdepth(e.data)) << 14) |
                         (static_cast<std::uint32_t>(hashindex(e.data)) << 22)};
}

inline void hashwrite(std::uint32_t slot, HashEntry e) {
    std::atomic_ref<HashEntry>(hashtable[slot]).store(e, std::memory_order_relaxed);
}

// hashlookup for the position of key, counting into hits and misses.
inline int hashprobe(std::uint64_t key, std::int64_t& hits, std::int64_t& misses, int depth, int& alpha, int& beta,
                     int& value, int& index) {
    index = -1;
    const auto high = static_cast<std::uint32_t>(key >> 32);
    const auto slot = static_cast<std::uint32_t>(key & hashmask);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const HashEntry e = hashlive(slot + i);
        if (e.check != high) continue;  // an empty slot matches a key with a zero high half
        const std::uint32_t data = e.data;
        ++hits;
        index = hashindex(data);
        if (hashdepth(data) < depth) return 0;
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
    ++misses;
    return 0;
}

// Returns 1 when the table decides the node (value set). May raise alpha or lower beta.
// index: best-move index of the last slot that matched, or -1.
inline int hashlookup(int depth, int& alpha, int& beta, int& value, int& index) {
    return hashprobe(hashkey, hashhits, hashmisses, depth, alpha, beta, value, index);
}

// hashstore for the position of key.
inline void hashsave(std::uint64_t key, int depth, int alpha, int beta, int result, int index) {
    int bound = exact;
    if (result >= beta) bound = lower;
    if (result <= alpha) bound = upper;
    const std::uint32_t data = (static_cast<std::uint32_t>(result) & 0xFFF) | (static_cast<std::uint32_t>(bound) << 12) |
                               ((static_cast<std::uint32_t>(depth) & 0x3F) << 14) |
                               ((static_cast<std::uint32_t>(index) & 0x7) << 20) | (hashgeneration << hashgenshift);
    const auto high = static_cast<std::uint32_t>(key >> 32);
    const auto slot = static_cast<std::uint32_t>(key & hashmask);
    std::uint32_t victim = slot;
    int victimdepth = 1 << 30;
    for (std::uint32_t i = slot; i < slot + 4; ++i) {
        const HashEntry e = hashlive(i);
        if (e.check == 0 || e.check == high) {
            hashwrite(i, {high, data});
            return;
        }
        const int d = hashdepth(e.data);
        if (d < victimdepth) {
            victimdepth = d;
            victim = i;
        }
    }
    hashwrite(victim, {high, data});
}

// alpha and beta as the node received them.
inline void hashstore(int depth, int alpha, int beta, int result, int index) {
    hashsave(hashkey, depth, alpha, beta, result, index);
}
