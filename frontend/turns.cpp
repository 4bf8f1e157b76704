// Turns between person and engine, the engine thread, and the commands that change the record.
//
// Threads: the main thread owns the game record, the colours and every platform call. The engine
// thread searches a copy of the board taken when Play started it, and its only way back is
// postprivate(enginemovemessage): the main thread applies the column (or throws it away when the
// game has moved on meanwhile). At most one engine thread exists; a Play that comes while an old,
// discarded search is still winding down waits for that thread's message and starts then.
#include "turns.h"

#include <cstdlib>
#include <cstring>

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
// thrown away and the move given back to the person; the new generation marks the board.
void boardreplaced() {
    ++gamegeneration;
    cancelsearch();
}

// Play's second half: the engine's colour becomes the side to move and its thread starts.
void startsearch() {
    swapcolours();
    thinking = 1;
    std::memcpy(searchboard, board, sizeof searchboard);
    searchcolour = computercolor;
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
        swapcolours();
        enablemenuitem(cmdnewgame, true);
        messagebox("The engine could not be started.", "Error");
    }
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
}

}  // namespace

// ---- The record on screen -----------------------------------------------------------------

void redraw(bool full) {
    drawboard(board, full);
    invalidatewindow();
}

int dropdisc(int column, int colour) {
    const int r = placedisc(column, colour);
    if (r != -1) redraw(false);
    return r;
}

void resetgame() {
    boardreplaced();
    // A search still winding down keeps its stop request; with none, no stale request is left.
    stopsearch = threadrunning() ? 1 : 0;
    clearboard();
    thinking = 0;
    redraw(true);
    for (int part = 0; part < 5; part++) setstatusbartext(part, "");
}

void newgame() {
    resetgame();
    newrecord();
}

void takeback() {
    if (movecount <= 0 || movecount > 42) return;
    boardreplaced();
    takebackmove();
    redraw(false);
}

void forward() {
    if (movecount >= replaylimit || movecount < 0 || movecount >= 42) return;
    const int column = movelist[movecount];
    if (column < 0 || column > 6 || heights[column] >= 6) return;  // nothing to replay
    boardreplaced();  // first: a cancelled search gives the person the side to move
    forwardmove();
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
    if (clientwidth <= 0) return;
    const unsigned column = (static_cast<unsigned>(static_cast<std::uint16_t>(x)) * 7) / static_cast<unsigned>(clientwidth);
    if (column > 6) return;
    const int r = dropdisc(static_cast<int>(column), humancolor);
    if (r == -1) return;
    recordmove(static_cast<int>(column));
    if (r == 1 || r == 2) {
        if (r == 2)
            messagebox("draw", "game over");
        else if (twoplayers)
            messagebox("game over", "game over!");
        else
            messagebox("I lose", "game over");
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
    if (searching) {
        // A discarded search is still running: make sure it ends, and start once its message is in.
        stopsearch = 1;
        pendingplay = true;
        pendinggeneration = gamegeneration;
        return;
    }
    startsearch();
}

void enginethread() {
    const int column = callfindmove();
    postprivate(enginemovemessage, packmove(column, searchserial));
}

int callfindmove() {
    const double seconds = timelimit / 10.0;
    setstatustext(statustext, "calling findmove");
    const int win = searchwin, noise = randomize, b = optionb, analysis = analysismode;
    stopsearch = 0;
    if (searchcancel || movenow || gamegeneration != searchgeneration) stopsearch = 1;
    return findmove(searchboard, searchcolour, seconds, statustext, &stopsearch, win, noise, b, analysis);
}

void playenginemove(int column) {
    enablemenuitem(cmdnewgame, true);
    if (analysismode) {
        swapcolours();  // the person makes the moves of both sides
        thinking = 0;
        return;
    }
    if (column < 0 || column > 6 || heights[column] >= 6) {
        // Not a move: nothing is played or recorded, and the person is to move.
        persontomove();
        thinking = 0;
        return;
    }
    const int r = dropdisc(column, computercolor);
    if (r != -1) recordmove(column);
    if (r == 1 || r == 2) {
        messagebox(r == 1 ? "I win" : "draw", "game over");
        resetgame();
        startafresh();  // movelist keeps the finished game, so it can still be saved
    }
    thinking = 0;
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
        if (pendinggeneration == gamegeneration) startsearch();
    }
}

void cancelsearch() {
    pendingplay = false;
    if (playposted) dropposted = true;
    if (!searching) return;
    searchcancel = 1;  // before stopsearch: the engine thread tests it after clearing stopsearch
    stopsearch = 1;
    if (thinking) {
        swapcolours();  // undo Play's swap: the person is to move again
        thinking = 0;
    }
    enablemenuitem(cmdnewgame, true);
}

void stopengine() {
    pendingplay = false;
    if (!searching) return;
    searchcancel = 1;
    stopsearch = 1;
    jointhread();
    searching = false;
    if (thinking) {
        swapcolours();  // as cancelsearch: the person is to move
        thinking = 0;
    }
    enablemenuitem(cmdnewgame, true);
}
