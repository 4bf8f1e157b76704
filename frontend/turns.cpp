// Turns between person and engine: clicks, Play, the engine thread and the move it hands back.
//
// Threads: the main thread owns the game record, the colours and every platform call. The engine
// thread searches a copy of the board taken when Play started it, and its only way back is
// postprivate(enginemovemessage): the main thread applies the column (or throws it away when the
// game has moved on meanwhile). At most one engine thread exists; a Play that comes while an old,
// discarded search is still winding down waits for that thread's message and starts then.
#include "turns.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "findmove.h"
#include "game.h"
#include "mainwindow.h"
#include "platform.h"
#include "search.h"

namespace {

// Main thread only.
bool searching = false;    // an engine thread was started and its message has not been handled yet
bool pendingplay = false;  // Play came while a discarded search was still running
// A person's move posted Play and it has not run yet. Input can overtake a posted command here,
// so clicks wait for it, and a command that replaces the board first makes it do nothing.
bool playposted = false;
bool dropposted = false;
int pendinggeneration = 0; // gamegeneration when that Play came
bool exithooked = false;

// Written by the main thread before the engine thread starts, read by the engine thread only,
// not written again until that thread has been joined.
int searchboard[42];
int searchcolour;
int searchgeneration;

// Set by the main thread when the running search's column is no longer wanted. Read by the engine
// thread right after it clears stopsearch, so a cancel that came before that clear still stops it.
std::atomic<int> searchcancel{0};

// The side to move from the disc count (yellow opens every game) becomes the person's colour.
void persontomove() {
    int discs = 0;
    for (int h : heights) discs += h;
    humancolor = discs % 2 == 0 ? 1 : -1;
    computercolor = -humancolor;
}

std::int64_t packmove(int column, int generation) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(generation)) << 32 |
                                     static_cast<std::uint32_t>(column));
}
int movecolumn(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
int movegeneration(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
}

void exithook() { stopengine(); }

// Play's second half: the engine's colour becomes the side to move and its thread starts.
void startsearch() {
    swapcolours();
    thinking = 1;
    std::memcpy(searchboard, board, sizeof searchboard);
    searchcolour = computercolor;
    searchgeneration = gamegeneration;
    searchcancel = 0;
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

}  // namespace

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
    postprivate(enginemovemessage, packmove(column, searchgeneration));
}

int callfindmove() {
    const double seconds = timelimit / 10.0;
    setstatustext(statustext, "calling findmove");
    const int win = searchwin, noise = randomize, b = optionb, analysis = analysismode;
    stopsearch = 0;
    if (searchcancel || gamegeneration != searchgeneration) stopsearch = 1;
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
        startafresh();  // movelist keeps the finished game, so it can still be saved
    }
    thinking = 0;
}

void enginemovearrived(std::int64_t value) {
    if (!searching) return;  // its search was stopped and joined at exit
    jointhread();            // the message is the thread's last act, so this returns at once
    searching = false;
    const bool wanted = !searchcancel && thinking && movegeneration(value) == searchgeneration &&
                        searchgeneration == gamegeneration &&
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
    thinking = 0;
}
