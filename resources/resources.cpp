// The command table, the menu, the accelerator table, the toolbar layout and the About dialog,
// each listed once: the menu bar, the keys, the buttons and the dialog are built from these.
#include "resources.h"

const CommandEntry commandtable[] = {
    {cmdnewgame, "&New Game", 3, "New Game"},
    {cmdquit, "&Quit", -1, nullptr},
    {cmdbeginner, "Beginner", -1, nullptr},
    {cmdintermediate, "Intermediate", -1, nullptr},
    {cmdexpert, "Expert", -1, nullptr},
    {cmdplay, "&Play", 2, "Play"},
    {cmdhelp, "&Help", 4, "Help"},
    {cmdabout, "&About", -1, nullptr},
    {cmdmaster, "Master", -1, nullptr},
    {cmdoptionb, nullptr, -1, nullptr},  // the B key only
    {cmdrandomnone, "don't", -1, nullptr},
    {cmdrandomlittle, "a little", -1, nullptr},
    {cmdrandomlot, "a lot", -1, nullptr},
    {cmdtakeback, "Back \t<-", 0, "Take Back"},
    {cmdforward, "Forward\t->", 1, "Forward"},
    {cmdhomepage, "Dropstone Homepage", -1, nullptr},
    {cmdtutorial, "Dropstone Tutorial", -1, nullptr},
    {cmdanalysis, "Game Theoretic Values", -1, nullptr},
    {cmdload, "Load Game", 6, "Load Game"},
    {cmdsave, "Save Game", 5, "Save Game"},
    {cmdtwoplayers, "2 Players", -1, nullptr},
    {cmdinfinite, "Infinite", -1, nullptr},
    {cmdsearchwin, "Search Win", -1, nullptr},
};
const int commandcount = sizeof commandtable / sizeof commandtable[0];

const CommandEntry* findcommand(int id) {
    for (const CommandEntry& c : commandtable)
        if (c.id == id) return &c;
    return nullptr;
}

const MenuItem connect4menu[] = {
    {0, "File", 0},
    {1, nullptr, cmdsave},
    {1, nullptr, cmdload},
    {1, nullptr, cmdquit},
    {0, "Command", 0},
    {1, nullptr, cmdnewgame},
    {1, nullptr, cmdtakeback},
    {1, nullptr, cmdforward},
    {1, nullptr, cmdplay},
    {0, "Options", 0},
    {1, "Levels", 0},
    {2, nullptr, cmdbeginner},
    {2, nullptr, cmdintermediate},
    {2, nullptr, cmdexpert},
    {2, nullptr, cmdmaster},
    {2, nullptr, cmdinfinite},
    {2, nullptr, cmdanalysis},
    {2, nullptr, cmdsearchwin},
    {1, nullptr, cmdtwoplayers},
    {1, "Randomize", 0},
    {2, nullptr, cmdrandomnone},
    {2, nullptr, cmdrandomlittle},
    {2, nullptr, cmdrandomlot},
    {0, "Help", 0},
    {1, nullptr, cmdhelp},
    {1, nullptr, cmdhomepage},
    {1, nullptr, cmdtutorial},
    {1, nullptr, cmdabout},
};
const int connect4menucount = sizeof connect4menu / sizeof connect4menu[0];

const char* menutext(const MenuItem& m) {
    if (m.command == 0) return m.text;
    const CommandEntry* c = findcommand(m.command);
    return c && c->text ? c->text : "";
}

const Accelerator connect4accelerators[] = {
    {'T', cmdtakeback}, {'F', cmdforward}, {'P', cmdplay},  {'N', cmdnewgame},
    {'B', cmdoptionb},  {'Q', cmdquit},    {'H', cmdhelp},  {'A', cmdabout},
};
const int connect4acceleratorcount = sizeof connect4accelerators / sizeof connect4accelerators[0];

const ToolbarSlot toolbarlayout[] = {
    {cmdnewgame, false, 0}, {0, true, 0},          {cmdtakeback, false, 0}, {cmdforward, false, 0},
    {0, true, 0},           {cmdplay, false, 0},   {cmdhelp, false, 0},     {cmdhelp, true, 4},
    {cmdsave, false, 0},    {cmdload, false, 0},
};
const int toolbarslotcount = sizeof toolbarlayout / sizeof toolbarlayout[0];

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
