// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's transposition table: what earlier searches proved about positions, shared by the
// threads of one solver.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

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

// One hashed array of two-entry buckets.
class Region {
public:
    // At most bytes bytes, on large pages where the kernel has them, mapped in as the searches
    // touch it or by mapin. Fewer than minbuckets buckets are refused (std::invalid_argument): see
    // below.
    explicit Region(std::size_t bytes);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    void clear();
    // Maps in the bytes from to to of the region (zeros), so that no search waits for the kernel.
    void mapin(std::size_t from, std::size_t to);
    std::size_t bytes() const { return buckets * sizeof(Bucket); }
    void prefetch(Bitboard key) const { __builtin_prefetch(&table[index(key)]); }
    Bounds probe(Bitboard key) const;
    void store(Bitboard key, int lower, int upper, int move, std::uint64_t nodes);

private:
    // An entry is one 64-bit word, read and written whole, so that threads share it without a lock:
    //   bits  0- 5  lower bound - minscore
    //   bits  6-11  upper bound - minscore
    //   bits 12-14  move + 1 (0: none)
    //   bits 15-19  work: 1 + half the binary logarithm of the subtree's nodes (0: empty word)
    //   bits 20-63  the key's low 44 bits
    // The bucket index is the key modulo a prime, so index and low bits together are the key
    // (keys have 49 bits), and two positions never share an entry by mistake: two keys with the
    // same low 44 bits differ by a multiple of 2^44, and in one bucket also by a multiple of the
    // prime, so by at least 2^44 times the bucket count, which is 2^49 or more from 32 buckets up.
    struct alignas(16) Bucket {
        std::uint64_t slot[2];
    };
    // The fields: where each starts, and its mask once shifted down.
    static constexpr int lowershift = 0, uppershift = 6, moveshift = 12, workshift = 15, tagshift = 20;
    static constexpr std::uint64_t boundmask = 63;  // a bound - minscore: 0 to 36
    static constexpr std::uint64_t movemask = 7;    // move + 1: 0 to 7
    static constexpr std::uint64_t workmask = 31;   // work: 1 to 31, 0 only in an empty word
    static_assert(maxscore - minscore <= static_cast<int>(boundmask) && columns <= static_cast<int>(movemask));
    static constexpr int keybits = 49;

public:
    static constexpr std::size_t minbuckets = std::size_t{1} << (keybits - (64 - tagshift));
    static_assert(minbuckets == 32);

private:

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
    static int work(std::uint64_t word) { return static_cast<int>((word >> workshift) & workmask); }
    static int lowerof(std::uint64_t word) { return static_cast<int>((word >> lowershift) & boundmask) + minscore; }
    static int upperof(std::uint64_t word) { return static_cast<int>((word >> uppershift) & boundmask) + minscore; }
    static int moveof(std::uint64_t word) { return static_cast<int>((word >> moveshift) & movemask) - 1; }

    std::size_t buckets = 0;
    std::uint64_t reciprocal = 0;  // floor(2^64 / buckets)
    Bucket* table = nullptr;  // in the mapping, at a large page's boundary
    void* base = nullptr;     // the mapping, of mapped bytes
    std::size_t mapped = 0;
};

// The transposition table, in two regions. Positions deep in the tree are by far the most
// numerous and each proof is cheap, so they get a region small enough for the processor's caches
// and page tables to hold much of it; the early positions, fewer and dearer, get the rest.
class Table {
public:
    // At most bytes bytes in all; too few for Region::minbuckets buckets is refused
    // (std::invalid_argument).
    explicit Table(std::size_t bytes);
    ~Table() { stopmapin(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Positions with this many discs or more are kept in the deep region.
    static constexpr int deepfrom = 20;

    // Forgets everything.
    void clear() {
        deep.clear();
        if (shallow) shallow->clear();
    }

    std::size_t bytes() const { return deep.bytes() + (shallow ? shallow->bytes() : 0); }

    // Starts mapping the whole table in on threads threads, piece by piece, the deep region's
    // first, and returns at once: searches may run meanwhile, and a page they touch first is
    // mapped in for them. The first touch of each page costs the kernel a fault and, for a large
    // page, often a compaction of memory; spread over the cores it is a fraction of what one
    // searching thread would pay, and a short search does not wait for all of it. Not while the
    // table is cleared.
    void startmapin(int threads);
    // Stops the mapping in (the pages not yet mapped are left to the searches) and waits for it.
    void stopmapin();
    // Maps the whole table in now, on threads threads at once.
    void mapin(int threads) {
        startmapin(threads);
        joinmappers();
    }

    // The bucket of a key, to be fetched into the cache ahead of probe or store.
    void prefetch(Bitboard key, int plies) const { region(plies).prefetch(key); }

    // What is known of the position with this canonical key and disc count.
    Bounds probe(Bitboard key, int plies) const { return region(plies).probe(key); }

    // Adds what a search proved: lower <= score <= upper, with the move that reached lower (or -1),
    // after a subtree of nodes nodes. The bounds are merged with those already known of the key;
    // a key new to its bucket takes the slot of the two whose proof took less work (the first
    // slot on a tie), so a bucket holds the latest proof and the dearer of the two before it.
    void store(Bitboard key, int plies, int lower, int upper, int move, std::uint64_t nodes) {
        region(plies).store(key, lower, upper, move, nodes);
    }

private:
    const Region& region(int plies) const { return plies >= deepfrom || !shallow ? deep : *shallow; }
    Region& region(int plies) { return plies >= deepfrom || !shallow ? deep : *shallow; }

    void joinmappers();

    Region deep;
    std::unique_ptr<Region> shallow;  // none when the table is small

    // The mapping in: the pieces, the next one to take, and the threads taking them.
    struct Piece {
        Region* region;
        std::size_t from, to;
    };
    std::vector<Piece> pieces;
    std::atomic<std::size_t> nextpiece{0};
    std::atomic<bool> stopmapping{false};
    std::vector<std::thread> mappers;
};

}  // namespace dropstone::solver
