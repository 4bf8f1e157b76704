// SPDX-License-Identifier: GPL-3.0-or-later
// The saved-game format (".c4"): the 42 entries of the move list, each written "%i " (a signed
// decimal and one space), nothing else. Parsing and formatting only; no file is opened here.
#pragma once

#include <cstddef>
#include <string>

#include "board.h"

// A saved game is 42 short numbers; a file larger than this is not one.
inline constexpr std::size_t savedgamelimit = 8192;

// The file's text for a move list.
std::string formatsavedgame(const int movelist[boardcells]);

// Reads the entries of a saved game: whitespace-separated integers as "%i" reads them (an
// optional sign; decimal, 0x hexadecimal or leading-0 octal), each a column 0 to 6 or -1.
// Entry i of the text goes into entries[i]; entries the text does not reach keep their values.
// Returns the number of entries read, or -1 with fault in words when the text is not a saved
// game: empty, anything that is not such a number, a value outside -1 to 6, more than 42.
int parsesavedgame(const std::string& text, int entries[boardcells], std::string& fault);
