// Placeholder: the turns module is being written.
#include "turns.h"
void leftbutton(int, int) {}
void play() {}
void enginethread() {}
int callfindmove() { return 0; }
void playenginemove(int) {}
void enginemovearrived(std::int64_t) {}
void stopengine() {}
