// The menu, the accelerator table and the About dialog, each listed once: the menu bar, the keys
// and the dialog are built from these tables.
#include "resources.h"

const MenuItem connect4menu[] = {
    {0, "File", 0},
    {1, "Save Game", 11851},
    {1, "Load Game", 11850},
    {1, "&Quit", 102},
    {0, "Command", 0},
    {1, "&New Game", 101},
    {1, "Back \t<-", 11845},
    {1, "Forward\t->", 11846},
    {1, "&Play", 108},
    {0, "Options", 0},
    {1, "Levels", 0},
    {2, "Beginner", 105},
    {2, "Intermediate", 106},
    {2, "Expert", 107},
    {2, "Master", 111},
    {2, "Infinite", 11853},
    {2, "Game Theoretic Values", 11849},
    {2, "Search Win", 11854},
    {1, "2 Players", 11852},
    {1, "Randomize", 0},
    {2, "don't", 11842},
    {2, "a little", 11843},
    {2, "a lot", 11844},
    {0, "Help", 0},
    {1, "&Help", 109},
    {1, "Dropstone Homepage", 11847},
    {1, "Dropstone Tutorial", 11848},
    {1, "&About", 110},
};
const int connect4menucount = sizeof connect4menu / sizeof connect4menu[0];

const Accelerator connect4accelerators[] = {
    {'T', 11845}, {'F', 11846}, {'P', 108}, {'N', 101}, {'B', 115}, {'Q', 102}, {'H', 109}, {'A', 110},
};
const int connect4acceleratorcount = sizeof connect4accelerators / sizeof connect4accelerators[0];

static const DialogControl aboutcontrols[] = {
    {ControlKind::pushbutton, 1, 48, 184, 50, 14, "OK"},
    {ControlKind::statictext, 102, 8, 64, 136, 112,
     "Dropstone for Windows 2.0\n"
     "\n"
     "Four in a row against the computer.\n"
     "\n"
     "The engine: alpha-beta search under\n"
     "iterative deepening, threat squares\n"
     "of both sides, a transposition table\n"
     "and an evaluation by who fills the\n"
     "board last.\n"
     "\n"
     "Yellow moves first. Have fun!"},
    {ControlKind::picture, -1, 8, 8, 133, 49, "1"},
};

const DialogTemplate c4about = {
    "About Dropstone", 78, 43, 149, 204, "MS Sans Serif", 8,
    aboutcontrols, sizeof aboutcontrols / sizeof aboutcontrols[0],
};
