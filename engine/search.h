// Negamax alpha-beta over one Position, with the transposition table, threat squares and killers.
#pragma once

#include <atomic>
#include <cstdint>

#include "position.h"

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

// A new search of root p: empties the table and its counters, zeroes nodes, ply and maxply, and
// sets the root's threat squares and key. Killers and the evaluation cache are kept.
void newsearch(const Position& p);

// Score for the side to move; p, ply, hashkey and threats come back as they were.
int alphabeta(Position& p, int depth, int alpha, int beta);
