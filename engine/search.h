// SPDX-License-Identifier: GPL-3.0-or-later
// Negamax alpha-beta over one Position, with the transposition table, threat squares and killers.
#pragma once

#include <atomic>
#include <cstdint>

#include "position.h"
#include "threats.h"

extern std::atomic<int> stopsearch;  // set: every node returns 0 at once

// Threads that search one position together, read by findmove at the start of each call. With 1
// (the default) the search is the single-threaded one; with more, the proven value is the same but
// node counts and the move among equally good ones vary from run to run.
inline constexpr int maxsearchthreads = 64;
extern std::atomic<int> searchthreads;
extern std::int64_t nodes;
extern int ply;
extern int maxply;
extern Bitboard killer[42];
extern Bitboard bestmove;  // best move of the last completed root node

// The search state that each thread of a parallel search has to itself: the globals above, the
// current threat squares and key, the table counters, and a random source for the noise. Each on
// cache lines of its own: threads writing their counters must not contend for one line.
struct alignas(128) SearchThread {
    std::int64_t nodes;
    int ply;
    int maxply;
    Bitboard killer[42];
    Bitboard bestmove;
    ThreatSet threats;
    std::uint64_t hashkey;
    std::int64_t hashhits;
    std::int64_t hashmisses;
    std::uint32_t randstate;
    bool helper;  // a helper also stops when helperstop is set
    // Another thread that finishes a node this thread is inside sets abortply to the node's ply:
    // this thread then leaves the subtree and starts that node again, which the table now decides.
    alignas(64) std::atomic<int> abortply;  // noabort: none
    int index;                              // in searchthreadlist
};

inline constexpr int noabort = 1000;

// The threads of the running parallel search: searchthreadlist[0 .. searchthreadcount - 1].
extern SearchThread* searchthreadlist;
extern int searchthreadcount;

// Set when the main thread's root search has returned: the helpers' searches end at once.
extern std::atomic<int> helperstop;

// alphabeta on a thread's own state, for a parallel search sharing the table and the evaluation
// cache. Its moves are deferred while another thread searches them (simplified ABDADA), a thread
// leaves a subtree as soon as another has finished it (abortply), and a node that stops or is left
// early stores nothing, so the table only ever holds finished results.
int sharedalphabeta(SearchThread& t, Position& p, int depth, int alpha, int beta);

// A new search of root p: empties the table and its counters, zeroes nodes, ply and maxply, and
// sets the root's threat squares and key. Killers and the evaluation cache are kept.
void newsearch(const Position& p);

// Score for the side to move; p, ply, hashkey and threats come back as they were.
int alphabeta(Position& p, int depth, int alpha, int beta);
