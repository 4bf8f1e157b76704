// SPDX-License-Identifier: GPL-3.0-or-later
#include "search.h"

#include <climits>

#include "hashtable.h"
#include "threats.h"

std::atomic<int> stopsearch{0};
std::atomic<int> searchthreads{1};
alignas(128) std::atomic<int> helperstop{0};  // read at every node of every helper
std::int64_t nodes = 0;
int ply = 0;
int maxply = 0;
Bitboard killer[42];
Bitboard bestmove = 0;
SearchThread* searchthreadlist = nullptr;
int searchthreadcount = 0;

void newsearch(const Position& p) {
    hashclear();
    threats = findthreats(p);
    nodes = 0;
    ply = 0;
    maxply = 0;
    hashkey = positionkey(p);
}

namespace {

// The node procedure is written once, over the state of S: Solo is the single-threaded search on
// the engine's globals; Shared is one thread of a parallel search, on a SearchThread of its own.
struct Solo {
    static constexpr bool parallel = false;
    static bool stopped() { return stopsearch.load(std::memory_order_relaxed) != 0; }
    static std::int64_t& nodes() { return ::nodes; }
    static int& ply() { return ::ply; }
    static int& maxply() { return ::maxply; }
    static Bitboard* killer() { return ::killer; }
    static Bitboard& bestmove() { return ::bestmove; }
    static ThreatSet& threats() { return ::threats; }
    static std::uint64_t& hashkey() { return ::hashkey; }
    static std::int64_t& hashhits() { return ::hashhits; }
    static std::int64_t& hashmisses() { return ::hashmisses; }
    static int horizon(const Position& p, const ThreatSet& t) { return horizoneval(p, t); }
};

struct Shared {
    SearchThread* t;
    static constexpr bool parallel = true;
    // The main thread stops on stopsearch; when its root search returns it sets helperstop.
    bool stopped() const {
        return (t->helper ? helperstop : stopsearch).load(std::memory_order_relaxed) != 0;
    }
    std::int64_t& nodes() const { return t->nodes; }
    int& ply() const { return t->ply; }
    int& maxply() const { return t->maxply; }
    Bitboard* killer() const { return t->killer; }
    Bitboard& bestmove() const { return t->bestmove; }
    ThreatSet& threats() const { return t->threats; }
    std::uint64_t& hashkey() const { return t->hashkey; }
    std::int64_t& hashhits() const { return t->hashhits; }
    std::int64_t& hashmisses() const { return t->hashmisses; }
    int horizon(const Position& p, const ThreatSet& th) const { return horizonevalof(p, th, t->randstate); }
    // A node at this ply or above it on the path was finished by another thread. Relaxed: leaving
    // reads nothing of the other thread's; search() acquires the abort before it starts the node again.
    bool aborting() const { return t->abortply.load(std::memory_order_relaxed) <= t->ply; }
};

// Children being searched by some thread of a parallel search, by key: another thread that meets
// one as a younger brother searches its other moves first. A lost race only costs a duplicate search.
constexpr int busybits = 15;
// Measured best of 4, 6, 7, 8, 10 and 12 with threads leaving finished nodes: below 8 the reads of
// the busy keys, which other threads keep writing, cost more than the spread saves.
constexpr int deferdepth = 8;
std::atomic<std::uint64_t> busy[1 << busybits];

// Only hints: nothing else is read on the strength of a mark, so relaxed order suffices.
bool isbusy(std::uint64_t key) { return busy[key & ((1 << busybits) - 1)].load(std::memory_order_relaxed) == key; }
void markbusy(std::uint64_t key) { busy[key & ((1 << busybits) - 1)].store(key, std::memory_order_relaxed); }
// Clears the slot only if it still holds key: a test and a separate store could erase the mark
// that another thread has put there in between.
void unmarkbusy(std::uint64_t key) {
    std::uint64_t expected = key;
    busy[key & ((1 << busybits) - 1)].compare_exchange_strong(expected, 0, std::memory_order_relaxed);
}

// Nodes of at least this remaining depth are on the threads' published paths, and a thread that
// finishes one tells the others inside it. Measured against 8, 10, 14, 16 and 20: below 12 the
// searches of the other threads' paths cost more than they save.
constexpr int abortdepth = 12;

template <class S>
int search(S s, Position& p, int depth, int alpha, int beta);

// Keys of the nodes of remaining depth >= abortdepth on each thread's path (0: none), by ply and
// thread: the threads inside a node are found by reading one or two cache lines.
std::atomic<std::uint64_t> path[43][maxsearchthreads];

// Tells the threads that are inside the node of key at ply, which this thread has just finished.
// The path keys are hints (a missed one costs a duplicate search); the abort is a release, so the
// thread that acquires it and starts the node again finds this thread's table entry for it.
void finished(const SearchThread* self, std::uint64_t key, int ply) {
    for (int i = 0; i < searchthreadcount; ++i) {
        if (i == self->index || path[ply][i].load(std::memory_order_relaxed) != key) continue;
        SearchThread& t = searchthreadlist[i];
        int current = t.abortply.load(std::memory_order_relaxed);
        while (ply < current && !t.abortply.compare_exchange_weak(current, ply, std::memory_order_release,
                                                                  std::memory_order_relaxed)) {
        }
    }
}

template <class S>
int node(S s, Position& p, int depth, int alpha, int beta) {
    if (s.stopped()) return 0;
    ++s.nodes();
    if (s.ply() > s.maxply()) s.maxply() = s.ply();

    // Moves are generated before the probe, which does not depend on them, so that the children's
    // table windows are already on their way while this node's own probe waits for memory.
    Bitboard moves[7];
    const int n = generatemoves(p, moves);
    const int side = p.tomove == 2 ? yellowcode : redcode;
    if (depth >= 2) {
        for (int i = 0; i < n; ++i) {
            const HashEntry* window = &hashtable[(s.hashkey() ^ keytable[side][cellindex(moves[i])]) & hashmask];
            __builtin_prefetch(window);
            __builtin_prefetch(window + 3);  // a window of 32 bytes may straddle two cache lines
        }
    }
    const int alpha0 = alpha;
    const int beta0 = beta;
    int tableindex = -1;
    if (depth >= 1) {
        int value;
        // In a parallel search another thread may have finished the root already: the main
        // thread still searches it (its children are in the table), so that it has a move to report.
        if (hashprobe(s.hashkey(), s.hashhits(), s.hashmisses(), depth, alpha, beta, value, tableindex) &&
            !(S::parallel && s.ply() == 0))
            return value;
    }
    if (n == 0) return 0;
    ThreatSet& threats = s.threats();
    if (depth <= 0 && !onthreat(moves, n, threats)) return s.horizon(p, threats);

    // Index from the table may name no move of this list (a key collision): room for it up to 15.
    int score[16] = {};
    bool forced = false;
    const Bitboard own = p.tomove == 2 ? threats.yellow : threats.red;
    const Bitboard opponent = p.tomove == 2 ? threats.red : threats.yellow;
    for (int i = 0; i < n; ++i) {
        if (moves[i] & own) {
            if (s.ply() == 0) s.bestmove() = moves[i];
            return 1000 - s.ply();
        }
        if (moves[i] & opponent) {
            score[i] = 1024;
            forced = true;
        }
    }
    if (tableindex != -1) score[tableindex] += 256;
    Bitboard* const killers = s.killer();
    for (int i = 0; i < n; ++i)
        if (moves[i] == killers[s.ply()]) {
            score[i] += 64;
            break;
        }

    const ThreatSet saved = threats;
    const std::uint64_t savedkey = s.hashkey();
    int bestvalue = -1000;
    int bestindex = 0;
    // The root's reported move: the first searched move with the highest value. A repeat search
    // whose alpha the table raised to the known value has no move above alpha, so bestindex
    // would name the first generated move instead.
    int rootvalue = INT_MIN;
    int rootindex = 0;

    // Searches the move at index choice and judges its value; true when the loop must end.
    auto trymove = [&](int choice) {
        const Bitboard m = moves[choice];
        makemove(p, m);
        addthreats(threats, p, m, p.tomove == 1 ? yellowcode : redcode);
        ++s.ply();
        s.hashkey() ^= keytable[p.tomove ^ 3][cellindex(m)];
        int value;
        if constexpr (S::parallel) {
            const std::uint64_t child = s.hashkey();
            if (depth >= deferdepth) markbusy(child);
            value = -search(s, p, depth - 1, -beta, -alpha);
            if (depth >= deferdepth) unmarkbusy(child);
        } else {
            value = -search(s, p, depth - 1, -beta, -alpha);
        }
        s.hashkey() = savedkey;
        --s.ply();
        unmakemove(p, m);
        threats = saved;

        if (value > rootvalue) {
            rootvalue = value;
            rootindex = choice;
        }
        if (value >= beta) {
            bestvalue = value;
            bestindex = choice;
            return true;
        }
        if (value > alpha) {
            alpha = value;
            bestindex = choice;
        }
        return forced;
    };

    int deferred[7];
    int deferredcount = 0;
    bool ended = false;
    for (int k = 0; k < n; ++k) {
        int choice = 0;
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (score[i] > best) {
                best = score[i];
                choice = i;
            }
        score[choice] = -1;
        if constexpr (S::parallel) {
            // The eldest brother is searched at once; younger ones that another thread is on wait.
            if (k > 0 && depth >= deferdepth && isbusy(savedkey ^ keytable[side][cellindex(moves[choice])])) {
                deferred[deferredcount++] = choice;
                continue;
            }
        }
        if (trymove(choice)) {
            ended = true;
            break;
        }
        if constexpr (S::parallel) {
            if (s.aborting()) return 0;
        }
    }
    if constexpr (S::parallel) {
        for (int i = 0; i < deferredcount && !ended; ++i) {
            ended = trymove(deferred[i]);
            if (s.aborting()) return 0;
        }
        // A node cut short by a stop has no result: other threads read the table.
        if (s.stopped() || s.aborting()) return 0;
    }

    const int result = bestvalue > alpha ? bestvalue : alpha;
    if (depth >= 1) hashsave(savedkey, depth, alpha0, beta0, result, bestindex);
    if constexpr (S::parallel) {
        if (depth >= abortdepth && s.ply() > 0) finished(s.t, savedkey, s.ply());
    }
    killers[s.ply()] = moves[bestindex];
    if (s.ply() == 0) s.bestmove() = moves[rootindex];
    return result;
}

template <class S>
int search(S s, Position& p, int depth, int alpha, int beta) {
    if constexpr (S::parallel) {
        if (depth < abortdepth) return node(s, p, depth, alpha, beta);
        const int at = s.ply();
        std::atomic<std::uint64_t>& mark = path[at][s.t->index];
        std::atomic<int>& abortply = s.t->abortply;
        for (;;) {
            mark.store(s.hashkey(), std::memory_order_relaxed);
            const int v = node(s, p, depth, alpha, beta);
            mark.store(0, std::memory_order_relaxed);
            int a = abortply.load(std::memory_order_acquire);  // pairs with the release in finished()
            if (a > at) return v;
            // This node was finished by another thread: start it again, the table decides it. A
            // node above it that was finished meanwhile (or before) is left the same way, by its own loop.
            if (a < at || !abortply.compare_exchange_strong(a, noabort, std::memory_order_relaxed)) return 0;
        }
    } else {
        return node(s, p, depth, alpha, beta);
    }
}

}  // namespace

int alphabeta(Position& p, int depth, int alpha, int beta) { return search(Solo{}, p, depth, alpha, beta); }

int sharedalphabeta(SearchThread& t, Position& p, int depth, int alpha, int beta) {
    t.abortply.store(noabort, std::memory_order_relaxed);
    return search(Shared{&t}, p, depth, alpha, beta);
}
