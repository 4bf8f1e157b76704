// The game record: cells, column heights, the move list with take back and forward, saved games.
// Changed only on the main thread.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

extern int board[42];       // cell (c, r) is 6c + r; +1 yellow, -1 red, 0 empty
extern int heights[7];
extern int movelist[42];    // column of each move played, -1 for none
extern int movecount;
extern int replaylimit;
extern int computercolor;   // colour the engine plays next
extern int humancolor;      // colour the next click drops
extern std::atomic<int> thinking;
// Advances whenever the board is reset or replaced, so a late engine move can tell it is stale.
extern std::atomic<int> gamegeneration;

// Drops colour into column: -1 if full, else checkgameover of the new board. Redraws.
int dropdisc(int column, int colour);
void recordmove(int column);
void takedisc(int column);
// Returns false (and changes nothing) when the column is full.
bool replaydisc(int column, int colour);
// 1: four in a line; 2: full board; 0: neither.
int checkgameover(const int cells[42]);
void resetgame();
// Negates both colours: the person's and the engine's roles change sides.
void swapcolours();
// The empty board of a finished game: the person plays yellow, nothing to replay; movelist is kept.
void startafresh();

void newgame();
void takeback();
void forward();
void savegame();
void loadgame();
void droppedfiles(const std::vector<std::string>& names);

// Saved-game files: the 42 move list entries, each "%i ".
// Reads name into movelist; on failure leaves it unchanged and returns the reason.
bool loadgamefile(const std::string& name, std::string& error);
bool savegamefile(const std::string& name, std::string& error);
// Reads one integer as fscanf's "%i" does (white space, sign, 0x hex, leading-0 octal, decimal),
// without its overflow: a value beyond long long comes back clamped. False when no number starts here.
bool scaninteger(std::FILE* f, long long& value);
