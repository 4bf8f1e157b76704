// SPDX-License-Identifier: GPL-3.0-or-later
// The board as everything outside the engine holds it: 42 cells of int, column-major, the cell of
// column c (0 to 6, left to right) and row r (0 at the bottom) at 6c + r; +1 a yellow disc, -1 a
// red one, 0 empty. Move lists as the analyser and the tests write them: one digit 1 to 7 per move
// (1 the leftmost column), yellow first. And the one finder of lines of four.
//
//        column 0  1  2  3  4  5  6
//   row 5      5 11 17 23 29 35 41
//   row 4      4 10 16 22 28 34 40
//   ...
//   row 0      0  6 12 18 24 30 36
#pragma once

#include <string>

inline constexpr int boardcolumns = 7;
inline constexpr int boardrows = 6;
inline constexpr int boardcells = boardcolumns * boardrows;  // also the most moves a game has

// The cell of column c, row r.
inline constexpr int cellat(int column, int row) { return boardrows * column + row; }

// The cells of the first line of four discs of colour (+1 or -1; 0: of either colour), the lines
// taken horizontal, vertical, rising, falling, each family by first column and then first row.
// False when there is none.
bool findfour(const int cells[boardcells], int four[4], int colour = 0);

// Plays moves onto an empty board: cells receives the discs and colour the side to move after
// them. Returns -1, or the index of the first move that is not a digit 1 to 7 or goes into a full
// column (the board then holds the moves before it). Nothing is checked beyond that.
int playmoves(const std::string& moves, int cells[boardcells], int& colour);

// The move list of columns 0 to 6, as playmoves reads it.
std::string movestext(const int* columns, int count);
