// SPDX-License-Identifier: GPL-3.0-or-later
// One thread's search: null-window negamax over the shared table.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "book.h"
#include "position.h"
#include "table.h"

namespace dropstone::solver {

// A score outside every position's range: the search was stopped and proved nothing.
inline constexpr int stopped = 1000;

// Where each thread of a parallel search is: the key of its node at each early depth. A thread
// that finishes a node sends the others inside the same node out of it; they go back up to it
// and find its proof in the table (or, where the table lost it, search it again).
class Paths {
public:
    static constexpr int plies = 20;  // the depths covered: nodes of fewer discs
    static constexpr int nowhere = 64;  // the target of a thread that is not sent back

    explicit Paths(int threads);
    void enter(int thread, int depth, Bitboard key) { at(depth, thread).store(key, std::memory_order_relaxed); }
    void leave(int thread, int depth) { at(depth, thread).store(0, std::memory_order_relaxed); }
    // thread finished the node key at depth, and stored its proof: the others leave it.
    void finished(int thread, int depth, Bitboard key);
    // The depth to which thread is sent back (nowhere when none). Acquire: the proof that the sender
    // stored before it is then seen in the table.
    int target(int thread) const { return recall[thread].depth.load(std::memory_order_acquire); }
    void arrived(int thread) { recall[thread].depth.store(nowhere, std::memory_order_relaxed); }
    // Whether a thread other than thread is inside the node key at depth now.
    bool busy(int thread, int depth, Bitboard key) const {
        for (int t = 0; t < threads; ++t)
            if (t != thread && at(depth, t).load(std::memory_order_relaxed) == key) return true;
        return false;
    }

private:
    std::atomic<Bitboard>& at(int depth, int thread) { return keys[static_cast<std::size_t>(thread)].key[depth]; }
    const std::atomic<Bitboard>& at(int depth, int thread) const {
        return keys[static_cast<std::size_t>(thread)].key[depth];
    }
    int threads;
    // A thread's keys by depth, on lines of its own: a thread writes only its own lines.
    struct alignas(64) Keys {
        std::atomic<Bitboard> key[plies]{};
    };
    std::unique_ptr<Keys[]> keys;  // by thread
    struct alignas(64) Recall {
        std::atomic<int> depth{nowhere};
    };
    std::unique_ptr<Recall[]> recall;  // by thread, each on a line of its own
};

// Each search on cache lines of its own: its node count is written at every node.
class alignas(64) Search {
public:
    // paths, shared by the threads of a parallel search, with this thread's index in it (nullptr:
    // one thread). The threads part ways where one finds another inside a node and puts it off,
    // and deeper down, near the root of a short proof, by a jitter in the helpers' move order.
    Search(Table& table, const std::atomic<bool>& stop, Paths* paths = nullptr, int index = 0);

    // Answers the positions at the book's depth from it (nullptr: no book). The book must outlive
    // every search that uses it.
    void usebook(const Book* b) { book = b && !b->empty() ? b : nullptr; }

    // Whether the score of p is above alpha. p is a position where the side to move has no move
    // that wins at once and the game is not over. Returns v with: v > alpha, the score is at least
    // v, and move is a column that proves it; v <= alpha, the score is at most v. Returns
    // `stopped` when stop was set during the search.
    int test(const Position& p, int alpha, int& move);

    // Nodes searched so far; may be read by another thread while the search runs.
    std::uint64_t nodes() const { return nodecount.load(std::memory_order_relaxed); }

private:
    // A position with what the static checks found out about it.
    struct Node {
        Position pos;          // after any forced moves
        Bitboard safe = 0;     // the mover's moves after which the opponent cannot win at once
        Bitboard key = 0;      // canonical key of pos, when keyed
        bool mirrored = false;
        bool keyed = false;
        bool probed = false;
        int lower = minscore;  // what the checks and the table proved of pos's score
        int upper = maxscore;
        int tablemove = -1;    // as seen from pos (mirrored back)
        int alpha = 0;         // the window's alpha at pos
        bool flipped = false;  // pos's mover is the opponent of the position settle started from
    };

    // The outcome of the static checks: a bound that decides the window, or an open position.
    struct Settled {
        bool decided;
        int value;  // when decided, as for test, from the view of the position settle started from
    };

    // Plays forced moves and applies the static bounds; decides the window (alpha, alpha + 1) when
    // it can. Otherwise node describes the position still to search, and its table bucket is on
    // its way into the cache.
    Settled settle(Node& node, int alpha);

    // Applies what the table knows of an open node; decides it when that is enough.
    Settled lookup(Node& node);

    // Searches an open node left by settle; returns as test, from the view of node.pos. At the
    // root (bestmove given) the table may order the moves but not decide the node, so that the
    // move that proves a lower bound is known.
    int negamax(Node& node, int* bestmove = nullptr);
    int expand(Node& node, int* bestmove);

    // Orders the moves that settle left open: higher first.
    int movescore(const Position& p, Bitboard move, int column, int tablemove) const;

    Table& table;
    const std::atomic<bool>& stop;
    std::atomic<std::uint64_t> nodecount{0};
    const Book* book = nullptr;
    Paths* paths;
    int index;
    int rootplies = 0;                  // the disc count of the position test started from
    std::uint32_t random = 0x9E3779B9u;  // the helper's jitter
};

}  // namespace dropstone::solver
