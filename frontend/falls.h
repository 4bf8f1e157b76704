// SPDX-License-Identifier: GPL-3.0-or-later
// Discs that fall into place. The record has a dropped disc at once; this says where the picture
// shows it meanwhile: falling from above the board to its cell with an ease-in, each disc after
// the one before it has landed. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>

using FallClock = std::chrono::steady_clock;

// What the board shows of the falls at one moment.
struct FallView {
    int cell = -1;              // the disc falling now, -1 for none
    int colour = 0;             // its colour, +1 or -1
    double rowsabove = 0;       // how far above its cell it is, in rows
    std::uint64_t waiting = 0;  // bit per cell: discs still to fall, drawn as empty cells meanwhile
};

// How long a disc takes to fall to row (0 the bottom): 150 ms to the top row, 250 to the bottom.
std::chrono::milliseconds falltime(int row);
// Where a disc is t into its fall to row: rows above its cell, from a row above the board, at an
// ease-in.
double rowsabove(int row, std::chrono::milliseconds t);

// The disc of colour dropped into cell starts to fall now, or once the falls before it have landed.
void queuefall(int cell, int colour, FallClock::time_point now = FallClock::now());
// Every disc lands at once.
void endfalls();
// A disc is falling or waiting to.
bool falling();
// The picture at now; the falls that have landed by then are done with.
FallView fallview(FallClock::time_point now = FallClock::now());
