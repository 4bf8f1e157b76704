// Placeholder: the command table module is being written.
#include "commands.h"
std::atomic<int> levelindex{0}, timelimit{10}, analysismode{0}, searchwin{0}, randomize{0}, optionb{1}, twoplayers{0};
const Level levels[7] = {};
const char homepage[] = "https://dropstone.example.org/";
void docommand(int) {}
void setlevel(int) {}
void readsettings() {}
void writesettings() {}
