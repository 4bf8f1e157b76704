// SPDX-License-Identifier: GPL-3.0-or-later
// The record on screen: the board drawn with its marks (the last disc, the hint, the pointer's
// column) and the falling discs, whose turn it is in the status bar, and the window's title.
#pragma once

#include <string>
#include <vector>

// The timer of the falling discs' frames, and its period in milliseconds.
inline constexpr int falltimerid = 2;
inline constexpr int frameperiod = 16;

// What the board shows besides the discs; main thread only.
struct Marks {
    int lastdrop = -1;     // the cell of the disc dropped or replayed last
    int hintcolumn = -1;   // the hint's column until the board changes
    int hovercolumn = -1;  // the column under the pointer
};
extern Marks marks;

// The record changed: the board is drawn anew with its marks, and the turn is shown.
void redraw(bool full);
// The fall timer's frame: the falling disc drawn further down; the timer ends with the last fall.
void fallframe();
// Every falling disc lands at once: any input ends the falls, none waits for them.
void landfalls();
// A disc dropped into cell falls into place where the window shows frames and Animation is on.
void startfall(int cell);
// Whose turn it is, in the forms the status bar can show, longest first: "Yellow to move — you",
// "Your move — yellow"; "Red to move — engine thinking", ...; "Yellow wins".
std::vector<std::string> turnforms();
// The longest form.
std::string turntext();
// Drops colour into column and redraws: -1 if full, else checkgameover of the new board.
int dropdisc(int column, int colour);
// The pointer over the board: where a disc would land is shown; -1 when it left.
void hover(int x);
// The disc of cell (-1: none) is marked as the last one dropped, and with fall it falls into place.
void marklastdrop(int cell, bool fall);
// The window's title, for the loaded game (loadedgame) or none.
void settitle();
