// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <thread>

#include "falls.h"
#include "game.h"
#include "platform.h"
#include "render.h"
#include "resources.h"
#include "savedgame.h"
#include "settings.h"
#include "status.h"

std::atomic<int> thinking{0};
char statustext[statustextsize];
std::atomic<int> gamegeneration{0};

namespace {

const FileFilter savefilters[2] = {{"four in a row games *.c4", " *.c4"}, {" all files *.*", " *.*"}};
// A game saved under a name without ".c4" is found with the second.
const FileFilter loadfilters[2] = {{"four in a row games *.c4", " *.c4"}, {"All files", "*"}};

// Main thread only.
Turn turn = Turn::person;

// The search the engine thread runs: written by the main thread before the thread starts, read by
// the engine thread, not written again until that thread has been joined.
struct SearchJob {
    int board[boardcells];
    int colour;      // the side to move
    int generation;  // gamegeneration when it started
    int serial;      // numbers the searches, so a message names the one it ends
};
SearchJob job;
// The serial of the search whose message has not been handled yet; 0 when none was started since.
int awaited = 0;

// The game that was loaded last, while the record is still that game: the file's name as shown and
// its number of moves.
struct Loaded {
    std::string name;  // "" when the record is no loaded game
    int moves = 0;
};
Loaded loaded;

// What the board shows besides the discs.
struct Marks {
    int lastdrop = -1;     // the cell of the disc dropped or replayed last
    int hintcolumn = -1;   // the hint's column until the board changes
    int hovercolumn = -1;  // the column under the pointer
};
Marks marks;

// Set by the main thread when the running search's column is no longer wanted. Read by the engine
// thread right after it clears stopsearch, so a cancel that came before that clear still stops it.
std::atomic<int> searchcancel{0};
// Play while the engine thinks: move now. Cleared only when a new search is started, so a request
// that comes before the engine thread has cleared stopsearch is not lost.
std::atomic<int> movenow{0};
// The stop hand-off needs the default, sequentially consistent order of these flags, stopsearch
// and gamegeneration: the main thread stores a request, then stopsearch = 1; the engine thread
// stores stopsearch = 0, then loads the requests (callfindmove). Only one total order of all four
// guarantees that the load sees the request or the 1 lands after the 0; release and acquire would
// let both be missed. thinking is read and written on the main thread only.

// Every change of the turn, with its change of the colours. A pair that is not listed leaves the
// turn as it is.
struct TurnRow {
    std::optional<Turn> from;  // none: from any turn
    TurnEvent event;
    TurnStep step;
};
using E = TurnEvent;
using T = Turn;
using C = ColourChange;
constexpr TurnRow turnrows[] = {
    {T::person, E::personmoved, {T::playposted, C::swap}},
    {T::person, E::twoplayermove, {T::person, C::swap}},
    {T::playposted, E::playarrived, {T::person, C::none}},
    {T::playdropped, E::playarrived, {T::person, C::none}},
    // Play makes the engine's colour the side to move; a hint searches for the person's.
    {T::person, E::enginestarts, {T::engine, C::swap}},
    {T::stopping, E::enginestarts, {T::engine, C::swap}},
    {T::person, E::hintstarts, {T::hint, C::none}},
    {T::person, E::waitforstop, {T::stopping, C::none}},
    {T::stopping, E::waitforstop, {T::stopping, C::none}},
    {T::engine, E::nothread, {T::person, C::swap}},
    {T::hint, E::nothread, {T::person, C::none}},
    // After the engine's move the person's colour is the side to move already.
    {T::engine, E::enginemoved, {T::person, C::none}},
    {T::engine, E::analysed, {T::person, C::swap}},  // the person makes the moves of both sides
    {T::hint, E::hintfound, {T::person, C::none}},
    {std::nullopt, E::notplayable, {T::person, C::bydiscs}},
    {T::engine, E::stale, {T::person, C::bydiscs}},
    {T::hint, E::stale, {T::person, C::bydiscs}},
    // A discarded search gives the move back: Play's swap is undone.
    {T::engine, E::cancel, {T::person, C::swap}},
    {T::hint, E::cancel, {T::person, C::none}},
    {T::stopping, E::cancel, {T::person, C::none}},
    {T::playposted, E::cancel, {T::playdropped, C::none}},
    {T::engine, E::stop, {T::person, C::swap}},
    {T::hint, E::stop, {T::person, C::none}},
    {T::stopping, E::stop, {T::person, C::none}},
    {T::person, E::gameended, {T::gameover, C::none}},
    {T::gameover, E::boxclosed, {T::person, C::none}},
};

bool searchwanted() { return turn == Turn::engine || turn == Turn::hint; }

// The one place where the turn and the colours change. Returns false when event leaves the turn.
bool step(TurnEvent event) {
    const std::optional<TurnStep> next = turnstep(turn, event);
    if (!next) return false;
    if (next->colours == ColourChange::swap) swapcolours();
    if (next->colours == ColourChange::bydiscs) persontomove();
    turn = next->to;
    const bool busy = searchwanted();
    thinking = busy ? 1 : 0;
    // Grayed here, on the main thread, for the engine thread never touches the menu.
    enablemenuitem(cmdnewgame, !busy);
    return true;
}

std::int64_t packmove(int column, int serial) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(serial)) << 32 |
                                     static_cast<std::uint32_t>(column));
}
int movecolumn(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
int moveserial(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
}

void exithook() { stopengine(); }

// Every falling disc lands at once: any input ends the falls, none waits for them.
void landfalls() {
    if (!falling()) return;
    endfalls();
    killtimer(falltimerid);
    redraw(true);
}

// A disc dropped into cell falls into place where the window shows frames and Animation is on.
void startfall(int cell) {
    if (!animation || !animates()) return;
    if (!falling()) starttimer(falltimerid, frameperiod);
    queuefall(cell, board[cell]);
}

// The board is about to change under a search that may be running: it is stopped, its column
// thrown away and the move given back to the person; the new generation marks the board. A hint
// is for the board it was found on.
void boardreplaced() {
    landfalls();
    ++gamegeneration;
    cancelsearch();
    marks.hintcolumn = -1;
}

// The cell of the last move on the record, or -1.
int lastmovecell() {
    if (movecount <= 0 || movecount > boardcells) return -1;
    const int c = movelist[movecount - 1];
    return c >= 0 && c < boardcolumns && heights[c] > 0 ? cellat(c, heights[c] - 1) : -1;
}

// A four stands on the board or the board is full: nothing more is played on it.
bool gameisover() { return checkgameover(board) != 0; }

const char* colourname(int colour) { return colour == 1 ? "Yellow" : "Red"; }

// text with "%1" replaced by first and "%2" by second: whole sentences with places for words.
std::string fillin(const char* text, const std::string& first, const std::string& second = "") {
    std::string s = text;
    for (const auto& [mark, what] : {std::pair{"%1", &first}, std::pair{"%2", &second}}) {
        const std::size_t at = s.find(mark);
        if (at != std::string::npos) s.replace(at, 2, *what);
    }
    return s;
}

// The loaded game at its start, before anything was replayed or played.
std::vector<std::string> loadedforms() {
    const std::string n = std::to_string(loaded.moves);
    if (loaded.moves == 0)
        return {fillin("%1 loaded: it holds no moves", loaded.name), fillin("%1 loaded", loaded.name)};
    if (loaded.moves == 1)
        return {fillin("%1 loaded: 1 move, Forward (→) replays it", loaded.name),
                fillin("%1 loaded: 1 move", loaded.name), fillin("%1 loaded", loaded.name)};
    return {fillin("%1 loaded: %2 moves, Forward (→) replays them", loaded.name, n),
            fillin("%1 loaded: %2 moves", loaded.name, n), fillin("%1 loaded", loaded.name)};
}

// The window's title names the loaded game after the program's own.
void settitle() {
    setwindowtitle(loaded.name.empty() ? windowtitle : fillin("%1 — %2", windowtitle, loaded.name).c_str());
}

// The record is no longer the loaded game: a new game, or the end of one.
void forgetloaded() {
    if (loaded.name.empty()) return;
    loaded = {};
    settitle();
}

// The name of a file as the title and the status bar show it: without its folder.
std::string shownname(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The engine's turn, for the colour it plays.
std::vector<std::string> engineforms(const char* colour) {
    if (analysismode)
        return {fillin("%1 to move — engine analysing", colour), fillin("%1: engine analysing", colour), "Analysing"};
    return {fillin("%1 to move — engine thinking", colour), fillin("%1: engine thinking", colour), "Thinking"};
}

// The board for assistive technology: the discs of each column from the bottom, then the turn.
std::string boarddescription() {
    std::string text;
    for (int c = 0; c < boardcolumns; c++) {
        text += "Column " + std::to_string(c + 1) + ": ";
        if (heights[c] == 0) text += "empty";
        for (int r = 0; r < heights[c]; r++) text += std::string(r ? ", " : "") + (board[cellat(c, r)] == 1 ? "yellow" : "red");
        text += ". ";
    }
    return text + turntext() + ".";
}

// Play's second half, or a hint: the turn steps on (Play's makes the engine's colour the side to
// move) and the engine thread starts on a copy of the board.
void startsearch(TurnEvent event) {
    if (!step(event)) return;
    std::memcpy(job.board, board, sizeof job.board);
    job.colour = event == TurnEvent::hintstarts ? humancolor : computercolor;  // the side to move either way
    job.generation = gamegeneration;
    job.serial++;
    // What a discarded search wrote after it was let go is never shown, not even for a moment.
    if (searchcancel) setstatustext(statustext, "");
    searchcancel = 0;
    movenow = 0;
    // Quit leaves the message loop without destroying the window; joining at exit keeps the
    // process exit from meeting a running search.
    [[maybe_unused]] static const int hooked = std::atexit(exithook);
    awaited = job.serial;
    if (!startthread(enginethread)) {
        awaited = 0;
        step(TurnEvent::nothread);
        redraw(false);
        messagebox("The engine could not be started.", "Error");
        return;
    }
    redraw(false);
}

// A finished game: its four (or full board) stays on screen while the box is open; the pointer's
// outline is not drawn on a finished board.
void announce(const char* text, const char* caption) {
    step(TurnEvent::gameended);
    redraw(false);
    const Rect low = cellrect(0, 0), high = cellrect(6, 5);
    endofgamebox(text, caption, {low.left, high.top, high.right, low.bottom});
    step(TurnEvent::boxclosed);
}

// Load's steps after the file was chosen: read and check it, and only then replace the game.
void loadfile(const std::string& name) {
    std::string text, reason;
    if (!readsmallfile(name, savedgamelimit, text, reason)) {
        messagebox(("Dropstone could not load the file\n" + name + ":\n" + reason + ".").c_str(), "Load Game");
        return;
    }
    int entries[boardcells];
    int limit;
    if (!readsavedgame(text, entries, limit, reason)) {
        messagebox(("The file " + name + " " + reason + ".").c_str(), "Load Game");
        return;
    }
    resetgame();
    startafresh();  // the person plays yellow
    setmovelist(entries, limit);
    loaded = {shownname(name), limit};
    settitle();
    redraw(false);
}

}  // namespace

// ---- The turn -----------------------------------------------------------------------------

std::optional<TurnStep> turnstep(Turn from, TurnEvent event) {
    for (const TurnRow& row : turnrows)
        if (row.event == event && (!row.from || *row.from == from)) return row.step;
    return std::nullopt;
}

Turn currentturn() { return turn; }

// ---- The record on screen -----------------------------------------------------------------

void fallframe() {
    redraw(true);
    if (!falling()) killtimer(falltimerid);
}

void redraw(bool full) {
    BoardView view;
    const FallView fall = fallview();
    if (fall.cell >= 0) {
        view.fallcell = fall.cell;
        view.fallcolour = fall.colour;
        view.fallrows = fall.rowsabove;
        view.waiting = fall.waiting;
        full = true;  // the disc moved: what it covered before is drawn again
    }
    findfour(board, view.four);
    view.lastcell = marks.lastdrop;
    const int hint = marks.hintcolumn, hover = marks.hovercolumn;
    if (hint >= 0 && heights[hint] < boardrows) view.hintcell = cellat(hint, heights[hint]);
    if (hover >= 0 && heights[hover] < boardrows && (turn == Turn::person || turn == Turn::stopping) && !gameisover()) {
        view.hovercell = cellat(hover, heights[hover]);
        view.hovercolour = humancolor;
    }
    drawboard(board, view, full);
    invalidatewindow();
    showturn(turnforms());
    setboarddescription("Board", boarddescription().c_str());
}

std::vector<std::string> turnforms() {
    int four[4];
    if (findfour(board, four)) return {fillin("%1 wins", colourname(board[four[0]]))};
    if (checkgameover(board) == 2) return {"Draw"};
    const char* person = colourname(humancolor);
    switch (turn) {
    case Turn::hint:
        return {fillin("%1 to move — finding a hint", person), fillin("%1: finding a hint", person), "Finding a hint"};
    case Turn::engine: return engineforms(colourname(computercolor));
    // Before Play has run, the person's move has already handed the turn (humancolor) on; while a
    // discarded search ends, the engine's turn waits for it.
    case Turn::playposted:
    case Turn::stopping: return engineforms(person);
    default: break;
    }
    if (!loaded.name.empty() && movecount == 0 && turn == Turn::person) return loadedforms();
    if (twoplayers) return {fillin("%1 to move", person)};
    return {fillin("%1 to move — you", person), fillin("%1: your move", person), "Your move"};
}

std::string turntext() { return turnforms().front(); }

int dropdisc(int column, int colour) {
    const int r = placedisc(column, colour);
    if (r != -1) {
        marks.lastdrop = cellat(column, heights[column] - 1);
        startfall(marks.lastdrop);
        marks.hintcolumn = -1;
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
    marks.lastdrop = -1;
    redraw(true);
    clearstatus();
    showturn(turnforms());
}

void newgame() {
    resetgame();
    newrecord();
    forgetloaded();
    redraw(false);
}

void takeback() {
    if (movecount <= 0 || movecount > boardcells) return;
    boardreplaced();
    takebackmove();
    marks.lastdrop = lastmovecell();
    redraw(false);
}

void forward() {
    if (movecount >= replaylimit || movecount < 0 || movecount >= boardcells) return;
    const int column = movelist[movecount];
    if (column < 0 || column >= boardcolumns || heights[column] >= boardrows) return;  // nothing to replay
    boardreplaced();  // first: a cancelled search gives the person the side to move
    forwardmove();
    marks.lastdrop = lastmovecell();
    if (marks.lastdrop >= 0) startfall(marks.lastdrop);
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
    if (!openfiledialog(loadfilters, 2, name)) return;  // a cancelled dialog changes nothing
    loadfile(name);
}

void droppedfiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    loadfile(names.front());  // the whole name, however long; further files are ignored
}

// ---- Turns --------------------------------------------------------------------------------

void leftbutton(int x, int y) {
    (void)y;  // a click anywhere in a column's strip drops into that column
    if (turn != Turn::person) return;
    const int column = columnat(x);
    if (column >= 0) personmove(column);
}

void personmove(int column) {
    if (turn != Turn::person || gameisover()) return;
    if (column < 0 || column >= boardcolumns) return;
    const int replayable = replaylimit - movecount;  // what Forward could still have replayed
    landfalls();                                     // the engine's disc, if it is still falling
    const int r = dropdisc(column, humancolor);
    if (r == -1) return;
    recordmove(column);
    if (replayable > 0 && !loaded.name.empty()) {
        // Nothing is asked; the new move takes the place of the rest of the loaded game.
        const std::string n = std::to_string(replayable);
        shownotice(replayable == 1 ? fillin("Rest of %1 dropped: 1 move.", loaded.name)
                                   : fillin("Rest of %1 dropped: %2 moves.", loaded.name, n));
    }
    if (r == 1 || r == 2) {
        if (r == 2)
            announce("draw", "game over");
        else if (twoplayers)
            announce("game over", "game over!");
        else
            announce("I lose", "game over");
        resetgame();
        startafresh();
        forgetloaded();
        postcommand(cmdnewgame);
        return;
    }
    step(twoplayers ? TurnEvent::twoplayermove : TurnEvent::personmoved);
    if (!twoplayers) postcommand(cmdplay);
    redraw(false);
}

void hover(int x) {
    const int column = x < 0 ? -1 : columnat(x);
    if (column == marks.hovercolumn) return;
    marks.hovercolumn = column;
    redraw(false);
}

void play() {
    if (turn == Turn::playposted || turn == Turn::playdropped) {
        const bool dropped = turn == Turn::playdropped;  // the board it was posted for has been replaced
        step(TurnEvent::playarrived);
        if (dropped) return;
    }
    if (searchwanted()) {
        movenow = 1;     // survives the engine thread's clearing of stopsearch
        stopsearch = 1;  // move now, with the last finished iteration's column
        return;
    }
    if (gameisover()) return;  // a replay that ended in a four or a full board: nothing to play
    if (awaited) {
        // A discarded search is still running: make sure it ends, and start once its message is in.
        stopsearch = 1;
        step(TurnEvent::waitforstop);
        return;
    }
    startsearch(TurnEvent::enginestarts);
}

void hint() {
    // One search at a time; a person's move whose Play has not run yet has the turn.
    if (turn != Turn::person || awaited || gameisover()) return;
    marks.hintcolumn = -1;
    startsearch(TurnEvent::hintstarts);
}

void enginethread() {
    const int column = callfindmove();
    postprivate(enginemovemessage, packmove(column, job.serial));
}

// The threads of a search: every core at the levels that search until proven, when the user
// asked for it; one elsewhere, which is the exact search of every other level. The engine keeps
// the number to what it supports.
int threadsforsearch() {
    if (!useallcores || timelimit < untilproven) return 1;
    return static_cast<int>(std::thread::hardware_concurrency());
}

int callfindmove() {
    const double seconds = timelimit / 10.0;
    setstatustext(statustext, "calling findmove");
    const int win = searchwin, noise = randomize, b = optionb, analysis = analysismode;
    setsearchthreads(threadsforsearch());
    stopsearch = 0;
    if (searchcancel || movenow || gamegeneration != job.generation) stopsearch = 1;
    const int column = findmove(job.board, job.colour, seconds, statustext, &stopsearch, win, noise, b, analysis);
    // A log that cannot be written is said once, in place of the search's last line; play goes on
    // without it. The engine thread alone reads the fault and this copy.
    static std::string shownfault;
    if (!searchlogfault.empty() && searchlogfault != shownfault) {
        shownfault = searchlogfault;
        setstatustext(statustext, ("search log not written: " + searchlogfault).c_str());
    }
    return column;
}

void playenginemove(int column) {
    if (turn == Turn::hint) {
        // Nothing is played: the column is marked until the board changes.
        marks.hintcolumn = column >= 0 && column < boardcolumns && heights[column] < boardrows ? column : -1;
        step(TurnEvent::hintfound);
        redraw(false);
        return;
    }
    if (analysismode) {
        step(TurnEvent::analysed);
        redraw(false);
        return;
    }
    if (column < 0 || column >= boardcolumns || heights[column] >= boardrows) {
        // Not a move: nothing is played or recorded, and the person is to move.
        step(TurnEvent::notplayable);
        redraw(false);
        return;
    }
    const int r = dropdisc(column, computercolor);
    if (r != -1) recordmove(column);
    step(TurnEvent::enginemoved);
    if (r == 1 || r == 2) {
        announce(r == 1 ? "I win" : "draw", "game over");
        resetgame();
        startafresh();  // movelist keeps the finished game, so it can still be saved
        forgetloaded();
    }
    redraw(false);
}

void enginemovearrived(std::int64_t value) {
    // Only the message of the search now running is its last act; any other is stale.
    if (!awaited || moveserial(value) != awaited) return;
    jointhread();  // the message is the thread's last act, so this returns at once
    awaited = 0;
    const bool wanted = !searchcancel && searchwanted() && job.generation == gamegeneration &&
                        std::memcmp(job.board, board, sizeof job.board) == 0;
    if (wanted) {
        playenginemove(movecolumn(value));
        return;
    }
    // The board changed under the search without cancelsearch: the move goes back to the person.
    step(TurnEvent::stale);
    if (turn == Turn::stopping) {
        startsearch(TurnEvent::enginestarts);
        return;
    }
    redraw(false);
}

void cancelsearch() {
    if (awaited) {
        searchcancel = 1;  // before stopsearch: the engine thread tests it after clearing stopsearch
        stopsearch = 1;
        showengineline("");  // its line is of a search that no longer counts
    }
    step(TurnEvent::cancel);
}

bool searchlinesshown() { return !searchcancel; }

void stopengine() {
    if (awaited) {
        searchcancel = 1;
        stopsearch = 1;
    }
    step(TurnEvent::stop);
    if (!awaited) return;
    jointhread();
    awaited = 0;
}
