// dropstone-analyse: positions given as move lists, searched by consecutive findmove calls.
#pragma once

#include <string>

// Parses a move list ("-" is the empty board; digits 1 to 7, yellow first) into board (42 cells,
// 6c + r) and colour (+1 when yellow is to move). Returns an empty string, or the fault.
std::string parseposition(const std::string& moves, int board[42], int& colour);

// The whole command line; returns the exit status (0, or 2 for bad input or usage).
int analysemain(int argc, char** argv);
