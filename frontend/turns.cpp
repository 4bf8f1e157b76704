// Turns between person and engine, the engine thread, and the commands that change the record.
//
// Threads: the main thread owns the game record, the colours and every platform call. The engine
// thread searches a copy of the board taken when Play started it, and its only way back is
// postprivate(enginemovemessage): the main thread applies the column (or throws it away when the
// game has moved on meanwhile). At most one engine thread exists; a Play that comes while an old,
// discarded search is still winding down waits for that thread's message and starts then.
#include "turns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "game.h"
#include "platform.h"
#include "render.h"
#include "resources.h"
#include "savedgame.h"
#include "search.h"
#include "settings.h"

std::atomic<int> thinking{0};
char statustext[statustextsize];
std::atomic<int> gamegeneration{0};

namespace {

const FileFilter savefilters[2] = {{"four in a row games *.c4", " *.c4"}, {" all files *.*", " *.*"}};
const FileFilter loadfilters[1] = {{"four in a row games *.c4", " *.c4"}};

// Main thread only.
bool searching = false;    // an engine thread was started and its message has not been handled yet
bool pendingplay = false;  // Play came while a discarded search was still running
// A person's move posted Play and it has not run yet. Input can overtake a posted command here,
// so clicks wait for it, and a command that replaces the board first makes it do nothing.
bool playposted = false;
bool dropposted = false;
int pendinggeneration = 0;  // gamegeneration when that Play came
bool exithooked = false;
int searchserial = 0;       // numbers the searches, so a message names the one it ends
bool searchforhint = false; // the running search looks for a hint: no colours were swapped

// What the board shows besides the discs.
int lastdrop = -1;     // the cell of the disc dropped or replayed last
int hintcolumn = -1;   // the hint's column until the board changes
int hovercolumn = -1;  // the column under the pointer

// Written by the main thread before the engine thread starts, read by the engine thread only,
// not written again until that thread has been joined.
int searchboard[42];
int searchcolour;
int searchgeneration;

// Set by the main thread when the running search's column is no longer wanted. Read by the engine
// thread right after it clears stopsearch, so a cancel that came before that clear still stops it.
std::atomic<int> searchcancel{0};
// Play while the engine thinks: move now. Cleared only when a new search is started, so a request
// that comes before the engine thread has cleared stopsearch is not lost.
std::atomic<int> movenow{0};

std::int64_t packmove(int column, int serial) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(serial)) << 32 |
                                     static_cast<std::uint32_t>(column));
}
int movecolumn(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
int moveserial(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
}

void exithook() { stopengine(); }

// The board is about to change under a search that may be running: it is stopped, its column
// thrown away and the move given back to the person; the new generation marks the board. A hint
// is for the board it was found on.
void boardreplaced() {
    ++gamegeneration;
    cancelsearch();
    hintcolumn = -1;
}

// The cell of the last move on the record, or -1.
int lastmovecell() {
    if (movecount <= 0 || movecount > 42) return -1;
    const int c = movelist[movecount - 1];
    return c >= 0 && c <= 6 && heights[c] > 0 ? 6 * c + heights[c] - 1 : -1;
}

// A four stands on the board or the board is full: nothing more is played on it.
bool gameisover() { return checkgameover(board) != 0; }

const char* colourname(int colour) { return colour == 1 ? "Yellow" : "Red"; }

// The board for assistive technology: the discs of each column from the bottom, then the turn.
std::string boarddescription() {
    std::string text;
    for (int c = 0; c < 7; c++) {
        text += "Column " + std::to_string(c + 1) + ": ";
        if (heights[c] == 0) text += "empty";
        for (int r = 0; r < heights[c]; r++) text += std::string(r ? ", " : "") + (board[6 * c + r] == 1 ? "yellow" : "red");
        text += ". ";
    }
    return text + turntext() + ".";
}

// Play's second half: the engine's colour becomes the side to move and its thread starts. A hint
// searches for the person's colour and swaps nothing.
void startsearch(bool forhint = false) {
    searchforhint = forhint;
    if (!forhint) swapcolours();
    thinking = 1;
    std::memcpy(searchboard, board, sizeof searchboard);
    searchcolour = forhint ? humancolor : computercolor;  // the side to move either way
    searchgeneration = gamegeneration;
    searchcancel = 0;
    movenow = 0;
    ++searchserial;
    // The New Game item is grayed here, on the main thread, for the engine thread never touches the menu.
    enablemenuitem(cmdnewgame, false);
    if (!exithooked) {
        // Quit leaves the message loop without destroying the window; joining here keeps the process
        // exit from meeting a running search.
        std::atexit(exithook);
        exithooked = true;
    }
    searching = true;
    if (!startthread(enginethread)) {
        searching = false;
        thinking = 0;
        if (!forhint) swapcolours();
        enablemenuitem(cmdnewgame, true);
        redraw(false);
        messagebox("The engine could not be started.", "Error");
        return;
    }
    redraw(false);
}

// A finished game: its four (or full board) stays on screen while the box is open; the pointer's
// outline is not drawn on a finished board.
void announce(const char* text, const char* caption) {
    redraw(false);
    messagebox(text, caption);
}

// Load's steps after the file was chosen: read and check it, and only then replace the game.
void loadfile(const std::string& name) {
    std::string text, reason;
    if (!readsmallfile(name, savedgamelimit, text, reason)) {
        messagebox(("Dropstone could not load the file\n" + name + ":\n" + reason + ".").c_str(), "Load Game");
        return;
    }
    int entries[42];
    int limit;
    if (!readsavedgame(text, entries, limit, reason)) {
        messagebox(("The file " + name + " " + reason + ".").c_str(), "Load Game");
        return;
    }
    resetgame();
    computercolor = -1;
    humancolor = 1;
    setmovelist(entries, limit);
    redraw(false);
}

}  // namespace

// ---- The record on screen -----------------------------------------------------------------

void redraw(bool full) {
    BoardView view;
    findfour(board, view.four);
    view.lastcell = lastdrop;
    if (hintcolumn >= 0 && heights[hintcolumn] < 6) view.hintcell = 6 * hintcolumn + heights[hintcolumn];
    if (hovercolumn >= 0 && heights[hovercolumn] < 6 && !thinking && !playposted && !gameisover()) {
        view.hovercell = 6 * hovercolumn + heights[hovercolumn];
        view.hovercolour = humancolor;
    }
    drawboard(board, view, full);
    invalidatewindow();
    setstatusbartext(1, turntext().c_str());
    setboarddescription("Board", boarddescription().c_str());
}

std::string turntext() {
    int four[4];
    if (findfour(board, four)) return std::string(colourname(board[four[0]])) + " wins";
    if (checkgameover(board) == 2) return "Draw";
    if (thinking && searchforhint) return std::string(colourname(humancolor)) + " to move — finding a hint";
    if (thinking && analysismode) return std::string(colourname(computercolor)) + " to move — engine analysing";
    // Before Play has run, the person's move has already handed the turn (humancolor) on.
    if (thinking) return std::string(colourname(computercolor)) + " to move — engine thinking";
    if (playposted) return std::string(colourname(humancolor)) + " to move — engine thinking";
    if (twoplayers) return std::string(colourname(humancolor)) + " to move";
    return std::string(colourname(humancolor)) + " to move — you";
}

const char* widestturntext() { return "Yellow to move — engine analysing"; }

int dropdisc(int column, int colour) {
    const int r = placedisc(column, colour);
    if (r != -1) {
        lastdrop = 6 * column + heights[column] - 1;
        hintcolumn = -1;
        redraw(false);
    }
    return r;
}

void resetgame() {
    boardreplaced();
    // A search still winding down keeps its stop request; with none, no stale request is left.
    stopsearch = threadrunning() ? 1 : 0;
    clearboard();
    thinking = 0;
    lastdrop = -1;
    redraw(true);
    for (int part = 0; part < 5; part++) setstatusbartext(part, "");
    setstatusbartext(1, turntext().c_str());
}

void newgame() {
    resetgame();
    newrecord();
    redraw(false);
}

void takeback() {
    if (movecount <= 0 || movecount > 42) return;
    boardreplaced();
    takebackmove();
    lastdrop = lastmovecell();
    redraw(false);
}

void forward() {
    if (movecount >= replaylimit || movecount < 0 || movecount >= 42) return;
    const int column = movelist[movecount];
    if (column < 0 || column > 6 || heights[column] >= 6) return;  // nothing to replay
    boardreplaced();  // first: a cancelled search gives the person the side to move
    forwardmove();
    lastdrop = lastmovecell();
    redraw(false);
}

void savegame() {
    std::string name;
    if (!savefiledialog(savefilters, 2, name)) return;
    std::string reason;
    if (!savefile(name, savedgametext(), reason))
        messagebox(("Dropstone could not save the game in\n" + name + ":\n" + reason + ".").c_str(), "Save Game");
}

void loadgame() {
    std::string name;
    if (!openfiledialog(loadfilters, 1, name)) return;  // a cancelled dialog changes nothing
    loadfile(name);
}

void droppedfiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    loadfile(names.front());  // the whole name, however long; further files are ignored
}

// ---- Turns --------------------------------------------------------------------------------

void leftbutton(int x, int y) {
    (void)y;  // a click anywhere in a column's strip drops into that column
    if (thinking || pendingplay || playposted) return;
    const int column = columnat(x);
    if (column >= 0) personmove(column);
}

void personmove(int column) {
    if (thinking || pendingplay || playposted || gameisover()) return;
    if (column < 0 || column > 6) return;
    const int r = dropdisc(column, humancolor);
    if (r == -1) return;
    recordmove(column);
    if (r == 1 || r == 2) {
        if (r == 2)
            announce("draw", "game over");
        else if (twoplayers)
            announce("game over", "game over!");
        else
            announce("I lose", "game over");
        resetgame();
        startafresh();
        postcommand(cmdnewgame);
        return;
    }
    swapcolours();
    if (!twoplayers) {
        playposted = true;
        postcommand(cmdplay);
    }
    redraw(false);
}

void hover(int x) {
    const int column = x < 0 ? -1 : columnat(x);
    if (column == hovercolumn) return;
    hovercolumn = column;
    redraw(false);
}

void play() {
    if (playposted) {
        playposted = false;
        if (dropposted) {  // the board it was posted for has been replaced
            dropposted = false;
            return;
        }
    }
    if (thinking) {
        movenow = 1;     // survives the engine thread's clearing of stopsearch
        stopsearch = 1;  // move now, with the last finished iteration's column
        return;
    }
    if (gameisover()) return;  // a replay that ended in a four or a full board: nothing to play
    if (searching) {
        // A discarded search is still running: make sure it ends, and start once its message is in.
        stopsearch = 1;
        pendingplay = true;
        pendinggeneration = gamegeneration;
        return;
    }
    startsearch();
}

void hint() {
    // One search at a time; a person's move whose Play has not run yet has the turn.
    if (thinking || searching || pendingplay || playposted || gameisover()) return;
    hintcolumn = -1;
    startsearch(true);
}

void enginethread() {
    const int column = callfindmove();
    postprivate(enginemovemessage, packmove(column, searchserial));
}

// The threads of a search: every core at the levels that search until proven, when the user
// asked for it; one elsewhere, which is the exact search of every other level.
int threadsforsearch() {
    if (!useallcores || timelimit < untilproven) return 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, maxsearchthreads);
}

int callfindmove() {
    const double seconds = timelimit / 10.0;
    setstatustext(statustext, "calling findmove");
    const int win = searchwin, noise = randomize, b = optionb, analysis = analysismode;
    searchthreads = threadsforsearch();
    stopsearch = 0;
    if (searchcancel || movenow || gamegeneration != searchgeneration) stopsearch = 1;
    return findmove(searchboard, searchcolour, seconds, statustext, &stopsearch, win, noise, b, analysis);
}

void playenginemove(int column) {
    enablemenuitem(cmdnewgame, true);
    if (searchforhint) {
        // Nothing is played: the column is marked until the board changes.
        hintcolumn = column >= 0 && column <= 6 && heights[column] < 6 ? column : -1;
        thinking = 0;
        redraw(false);
        return;
    }
    if (analysismode) {
        swapcolours();  // the person makes the moves of both sides
        thinking = 0;
        redraw(false);
        return;
    }
    if (column < 0 || column > 6 || heights[column] >= 6) {
        // Not a move: nothing is played or recorded, and the person is to move.
        persontomove();
        thinking = 0;
        redraw(false);
        return;
    }
    const int r = dropdisc(column, computercolor);
    if (r != -1) recordmove(column);
    thinking = 0;
    if (r == 1 || r == 2) {
        announce(r == 1 ? "I win" : "draw", "game over");
        resetgame();
        startafresh();  // movelist keeps the finished game, so it can still be saved
    }
    redraw(false);
}

void enginemovearrived(std::int64_t value) {
    // Only the message of the search now running is its last act; any other is stale.
    if (!searching || moveserial(value) != searchserial) return;
    jointhread();  // the message is the thread's last act, so this returns at once
    searching = false;
    const bool wanted = !searchcancel && thinking && searchgeneration == gamegeneration &&
                        std::memcmp(searchboard, board, sizeof searchboard) == 0;
    if (wanted) {
        playenginemove(movecolumn(value));
        return;
    }
    enablemenuitem(cmdnewgame, true);
    if (thinking) {
        // The board changed under the search without cancelsearch: hand the move back to the person.
        thinking = 0;
        persontomove();
    }
    if (pendingplay) {
        pendingplay = false;
        if (pendinggeneration == gamegeneration) {
            startsearch();
            return;
        }
    }
    redraw(false);
}

namespace {
// The running search's column is no longer wanted: it is told to stop and the person is to move.
void abandonsearch() {
    searchcancel = 1;  // before stopsearch: the engine thread tests it after clearing stopsearch
    stopsearch = 1;
    if (thinking) {
        if (!searchforhint) swapcolours();  // undo Play's swap: the person is to move again
        thinking = 0;
    }
    enablemenuitem(cmdnewgame, true);
}
}  // namespace

void cancelsearch() {
    pendingplay = false;
    if (playposted) dropposted = true;
    if (searching) abandonsearch();
}

void stopengine() {
    pendingplay = false;
    if (!searching) return;
    abandonsearch();
    jointhread();
    searching = false;
}
