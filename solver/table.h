// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's transposition table: what earlier searches proved about positions, shared by the
// threads of one solver.
#pragma once

#include <atomic>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// An array of two-entry buckets on large pages where the kernel has them: the memory and the
// entries of the regions below, which say which bucket and which tag a key has. Its pages are
// mapped in as they are first touched, or by mapin.
class Buckets {
public:
    // A tag: 44 bits that, with the bucket's index, tell the key.
    static constexpr int tagbits = 44;
    static constexpr Bitboard tagmask = (Bitboard{1} << tagbits) - 1;
    static constexpr std::size_t bucketbytes = 16;

    explicit Buckets(std::size_t count);
    ~Buckets();
    Buckets(const Buckets&) = delete;
    Buckets& operator=(const Buckets&) = delete;

    std::size_t count() const { return buckets; }
    std::size_t bytes() const { return buckets * sizeof(Bucket); }
    // Empties the first count buckets.
    void clear(std::size_t count);
    // Maps in the bytes from to to (zeros), so that no search waits for the kernel.
    void mapin(std::size_t from, std::size_t to);

    void prefetch(std::size_t index) const { __builtin_prefetch(&table[index]); }
    Bounds probe(std::size_t index, Bitboard tag) const {
        for (const std::uint64_t& slot : table[index].slot) {
            const std::uint64_t w = load(slot);
            if (holds(w, tag)) return {lowerof(w), upperof(w), moveof(w)};
        }
        return {};
    }
    // Merges lower <= score <= upper and move (or -1), after a subtree of nodes nodes, into what
    // the bucket knows of tag; see Table::store. True when the key was new to the bucket.
    bool store(std::size_t index, Bitboard tag, int lower, int upper, int move, std::uint64_t nodes) {
        assert(minscore <= lower && lower <= upper && upper <= maxscore);
        assert(-1 <= move && move < columns);
        return put(index, tag, pack(tag, lower, upper, move, 1 + static_cast<int>(std::bit_width(nodes)) / 2));
    }

    // For a region that grows: moves each entry of bucket from whose tag has bit set to bucket to.
    // Searches may use both buckets meanwhile.
    void move(std::size_t from, std::size_t to, Bitboard bit);

private:
    // An entry is one 64-bit word, read and written whole, so that threads share it without a lock:
    //   bits  0- 5  lower bound - minscore
    //   bits  6-11  upper bound - minscore
    //   bits 12-14  move + 1 (0: none)
    //   bits 15-19  work: 1 + half the binary logarithm of the subtree's nodes (0: empty word)
    //   bits 20-63  the tag
    struct alignas(bucketbytes) Bucket {
        std::uint64_t slot[2];
    };
    static_assert(sizeof(Bucket) == bucketbytes);
    // The fields: where each starts, and its mask once shifted down.
    static constexpr int lowershift = 0, uppershift = 6, moveshift = 12, workshift = 15, tagshift = 20;
    static constexpr std::uint64_t boundmask = 63;  // a bound - minscore: 0 to 36
    static constexpr std::uint64_t movemask = 7;    // move + 1: 0 to 7
    static constexpr std::uint64_t workmask = 31;   // work: 1 to 31, 0 only in an empty word
    static_assert(maxscore - minscore <= static_cast<int>(boundmask) && columns <= static_cast<int>(movemask));
    static_assert(tagshift + tagbits == 64);

    static std::uint64_t load(const std::uint64_t& word) {
        return std::atomic_ref<const std::uint64_t>(word).load(std::memory_order_relaxed);
    }
    static bool holds(std::uint64_t word, Bitboard tag) { return word != 0 && (word >> tagshift) == tag; }
    static int work(std::uint64_t word) { return static_cast<int>((word >> workshift) & workmask); }
    static int lowerof(std::uint64_t word) { return static_cast<int>((word >> lowershift) & boundmask) + minscore; }
    static int upperof(std::uint64_t word) { return static_cast<int>((word >> uppershift) & boundmask) + minscore; }
    static int moveof(std::uint64_t word) { return static_cast<int>((word >> moveshift) & movemask) - 1; }
    static std::uint64_t pack(Bitboard tag, int lower, int upper, int move, int work) {
        return tag << tagshift | static_cast<std::uint64_t>(std::min(work, static_cast<int>(workmask))) << workshift |
               static_cast<std::uint64_t>(move + 1) << moveshift |
               static_cast<std::uint64_t>(upper - minscore) << uppershift |
               static_cast<std::uint64_t>(lower - minscore) << lowershift;
    }
    bool put(std::size_t index, Bitboard tag, std::uint64_t word);

    std::size_t buckets = 0;
    Bucket* table = nullptr;  // in the mapping, at a large page's boundary
    void* base = nullptr;     // the mapping, of mapped bytes
    std::size_t mapped = 0;
};

// The fewest buckets a region may have: with fewer, an index and a tag would not tell a key
// (keys have 49 bits). Fewer are refused (std::invalid_argument).
inline constexpr std::size_t minbuckets = std::size_t{1} << (49 - Buckets::tagbits);
static_assert(minbuckets == 32);

// A region of a fixed size: a key's bucket is the key modulo a prime, its tag the key's low 44
// bits. Two keys with the same tag differ by a multiple of 2^44, and in one bucket also by a
// multiple of the prime, so by at least 2^44 times the bucket count, which is 2^49 or more.
class FixedRegion {
public:
    // At most bytes bytes.
    explicit FixedRegion(std::size_t bytes);

    std::size_t bytes() const { return memory.bytes(); }
    std::size_t bytesinuse() const { return memory.bytes(); }
    void clear() { memory.clear(memory.count()); }
    void mapin(std::size_t from, std::size_t to) { memory.mapin(from, to); }
    void prefetch(Bitboard key) const { memory.prefetch(index(key)); }
    Bounds probe(Bitboard key) const { return memory.probe(index(key), key & Buckets::tagmask); }
    void store(Bitboard key, int lower, int upper, int move, std::uint64_t nodes) {
        memory.store(index(key), key & Buckets::tagmask, lower, upper, move, nodes);
    }

private:
    static std::size_t primebuckets(std::size_t bytes);
    // key % buckets without a division: the quotient from a 64-bit reciprocal is exact or one
    // short, for keys below 2^49 and fewer than 2^32 buckets.
    std::size_t index(Bitboard key) const {
        const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(key) * reciprocal) >> 64);
        std::uint64_t r = key - q * memory.count();
        if (r >= memory.count()) r -= memory.count();
        return r;
    }

    Buckets memory;
    std::uint64_t reciprocal;  // floor(2^64 / buckets)
};

// The keys spread over all their 49 bits, one to one, for a region that grows.
constexpr Bitboard spreadmask = (Bitboard{1} << 49) - 1;
constexpr Bitboard spread(Bitboard key) {
    key = (key * 0x9E3779B97F4A7C15ull) & spreadmask;  // odd: one to one modulo 2^49
    return key ^ (key >> 24);
}

// A region that grows as it fills, so that a small search touches a few pages, which the
// processor's page tables hold, and the kernel maps in only the pages used. A key's bucket is the
// low bits of its spread key, at least 5 of them, and its tag the spread key's bits 5 to 48. An
// entry left behind in a bucket that is no longer its own agrees in bits 0 to 4 with every key
// that now falls there, so it matches none but its own, which is looked for elsewhere: two keys
// never share an entry by mistake, whatever the size.
class GrowingRegion {
public:
    // Room for at most bytes bytes: the largest power of two of buckets that fits. It starts with
    // startbytes of them (or all, if fewer) and doubles whenever the keys stored new to their
    // buckets, since it was last cleared, come to half its slots.
    GrowingRegion(std::size_t bytes, std::size_t startbytes);

    // All it may grow to, and what it uses now.
    std::size_t bytes() const { return memory.bytes(); }
    std::size_t bytesinuse() const { return (mask.load(std::memory_order_relaxed) + 1) * Buckets::bucketbytes; }
    // Empties it and shrinks it back to its start. Not while it is searched.
    void clear();
    void mapin(std::size_t from, std::size_t to) { memory.mapin(from, to); }
    void prefetch(Bitboard key) const { memory.prefetch(spread(key) & mask.load(std::memory_order_relaxed)); }
    Bounds probe(Bitboard key) const {
        const Bitboard s = spread(key);
        return memory.probe(s & mask.load(std::memory_order_relaxed), s >> indexbits);
    }
    void store(Bitboard key, int lower, int upper, int move, std::uint64_t nodes) {
        const Bitboard s = spread(key);
        if (memory.store(s & mask.load(std::memory_order_relaxed), s >> indexbits, lower, upper, move, nodes)) added(s);
    }

private:
    static constexpr int indexbits = 49 - Buckets::tagbits;

    // Counts a key new to its bucket, which took an empty slot or another key's, and grows the
    // region when they come to half its slots.
    void added(Bitboard spreadkey);
    void grow();

    Buckets memory;
    std::size_t startbuckets;
    // The buckets in use - 1, read by every probe; growth is rare, so the line stays shared.
    alignas(64) std::atomic<std::uint64_t> mask{0};
    // The keys stored new to their buckets, counted for one key in 16 (times 16) so
    // that the threads seldom write the line; on a line of its own.
    alignas(64) std::atomic<std::uint64_t> filled{0};
    std::mutex growing;  // one thread grows the region at a time
};

// The transposition table, in two regions. Positions deep in the tree are by far the most
// numerous and each proof is cheap, so they get a region small enough for the processor's caches
// and page tables to hold much of it; the early positions, fewer and dearer, get the rest, in a
// region that grows as it fills, so that memory not needed costs nothing.
class Table {
public:
    // At most bytes bytes in all; too few for minbuckets buckets is refused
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

    // All it may grow to, and what it uses now.
    std::size_t bytes() const { return deep.bytes() + (shallow ? shallow->bytes() : 0); }
    std::size_t bytesinuse() const { return deep.bytesinuse() + (shallow ? shallow->bytesinuse() : 0); }

    // Starts mapping the part of the table in use in on threads threads, piece by piece, the deep
    // region's first, and returns at once: searches may run meanwhile, and a page they touch first
    // is mapped in for them, as is all that the regions later grow into. The first touch of each
    // page costs the kernel a fault and, for a large page, often a compaction of memory; spread
    // over the cores it is a fraction of what one searching thread would pay, and a short search
    // does not wait for all of it. Not while the table is cleared.
    void startmapin(int threads);
    // Stops the mapping in (the pages not yet mapped are left to the searches) and waits for it.
    void stopmapin();
    // Maps the part in use in now, on threads threads at once.
    void mapin(int threads) {
        startmapin(threads);
        joinmappers();
    }

    // The bucket of a key, to be fetched into the cache ahead of probe or store.
    void prefetch(Bitboard key, int plies) const {
        if (isdeep(plies)) deep.prefetch(key);
        else shallow->prefetch(key);
    }

    // What is known of the position with this canonical key and disc count.
    Bounds probe(Bitboard key, int plies) const { return isdeep(plies) ? deep.probe(key) : shallow->probe(key); }

    // Adds what a search proved: lower <= score <= upper, with the move that reached lower (or -1),
    // after a subtree of nodes nodes. The bounds are merged with those already known of the key;
    // a key new to its bucket takes the slot of the two whose proof took less work (the first
    // slot on a tie), so a bucket holds the latest proof and the dearer of the two before it.
    void store(Bitboard key, int plies, int lower, int upper, int move, std::uint64_t nodes) {
        if (isdeep(plies)) deep.store(key, lower, upper, move, nodes);
        else shallow->store(key, lower, upper, move, nodes);
    }

private:
    bool isdeep(int plies) const { return plies >= deepfrom || !shallow; }

    void joinmappers();

    FixedRegion deep;
    std::unique_ptr<GrowingRegion> shallow;  // none when the table is small

    // The mapping in: the pieces, the next one to take, and the threads taking them.
    struct Piece {
        bool deep;
        std::size_t from, to;
    };
    std::vector<Piece> pieces;
    std::atomic<std::size_t> nextpiece{0};
    std::atomic<bool> stopmapping{false};
    std::vector<std::thread> mappers;
};

}  // namespace dropstone::solver
