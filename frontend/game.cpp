// Placeholder: the game record module is being written.
#include "game.h"
int board[42], heights[7], movelist[42], movecount, replaylimit, computercolor = -1, humancolor = 1;
std::atomic<int> thinking{0};
std::atomic<int> gamegeneration{0};
int dropdisc(int, int) { return -1; }
void recordmove(int) {}
void takedisc(int) {}
bool replaydisc(int, int) { return false; }
int checkgameover(const int*) { return 0; }
void resetgame() {}
void newgame() {}
void takeback() {}
void forward() {}
void savegame() {}
void loadgame() {}
void droppedfiles(const std::vector<std::string>&) {}
bool loadgamefile(const std::string&, std::string&) { return false; }
bool savegamefile(const std::string&, std::string&) { return false; }
