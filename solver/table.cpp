// SPDX-License-Identifier: GPL-3.0-or-later
#include "table.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

namespace dropstone::solver {

namespace {

bool isprime(std::size_t n) {
    if (n < 2) return false;
    for (std::size_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

std::uint64_t load(const std::uint64_t& word) {
    return std::atomic_ref<const std::uint64_t>(word).load(std::memory_order_relaxed);
}

void save(std::uint64_t& word, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

}  // namespace

namespace {

// The size of a large page: the regions are aligned to it, and mapped in by such pieces.
constexpr std::size_t largepage = std::size_t{2} << 20;

}  // namespace

Region::Region(std::size_t bytes) {
    buckets = std::min<std::size_t>(bytes / sizeof(Bucket), (std::size_t{1} << 32) - 1);
    while (buckets >= minbuckets && !isprime(buckets)) --buckets;
    if (buckets < minbuckets)
        throw std::invalid_argument("a table of " + std::to_string(bytes) + " bytes has fewer than " +
                                    std::to_string(minbuckets) + " buckets");
    reciprocal = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) / buckets);
    // One large page more than the buckets need, so that they can begin on a large page's boundary.
    mapped = buckets * sizeof(Bucket) + largepage;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    base = memory;
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + largepage - 1) & ~(largepage - 1);
    table = reinterpret_cast<Bucket*>(start);
    // Large pages where the kernel has them: a probe's address then needs no page walk that misses
    // the caches, and the table is mapped in by 2 MiB at a time.
    madvise(table, buckets * sizeof(Bucket), MADV_HUGEPAGE);
}

Region::~Region() { munmap(base, mapped); }

void Region::clear() {
    // Returned pages read as zeros again; for a small table a plain fill is quicker.
    if (bytes() >= (std::size_t{1} << 24) && madvise(table, bytes(), MADV_DONTNEED) == 0) return;
    std::fill(table, table + buckets, Bucket{});
}

void Region::mapin(std::size_t from, std::size_t to) {
    auto* memory = reinterpret_cast<char*>(table);
    if (madvise(memory + from, to - from, MADV_POPULATE_WRITE) == 0) return;
    // A kernel without MADV_POPULATE_WRITE: a write on every page maps it in. Searches may be
    // storing there already, so the write changes nothing: it adds no bits to the page's first
    // word.
    for (std::size_t at = from; at < to; at += 4096)
        std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(memory + at)).fetch_or(0, std::memory_order_relaxed);
}

Bounds Region::probe(Bitboard key) const {
    const Bucket& b = table[index(key)];
    for (const std::uint64_t& slot : b.slot) {
        const std::uint64_t w = load(slot);
        if (holds(w, key)) return {lowerof(w), upperof(w), moveof(w)};
    }
    return {};
}

void Region::store(Bitboard key, int lower, int upper, int move, std::uint64_t nodes) {
    assert(minscore <= lower && lower <= upper && upper <= maxscore);
    assert(-1 <= move && move < columns);
    Bucket& b = table[index(key)];
    int w = 1 + std::bit_width(nodes) / 2;
    std::uint64_t old[2] = {load(b.slot[0]), load(b.slot[1])};
    int victim;
    if (holds(old[0], key)) victim = 0;
    else if (holds(old[1], key)) victim = 1;
    else victim = work(old[1]) < work(old[0]) ? 1 : 0;
    if (holds(old[victim], key)) {
        const std::uint64_t o = old[victim];
        lower = std::max(lower, lowerof(o));
        upper = std::min(upper, upperof(o));
        if (move < 0) move = moveof(o);
        w = std::max(w, work(o));
        assert(lower <= upper);
    }
    w = std::min(w, static_cast<int>(workmask));
    const std::uint64_t word = tag(key) | static_cast<std::uint64_t>(w) << workshift |
                               static_cast<std::uint64_t>(move + 1) << moveshift |
                               static_cast<std::uint64_t>(upper - minscore) << uppershift |
                               static_cast<std::uint64_t>(lower - minscore) << lowershift;
    save(b.slot[victim], word);
}

namespace {

// The deep region's share: at most this much.
constexpr std::size_t deepbytes = std::size_t{128} << 20;

}  // namespace

Table::Table(std::size_t bytes)
    : deep(bytes >= 2 * deepbytes ? deepbytes : bytes),
      shallow(bytes >= 2 * deepbytes ? std::make_unique<Region>(bytes - deepbytes) : nullptr) {}

void Table::startmapin(int threads) {
    stopmapin();
    // Pieces of whole large pages, taken in turn by the threads, the deep region's first.
    constexpr std::size_t piece = 16 * largepage;
    pieces.clear();
    for (Region* r : {&deep, shallow.get()}) {
        if (!r) continue;
        for (std::size_t from = 0; from < r->bytes(); from += piece)
            pieces.push_back({r, from, std::min(r->bytes(), from + piece)});
    }
    nextpiece.store(0, std::memory_order_relaxed);
    const auto work = [this] {
        for (std::size_t i; !stopmapping.load(std::memory_order_relaxed) &&
                            (i = nextpiece.fetch_add(1, std::memory_order_relaxed)) < pieces.size();)
            pieces[i].region->mapin(pieces[i].from, pieces[i].to);
    };
    threads = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1, pieces.size()));
    try {
        for (int t = 0; t < threads; ++t) mappers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads map it in, or none: then the searches do as they touch it.
    }
}

void Table::joinmappers() {
    for (std::thread& t : mappers) t.join();
    mappers.clear();
}

void Table::stopmapin() {
    stopmapping.store(true, std::memory_order_relaxed);
    joinmappers();
    stopmapping.store(false, std::memory_order_relaxed);
}

}  // namespace dropstone::solver
