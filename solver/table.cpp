// SPDX-License-Identifier: GPL-3.0-or-later
#include "table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

namespace dropstone::solver {

namespace {

// The size of a large page: the regions are aligned to it, and mapped in by such pieces.
constexpr std::size_t largepage = std::size_t{2} << 20;

// Trial division up to the square root is enough here: the constructor passes values below 2^32,
// so d stays below 2^16 and d * d cannot overflow.
bool isprime(std::size_t n) {
    if (n < 2) return false;
    for (std::size_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

void save(std::uint64_t& word, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

void refuse(std::size_t bytes) {
    throw std::invalid_argument("a table of " + std::to_string(bytes) + " bytes has fewer than " +
                                std::to_string(minbuckets) + " buckets");
}

}  // namespace

Buckets::Buckets(std::size_t count) : buckets(count) {
    // One large page more than the buckets need, so that they can begin on a large page's boundary.
    mapped = bytes() + largepage;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    base = memory;
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + largepage - 1) & ~(largepage - 1);
    table = reinterpret_cast<Bucket*>(start);
    // Large pages where the kernel has them: a probe's address then needs no page walk that misses
    // the caches, and the table is mapped in by 2 MiB at a time.
    madvise(table, bytes(), MADV_HUGEPAGE);
}

Buckets::~Buckets() { munmap(base, mapped); }

void Buckets::clear(std::size_t count) {
    // Returned pages read as zeros again; for a small table a plain fill is quicker.
    const std::size_t size = count * sizeof(Bucket);
    if (size < (std::size_t{1} << 24) || madvise(table, size, MADV_DONTNEED) != 0)
        std::fill(table, table + count, Bucket{});
}

void Buckets::mapin(std::size_t from, std::size_t to) {
    auto* memory = reinterpret_cast<char*>(table);
    if (madvise(memory + from, to - from, MADV_POPULATE_WRITE) == 0) return;
    // A kernel without MADV_POPULATE_WRITE: a write on every page maps it in. Searches may be
    // storing there already, so the write changes nothing: it adds no bits to the page's first
    // word.
    for (std::size_t at = from; at < to; at += 4096)
        std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(memory + at)).fetch_or(0, std::memory_order_relaxed);
}

bool Buckets::put(std::size_t index, Bitboard tag, std::uint64_t word) {
    Bucket& b = table[index];
    const std::uint64_t old[2] = {load(b.slot[0]), load(b.slot[1])};
    int victim;
    if (holds(old[0], tag)) victim = 0;
    else if (holds(old[1], tag)) victim = 1;
    else victim = work(old[1]) < work(old[0]) ? 1 : 0;
    const std::uint64_t o = old[victim];
    const bool known = holds(o, tag);
    if (known) {
        const int lower = std::max(lowerof(word), lowerof(o));
        const int upper = std::min(upperof(word), upperof(o));
        assert(lower <= upper);
        word = pack(tag, lower, upper, moveof(word) >= 0 ? moveof(word) : moveof(o), std::max(work(word), work(o)));
    }
    save(b.slot[victim], word);
    return !known;
}

void Buckets::move(std::size_t from, std::size_t to, Bitboard bit) {
    for (std::uint64_t& slot : table[from].slot) {
        std::uint64_t w = load(slot);
        if (w == 0 || !(w >> tagshift & bit)) continue;
        // Taken out first: a search that stored there meanwhile keeps its entry.
        if (std::atomic_ref<std::uint64_t>(slot).compare_exchange_strong(w, 0, std::memory_order_relaxed))
            put(to, w >> tagshift, w);
    }
}

std::size_t FixedRegion::primebuckets(std::size_t bytes) {
    std::size_t n = std::min<std::size_t>(bytes / Buckets::bucketbytes, (std::size_t{1} << 32) - 1);
    while (n >= minbuckets && !isprime(n)) --n;
    if (n < minbuckets) refuse(bytes);
    return n;
}

FixedRegion::FixedRegion(std::size_t bytes)
    : memory(primebuckets(bytes)),
      reciprocal(static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) / memory.count())) {}

namespace {

std::size_t powerbuckets(std::size_t bytes) {
    const std::size_t n = std::min<std::size_t>(bytes / Buckets::bucketbytes, std::size_t{1} << 32);
    if (n < minbuckets) refuse(bytes);
    return std::bit_floor(n);
}

}  // namespace

GrowingRegion::GrowingRegion(std::size_t bytes, std::size_t startbytes)
    : memory(powerbuckets(bytes)),
      startbuckets(std::clamp<std::size_t>(std::bit_floor(startbytes / Buckets::bucketbytes | 1), minbuckets, memory.count())) {
    mask.store(startbuckets - 1, std::memory_order_relaxed);
}

void GrowingRegion::clear() {
    memory.clear(mask.load(std::memory_order_relaxed) + 1);
    mask.store(startbuckets - 1, std::memory_order_relaxed);
    filled.store(0, std::memory_order_relaxed);
}

void GrowingRegion::added(Bitboard s) {
    // One key in 16, by bits that are not the index's.
    if ((s >> 44 & 15) != 0) return;
    const std::uint64_t m = mask.load(std::memory_order_relaxed);
    if (m + 1 == memory.count()) return;
    if (filled.fetch_add(16, std::memory_order_relaxed) + 16 > m + 1) grow();  // half of 2 (m + 1) slots
}

void GrowingRegion::grow() {
    const std::unique_lock lock(growing, std::try_to_lock);
    if (!lock.owns_lock()) return;  // another thread is growing it
    const std::uint64_t m = mask.load(std::memory_order_relaxed);
    if (m + 1 == memory.count() || filled.load(std::memory_order_relaxed) <= m + 1) return;
    // From n buckets to 2n: the entries of bucket i whose spread key has bit log2(n) set belong in
    // bucket i + n. Searches go on meanwhile: one that looks for such an entry before it is moved
    // misses it, which costs only a search.
    const std::uint64_t n = m + 1;
    const Bitboard bit = Bitboard{1} << (std::countr_zero(n) - indexbits);  // in the tag
    mask.store(2 * n - 1, std::memory_order_relaxed);
    for (std::uint64_t i = 0; i < n; ++i) memory.move(i, i + n, bit);
}

namespace {

// The deep region's share: at most this much.
constexpr std::size_t deepbytes = std::size_t{128} << 20;
// The shallow region's first size: the empty board's proof grows it to 32 MiB.
constexpr std::size_t shallowstart = std::size_t{4} << 20;

}  // namespace

Table::Table(std::size_t bytes)
    : deep(bytes >= 2 * deepbytes ? deepbytes : bytes),
      shallow(bytes >= 2 * deepbytes ? std::make_unique<GrowingRegion>(bytes - deepbytes, shallowstart) : nullptr) {}

void Table::startmapin(int threads) {
    stopmapin();
    // Pieces of whole large pages, taken in turn by the threads, the deep region's first.
    constexpr std::size_t piece = 16 * largepage;
    pieces.clear();
    const auto cut = [&](bool isdeep, std::size_t bytes) {
        for (std::size_t from = 0; from < bytes; from += piece) pieces.push_back({isdeep, from, std::min(bytes, from + piece)});
    };
    cut(true, deep.bytesinuse());
    if (shallow) cut(false, shallow->bytesinuse());
    nextpiece.store(0, std::memory_order_relaxed);
    const auto work = [this] {
        for (std::size_t i; !stopmapping.load(std::memory_order_relaxed) &&
                            (i = nextpiece.fetch_add(1, std::memory_order_relaxed)) < pieces.size();)
            if (pieces[i].deep) deep.mapin(pieces[i].from, pieces[i].to);
            else shallow->mapin(pieces[i].from, pieces[i].to);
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
