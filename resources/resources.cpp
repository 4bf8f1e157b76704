// SPDX-License-Identifier: GPL-3.0-or-later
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
    {cmdhint, "&Hint", 7, "Hint"},
    {cmdallcores, "Use all cores", -1, nullptr},
    {cmdanimation, "Animation", -1, nullptr},
    {cmdclassic, "Classic", -1, nullptr},
    {cmdhighcontrast, "High Contrast", -1, nullptr},
    {cmdcolumn1 + 0, nullptr, -1, nullptr},  // the keys 1 to 7
    {cmdcolumn1 + 1, nullptr, -1, nullptr},
    {cmdcolumn1 + 2, nullptr, -1, nullptr},
    {cmdcolumn1 + 3, nullptr, -1, nullptr},
    {cmdcolumn1 + 4, nullptr, -1, nullptr},
    {cmdcolumn1 + 5, nullptr, -1, nullptr},
    {cmdcolumn1 + 6, nullptr, -1, nullptr},
};

const CommandEntry* findcommand(int id) {
    for (const CommandEntry& c : commandtable)
        if (c.id == id) return &c;
    return nullptr;
}

const MenuItem connect4menu[] = {
    {0, "&File", 0},
    {1, nullptr, cmdsave},
    {1, nullptr, cmdload},
    {1, nullptr, cmdquit},
    {0, "&Command", 0},
    {1, nullptr, cmdnewgame},
    {1, nullptr, cmdtakeback},
    {1, nullptr, cmdforward},
    {1, nullptr, cmdplay},
    {1, nullptr, cmdhint},
    {0, "&Options", 0},
    {1, "Levels", 0},
    {2, nullptr, cmdbeginner},
    {2, nullptr, cmdintermediate},
    {2, nullptr, cmdexpert},
    {2, nullptr, cmdmaster},
    {2, nullptr, cmdinfinite},
    {2, nullptr, cmdanalysis},
    {2, nullptr, cmdsearchwin},
    {1, nullptr, cmdtwoplayers},
    {1, nullptr, cmdallcores},
    {1, nullptr, cmdanimation},
    {1, "Board Colours", 0},
    {2, nullptr, cmdclassic},
    {2, nullptr, cmdhighcontrast},
    {1, "Randomize", 0},
    {2, nullptr, cmdrandomnone},
    {2, nullptr, cmdrandomlittle},
    {2, nullptr, cmdrandomlot},
    {0, "&Help", 0},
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
    // The plain letters.
    {'T', modnone, cmdtakeback, false},
    {'F', modnone, cmdforward, false},
    {'P', modnone, cmdplay, false},
    {'N', modnone, cmdnewgame, false},
    {'B', modnone, cmdoptionb, false},
    {'Q', modnone, cmdquit, false},
    {'H', modnone, cmdhelp, false},
    {'A', modnone, cmdabout, false},
    // The desktop's usual keys, the arrows the menu names, and a key per column.
    {'N', modctrl, cmdnewgame, true},
    {'Z', modctrl, cmdtakeback, true},
    {'Z', modctrl | modshift, cmdforward, true},
    {'Y', modctrl, cmdforward, false},
    {keyleft, modnone, cmdtakeback, false},
    {keyright, modnone, cmdforward, false},
    {'O', modctrl, cmdload, true},
    {'S', modctrl, cmdsave, true},
    {'Q', modctrl, cmdquit, true},
    {keyf1, modnone, cmdhelp, true},
    {'H', modctrl, cmdhint, true},
    {'1', modnone, cmdcolumn1 + 0, false},
    {'2', modnone, cmdcolumn1 + 1, false},
    {'3', modnone, cmdcolumn1 + 2, false},
    {'4', modnone, cmdcolumn1 + 3, false},
    {'5', modnone, cmdcolumn1 + 4, false},
    {'6', modnone, cmdcolumn1 + 5, false},
    {'7', modnone, cmdcolumn1 + 6, false},
};
const int connect4acceleratorcount = sizeof connect4accelerators / sizeof connect4accelerators[0];

const ToolbarSlot toolbarlayout[] = {
    {cmdnewgame, false, 0}, {0, true, 0},          {cmdtakeback, false, 0}, {cmdforward, false, 0},
    {0, true, 0},           {cmdplay, false, 0},   {cmdhint, false, 0},     {cmdhelp, false, 0},
    {cmdhelp, true, 4},     {cmdsave, false, 0},   {cmdload, false, 0},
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
     "Yellow moves first. Have fun!\n"
     "\n"
     "Free software under the GNU GPL,\n"
     "version 3 or later."},
    {ControlKind::picture, -1, 8, 8, 133, 49, "1"},
};

const DialogTemplate c4about = {
    "About Dropstone", 78, 43, 149, 204, "MS Sans Serif", 8,
    aboutcontrols, sizeof aboutcontrols / sizeof aboutcontrols[0],
};
