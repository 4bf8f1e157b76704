// SPDX-License-Identifier: GPL-3.0-or-later
// The commands. Every command runs on the main thread; the engine thread only reads the settings.
#include "commands.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "folders.h"
#include "game.h"
#include "language.h"
#include "platform.h"
#include "render.h"
#include "reviewing.h"
#include "savedgame.h"
#include "settings.h"
#include "status.h"
#include "statistics.h"
#include "turns.h"

const Level levels[7] = {
    {cmdbeginner, 0, 0, 0},
    {cmdintermediate, 8, 0, 0},
    {cmdexpert, 30, 0, 0},
    {cmdmaster, 300, 0, 0},
    {cmdinfinite, untilproven, 0, 0},
    {cmdanalysis, untilproven, 1, 0},
    {cmdsearchwin, untilproven, 0, 1},
};

std::string homepage() {
#ifdef DROPSTONE_HOMEPAGE
    return DROPSTONE_HOMEPAGE;
#else
    return pagepath(helppage) + "#about";
#endif
}

namespace {

// The file dialogs' filters: a description and its patterns.
// TRANSLATORS: the file dialogs' filters; keep the patterns "*.c4" and "*.*".
const char gamesfilter[] = N_("four in a row games *.c4");
const char savefilterall[] = N_(" all files *.*");
// A game saved under a name without ".c4" is found with the second.
const char loadfilterall[] = N_("All files");

// The name of a file as the title and the status bar show it: without its folder.
std::string shownname(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


// Load's steps after the file was chosen: read and check it, and only then replace the game.
void loadfile(const std::string& name) {
    std::string text, reason;
    if (!readsmallfile(name, savedgamelimit, text, reason)) {
        messagebox(unreadabletext(name, reason).c_str(), _("Load Game"));
        return;
    }
    int entries[boardcells];
    int limit;
    SavedGameFault fault;
    if (!readsavedgame(text, entries, limit, fault)) {
        messagebox(savedgamefaulttext(name, fault).c_str(), _("Load Game"));
        return;
    }
    resetgame();
    startafresh();  // the person plays yellow
    endreview();
    setmovelist(entries, limit);
    loadedgame = {shownname(name), limit};
    settitle();
    redraw(false);
}


// "c4.ini" holds two short numbers; a larger file is no settings file.
constexpr std::size_t settingslimit = 4096;

void setrandomize(int amount, int id) {
    randomize = amount;
    for (int item : {cmdrandomnone, cmdrandomlittle, cmdrandomlot}) checkmenuitem(item, item == id);
}

// The box's texts when a page or the homepage cannot be opened, by the desktop's result.
struct OpenFailure {
    const char* other;
    const char* notfound;  // result 2
    const char* noviewer;  // result 31
};
const OpenFailure pagefailure = {
    // TRANSLATORS: a help page cannot be opened: %1 is its file's name, %2 the desktop's result.
    N_("Dropstone could not open\nthe file %1\nError code %2"),
    N_("Dropstone could not open\nthe file %1\nError code %2: File not found"),
    N_("Dropstone could not open\nthe file %1\nError code %2: no .htm viewer configured"),
};
const OpenFailure sitefailure = {
    // TRANSLATORS: the homepage cannot be opened: %1 is its address, %2 the desktop's result.
    N_("Dropstone could not open the website \n%1\nError code %2"),
    N_("Dropstone could not open the website \n%1\nError code %2: File not found"),
    N_("Dropstone could not open the website \n%1\nError code %2: no .htm viewer configured"),
};

// What was opened last, for a failure that the opener reports later.
struct Opened {
    std::string target;
    std::string shown;
    const OpenFailure* failure = nullptr;
};
Opened lastopened;

// The box of a target that could not be opened, with the desktop's result.
void openfailure(const std::string& target, const std::string& shown, const OpenFailure& failure, int result) {
    // No program takes the page: the game shows it itself. A web address it cannot show.
    if (result == 31 && target.find("://") == std::string::npos && showhelpwindow(target.c_str())) return;
    const char* text = result == 2 ? failure.notfound : result == 31 ? failure.noviewer : failure.other;
    const std::string message = fillin(translate(text), {shown, std::to_string(result)});
    // TRANSLATORS: the caption of the box that says a page could not be opened.
    messagebox(message.c_str(), _("Error !"));
}

// Opens target; where that fails, failure's box says so and names the target as shown.
void opentarget(const std::string& target, const std::string& shown, const OpenFailure& failure) {
    const int result = opendocument(target.c_str());
    if (result > 31) {
        lastopened = {target, shown, &failure};
        return;
    }
    openfailure(target, shown, failure, result);
}

// The options file beside "c4.ini", written as soon as an option changes, so that leaving by Quit,
// which destroys no window, keeps it; "c4.ini" itself waits for the window's destruction.
void writeoptions() {
    const std::string name = optionspath();
    std::string reason;
    if (!makefoldersfor(name)) return;
    savefile(name, formatoptions({useallcores, animation, highcontrast, movevalues, friendlystrength}), reason);
}

void about() {
    if (runaboutdialog() != -1) return;
    // TRANSLATORS: the About box could not be shown; %1 is the system's error code.
    messagebox(fillin(_("error code %1"), {std::to_string(lasterror())}).c_str(), _("Error"));
}

}  // namespace

void openfailed(const std::string& target) {
    const bool site = target.find("://") != std::string::npos;
    if (target == lastopened.target && lastopened.failure) {
        openfailure(target, lastopened.shown, *lastopened.failure, 31);
        return;
    }
    openfailure(target, target, site ? sitefailure : pagefailure, 31);
}

void setanimation(int on) {
    animation = on ? 1 : 0;
    checkmenuitem(cmdanimation, animation != 0);
}

void setboardcolours(int high) {
    highcontrast = high ? 1 : 0;
    checkmenuitem(cmdclassic, !highcontrast);
    checkmenuitem(cmdhighcontrast, highcontrast != 0);
    boardpalette = highcontrast ? &highcontrastpalette : &classicpalette;
    redraw(true);
}

void setmovevalues(int on) {
    movevalues = on ? 1 : 0;
    checkmenuitem(cmdmovevalues, movevalues != 0);
    redraw(false);
}

void setopponent(int strength) {
    if (strength < 0 || strength > 5) return;
    friendlystrength = strength;
    checkmenuitem(cmdfullstrength, strength == 0);
    for (int s = 1; s <= 5; s++) checkmenuitem(cmdfriendly1 + s - 1, s == strength);
}

void setlevel(int index) {
    if (index < 0 || index > 6) return;
    const Level& l = levels[index];
    levelindex = index;
    timelimit = l.timelimit;
    analysismode = l.analysismode;
    searchwin = l.searchwin;
    for (int i = 0; i < 7; i++) checkmenuitem(levels[i].command, i == index);
}

void docommand(int id) {
    if (id >= cmdcolumn1 && id < cmdcolumn1 + 7) {
        boardclick(id - cmdcolumn1);  // the keys 1 to 7: as a click in that column
        return;
    }
    for (int i = 0; i < 7; i++) {
        if (levels[i].command == id) {
            setlevel(i);
            return;
        }
    }
    if (id == cmdfullstrength || (id >= cmdfriendly1 && id < cmdfriendly1 + 5)) {
        setopponent(id == cmdfullstrength ? 0 : id - cmdfriendly1 + 1);
        writeoptions();
        return;
    }
    // Practise keeps the board on the position of its task: the record's moves wait until it ends.
    if (practising() && std::find(std::begin(recordsteps), std::end(recordsteps), id) != std::end(recordsteps)) return;
    switch (id) {
    case cmdnewgame: newgame(); break;
    case cmdstatistics: showstatistics(); break;
    case cmdquit: postquit(0); break;
    case cmdplay: play(); break;
    case cmdhelp: opentarget(pagepath(helppage), helppage, pagefailure); break;
    case cmdabout: about(); break;
    case cmdoptionb: optionb = !optionb; break;
    case cmdrandomnone: setrandomize(0, id); break;
    case cmdrandomlittle: setrandomize(4, id); break;
    case cmdrandomlot: setrandomize(16, id); break;
    case cmdtakeback: takeback(); break;
    case cmdforward: forward(); break;
    case cmdtoend: forwardtoend(); break;
    case cmdtostart: backtostart(); break;
    case cmdhomepage: opentarget(homepage(), homepage(), sitefailure); break;
    case cmdtutorial: opentarget(pagepath(tutorialpage), tutorialpage, pagefailure); break;
    case cmdload: loadgame(); break;
    case cmdcopy: copyposition(); break;
    case cmdpaste: pasteposition(); break;
    case cmdsave: savegame(); break;
    case cmdhint: hint(); break;
    case cmdreview: reviewgame(); break;
    case cmdsavegraph: savegraph(); break;
    case cmdreviewclose: closereview(); break;
    case cmdpractise: practise(); break;
    case cmdallcores:
        useallcores = !useallcores;
        checkmenuitem(cmdallcores, useallcores != 0);
        writeoptions();
        break;
    case cmdtwoplayers:
        twoplayers = !twoplayers;
        checkmenuitem(cmdtwoplayers, twoplayers != 0);
        break;
    case cmdanimation:
        setanimation(!animation);
        writeoptions();
        break;
    case cmdclassic:
        setboardcolours(0);
        writeoptions();
        break;
    case cmdhighcontrast:
        setboardcolours(1);
        writeoptions();
        break;
    case cmdmovevalues:
        setmovevalues(!movevalues);
        writeoptions();
        break;
    default: break;  // ids outside the table do nothing
    }
}

void readsettings() {
    levelindex = 0;
    std::string text, reason;
    if (readsmallfile(settingspath(), settingslimit, text, reason)) {
        int level = levelindex, b = optionb;
        parsesettings(text, level, b);
        levelindex = level;
        optionb = b;
    } else {
        optionb = 1;
        levelindex = 0;
    }
    const int index = levelindex;
    if (index >= 0 && index <= 6) postcommand(levels[index].command);
    postcommand(cmdrandomnone);
    Options options;
    if (readsmallfile(optionspath(), settingslimit, text, reason)) parseoptions(text, options);
    useallcores = options.allcores;
    checkmenuitem(cmdallcores, options.allcores != 0);
    setanimation(options.animation);
    setboardcolours(options.highcontrast);
    setmovevalues(options.movevalues);
    setopponent(options.opponent);
}

void writesettings() {
    // Written whole or not at all, so a failed write never leaves an empty file; nothing is reported.
    const std::string name = settingspath();
    std::string reason;
    if (!makefoldersfor(name)) return;
    savefile(name, formatsettings(levelindex, optionb), reason);
    writeoptions();
}

// ---- The record's files ------------------------------------------------------------------

void savegame() {
    const FileFilter filters[2] = {{translate(gamesfilter), " *.c4"}, {translate(savefilterall), " *.*"}};
    std::string name;
    if (!savefiledialog(filters, 2, name)) return;
    std::string reason;
    // TRANSLATORS: %1 is the file's full name, %2 why it could not be written.
    if (!savefile(name, savedgametext(), reason))
        messagebox(fillin(_("Dropstone could not save the game in\n%1:\n%2."), {name, reason}).c_str(), _("Save Game"));
}

void loadgame() {
    const FileFilter filters[2] = {{translate(gamesfilter), " *.c4"}, {translate(loadfilterall), "*"}};
    std::string name;
    if (!openfiledialog(filters, 2, name)) return;  // a cancelled dialog changes nothing
    loadfile(name);
}

void droppedfiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    loadfile(names.front());  // the whole name, however long; further files are ignored
}

void copyposition() {
    std::string moves;
    if (!boardmoves(moves)) return;  // a disc placed and not recorded yet: no position to name
    // The empty board as the analyser writes it.
    setclipboardtext(moves.empty() ? "-" : moves.c_str());
    // TRANSLATORS: Copy Position put the moves of the board (%1, as "4453") on the clipboard.
    shownotice(fillin(_("Copied to the clipboard: %1"), {moves.empty() ? "-" : moves}));
}

void pasteposition() {
    int entries[boardcells];
    int limit;
    SavedGameFault fault;
    // As Load reads a file: the whole text checked before anything changes.
    if (!readpastedgame(clipboardtext(), entries, limit, fault)) {
        // TRANSLATORS: the caption of the box that refuses what the clipboard holds.
        messagebox(pastefaulttext(fault).c_str(), _("Paste Position"));
        return;
    }
    resetgame();
    startafresh();
    setmovelist(entries, limit);
    // TRANSLATORS: the game set up from the clipboard, where a move from its start drops the rest
    // of it ("Rest of the pasted game dropped: 3 moves.").
    loadedgame = {_("the pasted game"), limit, true};
    settitle();
    redraw(false);
}

// ---- The review's panel ------------------------------------------------------------------

void reviewgoto(int position) {
    if (!reviewing() || practising() || position < 0 || position > shownreview().length()) return;
    gotoposition(position);
}

void closereview() {
    endreview();
    redraw(true);
}

void savegraph() {
    if (!reviewing()) return;
    // TRANSLATORS: the Save Graph dialog's filter; keep the pattern "*.png".
    const FileFilter filters[1] = {{_("PNG images *.png"), " *.png"}};
    std::string name;
    if (!savefiledialog(filters, 1, name)) return;
    std::string reason;
    if (!savereviewgraph(name, reason))
        // TRANSLATORS: %1 is the file's full name, %2 why it could not be written.
        messagebox(fillin(_("Dropstone could not save the graph in\n%1:\n%2."), {name, reason}).c_str(), _("Save Graph"));
}
