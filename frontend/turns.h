// SPDX-License-Identifier: GPL-3.0-or-later
// The one controller: what a turn does (the person's move, the engine's move, a hint) and every
// command that changes the record by one move, with what the user then sees (boxes, the status
// bar). It calls the turn table (turntable), the record on screen (onscreen), the record (game),
// the analysis service (analyst) and the platform, never up.
#pragma once

#include <atomic>

#include "analyst.h"
#include "onscreen.h"
#include "sentences.h"
#include "turntable.h"

// The board's generation: advances whenever the board is reset or replaced (each time a search
// that runs is cancelled, whose move the analysis service then drops).
extern std::atomic<int> gamegeneration;

// onprivate code of the engine's move: it comes as a report of the analysis service.
inline constexpr int enginemovemessage = reportmessage;

// Empties the board, stops a running search, clears the status bar; the move list stays.
void resetgame();

void takeback();
void forward();

// The person's move into column (0 to 6), from a click or a key: ignored while the engine
// thinks, after a four, or into a full column. In Practise the click is the record's
// (boardclick, record.h).
void personmove(int column);
void play();
// Marks a column for the side to move until the board changes: a best one at once where the move
// values are shown and proven, else the one that a search at the current level finds (nothing is
// played).
void hint();
// Applies the engine's column on the main thread.
void playenginemove(int column);
// onprivate(reportmessage, ...) lands here: the service's reports, the engine's move and the move
// values among them.
void reportsarrived();
// Stops a running search and the analysis of the move values and waits for the service's worker
// (exit); the person is to move again.
void stopengine();
// Called before anything replaces or changes the board: a running search is stopped and its
// column discarded, a Play waiting to start is dropped, and if the engine was thinking the
// colours are swapped back so that the person is to move.
void cancelsearch();
// For the record's commands (record.h): the board is about to be replaced (the falls land, a
// search is cancelled, the hint goes); the loaded game is forgotten (its title too).
void boardreplaced();
void forgetloaded();
