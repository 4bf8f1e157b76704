// SPDX-License-Identifier: GPL-3.0-or-later
// Exact values from the solver: the value of every move of the board, worked out on a thread of
// its own for Show Move Values, and the proofs the engine thread asks for at the levels that
// search until proven. One solver, with its opening book and its table, serves both, one thread
// at a time, so what the one proved the other finds at once.
//
// Threads: the main thread says which position it wants and takes each proven column from a
// posted message (onprivate valuemessage); it never waits for the analysis. The engine thread
// holds the analysis while it searches, so the two never share the processor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board.h"

inline constexpr int valuemessage = 3;  // onprivate code: a column of the wanted position proven
inline constexpr int booknoticemessage = 4;  // onprivate code: the opening book cannot be used

// The opening book's file, found where the help pages are (folders.h).
inline constexpr char bookname[] = "dropstone.book";

// Scores are the solver's: from the view of the side to move, positive a win, negative a loss,
// 0 a draw, the larger the sooner a win comes (and the later a loss).

// ---- Move values (main thread) ------------------------------------------------------------

// The position whose move values are wanted, as its moves from the empty board ("4453"; "" the
// empty board), or none. A new position stops the work on the one before at once and starts on
// it; the same position again changes nothing.
void wantvalues(const std::optional<std::string>& moves);
// The proven score of playing column (0 to 6) in the wanted position; none while it is not proven
// yet, for a full column and when no position is wanted.
std::optional<int> movevalue(int column);
// A proven column arrived (onprivate valuemessage): false when it is of a position no longer
// wanted, which is then dropped.
bool valuearrived(std::int64_t value);
// Why the opening book is not used ("" when it is, or when there is none); for booknoticemessage.
std::string bookfault();
// Stops the analysis and waits for its thread to end; the solver is let go. A later wantvalues
// starts afresh (the book is read again).
void endanalysis();

// The best column of a position whose every move has a score (none for a full column): the
// highest score, the column nearest the centre among equals. -1 when no column has a score.
int bestcolumn(const std::array<std::optional<int>, boardcolumns>& scores);

// How a score of a move ends the game, from the mover's view, plies discs on the board before it:
// the winner's discs from now up to the four, at most (the disc of this move counted for a win);
// 0 for a draw.
int discstofour(int score, int plies);

// The threads of the shared solver, 0 while there is none.
int solverthreads();
// The cores the program may run on: the solver's threads with Use all cores.
int allcores();

// ---- Proofs for the engine thread ---------------------------------------------------------

// Engine thread: the analysis stops within milliseconds, and this returns once it has let go of
// the solver; it waits until releaseanalysis.
void holdanalysis();
void releaseanalysis();

struct Proof {
    bool complete = false;  // false: stopped; only the bounds hold
    int score = 0;          // when complete, for the side to move
    int lower = -100;       // what was proved: lower <= score <= upper
    int upper = 100;
    int bestmove = -1;      // when complete, a column (0 to 6) that keeps the score
    std::uint64_t nodes = 0;
    double seconds = 0.0;
};

// Engine thread, between holdanalysis and releaseanalysis: a fresh stop for the next proof. A
// stopproof from now on ends that proof.
void startproof();
// Any thread: ends the proof of the engine thread within milliseconds.
void stopproof();
// Engine thread: proves the position of moves, which is not over, with the shared solver on every
// core and its book. progress is called about four times a second with what is proved so far.
Proof provemove(const std::string& moves, const std::function<void(const Proof&)>& progress);

// The status lines of a proof for colour to move (+1 yellow, -1 red): once it is complete, of a
// position with plies discs, "proven: yellow wins on move 41 — best 4 — 12.3 M nodes, 0.02 s"
// (the move is the number of the disc that completes the four); while it runs, what the bounds
// already say, "proving: yellow draws or wins — 3.2 M nodes, 1.50 s"; "stopped: ..." when it was
// stopped before the end.
std::string provenline(const Proof& p, int plies, int colour);
std::string provingline(const Proof& p, int colour, bool stopped);
// Every form of those lines with the widest numbers, in the user's language: the room the status
// bar keeps for them.
std::vector<std::string> widestprooflines();
