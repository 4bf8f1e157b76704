// The command table, levels, randomness, two players, option B, "c4.ini", help pages and About.
#pragma once

#include <atomic>

enum Command : int {
    cmdnewgame = 101,
    cmdquit = 102,
    cmdbeginner = 105,
    cmdintermediate = 106,
    cmdexpert = 107,
    cmdplay = 108,
    cmdhelp = 109,
    cmdabout = 110,
    cmdmaster = 111,
    cmdoptionb = 115,
    cmdrandomnone = 11842,
    cmdrandomlittle = 11843,
    cmdrandomlot = 11844,
    cmdtakeback = 11845,
    cmdforward = 11846,
    cmdhomepage = 11847,
    cmdtutorial = 11848,
    cmdanalysis = 11849,
    cmdload = 11850,
    cmdsave = 11851,
    cmdtwoplayers = 11852,
    cmdinfinite = 11853,
    cmdsearchwin = 11854,
};

// Read by the engine thread when it calls findmove: single words, read and written whole.
extern std::atomic<int> levelindex;
extern std::atomic<int> timelimit;     // tenths of a second
extern std::atomic<int> analysismode;
extern std::atomic<int> searchwin;
extern std::atomic<int> randomize;
extern std::atomic<int> optionb;
extern std::atomic<int> twoplayers;

struct Level {
    int command;
    const char* item;
    int timelimit;
    int analysismode;
    int searchwin;
};
extern const Level levels[7];

extern const char homepage[];

// Runs the command of id (low 16 bits); unknown ids do nothing.
void docommand(int id);
void setlevel(int index);
// Creation: reads "c4.ini" and posts the level command and Randomize "don't".
void readsettings();
// Destruction: writes "c4.ini" as "%i %i".
void writesettings();
