// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's transposition table: what earlier searches proved about positions, shared by the
// threads of one solver.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "position.h"

namespace dropstone::solver {

// What the table knows of a position: lower <= score <= upper, and the move that proved the lower
// bound (or -1). A miss is the widest interval.
struct Bounds {
    int lower = minscore;
    int upper = maxscore;
    int move = -1;
    bool exact() const { return lower == upper; }
};

class Table {
public:
    // A table of at most bytes bytes (at least one bucket). The memory is mapped lazily, so pages
    // that no search touches cost nothing.
    explicit Table(std::size_t bytes);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Forgets everything.
    void clear();

    std::size_t bytes() const { return buckets * sizeof(Bucket); }

    // The bucket of a key, to be fetched into the cache ahead of probe or store.
    void prefetch(Bitboard key) const { __builtin_prefetch(&table[index(key)]); }

    // What is known of the position with this canonical key.
    Bounds probe(Bitboard key) const;

    // Adds what a search proved: lower <= score <= upper, with the move that reached lower (or -1),
    // after a subtree of nodes nodes. The bounds are merged with those already known of the key;
    // a bucket keeps the two positions whose proofs took the most work.
    void store(Bitboard key, int lower, int upper, int move, std::uint64_t nodes);

private:
    // An entry is one 64-bit word, read and written whole, so that threads share it without a lock:
    //   bits  0- 5  lower bound - minscore
    //   bits  6-11  upper bound - minscore
    //   bits 12-14  move + 1 (0: none)
    //   bits 15-19  work: 1 + half the binary logarithm of the subtree's nodes (0: empty word)
    //   bits 20-63  the key's low 44 bits
    // The bucket index is the key modulo a prime, so index and low bits together are the key
    // (keys have 49 bits), and two positions never share an entry by mistake.
    struct alignas(16) Bucket {
        std::uint64_t slot[2];
    };
    static constexpr int tagshift = 20;

    // key % buckets without a division: the quotient from a 64-bit reciprocal is exact or one
    // short, for keys below 2^49 and fewer than 2^32 buckets.
    std::size_t index(Bitboard key) const {
        const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(key) * reciprocal) >> 64);
        std::uint64_t r = key - q * buckets;
        if (r >= buckets) r -= buckets;
        return r;
    }
    static std::uint64_t tag(Bitboard key) { return key << tagshift; }
    static bool holds(std::uint64_t word, Bitboard key) {
        return word != 0 && (word >> tagshift) == ((key << tagshift) >> tagshift);
    }
    static int work(std::uint64_t word) { return (word >> 15) & 31; }

    std::size_t buckets = 0;
    std::uint64_t reciprocal = 0;  // floor(2^64 / buckets)
    Bucket* table = nullptr;
    std::size_t mapped = 0;
};

}  // namespace dropstone::solver
