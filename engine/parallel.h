// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel search: helper threads that share the transposition table and the evaluation cache
// with the thread that calls findmove, each on a SearchThread of its own (search.h).
//
// Every root search of the iterative deepening (each aspiration window and each repeat search) is
// searched by all threads at once with the same depth and window. Moves that another thread is on
// wait for their turn (simplified ABDADA), so the threads spread over the tree; whatever one of them
// finishes is in the table for the others, and the others still inside that node leave it at once.
// The main thread's result is the iteration's; when it returns, the helpers are stopped and waited
// for before the next root search starts.
#pragma once

#include "position.h"

// Starts threads - 1 helpers for the search of root p, which newsearch has just set up.
void parallelbegin(const Position& p, int threads);

// The root search of one iteration on all threads; afterwards nodes, maxply, hashhits and
// hashmisses hold the totals over all threads so far, and bestmove the main thread's move.
int parallelalphabeta(Position& p, int depth, int alpha, int beta);

// Ends and joins the helpers; no thread but the caller touches engine state after it returns.
void parallelend();
