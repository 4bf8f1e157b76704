// SPDX-License-Identifier: GPL-3.0-or-later
// What a turn does: the person's move, Play, Hint and the engine's move, and the moves that change
// the record one at a time. The turn table is turntable's, the board on screen onscreen's.
//
// Threads: the main thread owns the game record, the colours and every platform call. The engine's
// searches are requests to the analysis service (analyst.h), which searches a copy of the board
// taken when Play asked, and whose reports come back on the main thread: the column is applied (or
// thrown away when the game has moved on meanwhile). One search at a time; a Play that comes while
// an old, discarded search is still winding down waits for the service to say it has ended.
#include "turns.h"

#include <cstring>

#include "game.h"
#include "language.h"
#include "platform.h"
#include "render.h"
#include "sentences.h"
#include "resources.h"
#include "endedgame.h"
#include "opponent.h"
#include "reviewing.h"
#include "settings.h"
#include "statistics.h"
#include "status.h"
#include "values.h"

std::atomic<int> gamegeneration{0};

namespace {

// The search the window wants, and the board it was asked for.
struct Searching {
    analyst::RequestId id = 0;  // 0: none
    int board[boardcells];
};
Searching searching;

// A four stands on the board or the board is full: nothing more is played on it.
bool gameisover() { return checkgameover(board) != 0; }

// Play's second half, or a hint: the turn steps on (Play's makes the engine's colour the side to
// move) and the service searches a copy of the board.
void startsearch(TurnEvent event) {
    if (!stepturn(event)) return;
    const bool forhint = event == TurnEvent::hintstarts;
    // The side to move either way.
    searching.id = analyst::submit(searchrequest(forhint, forhint ? humancolor : computercolor));
    std::memcpy(searching.board, board, sizeof searching.board);
    if (!searching.id) {
        stepturn(TurnEvent::nothread);
        redraw(false);
        messagebox(_("The engine could not be started."), _("Error"));
        return;
    }
    redraw(false);
}

// A finished game: its four (or full board) stays on screen while the box is open; the pointer's
// outline is not drawn on a finished board.
void announce(Ending ending) {
    stepturn(TurnEvent::gameended);
    redraw(false);
    const Rect low = cellrect(0, 0), high = cellrect(6, 5);
    const auto [text, caption] = endingtexts(ending);
    endofgamebox(text.c_str(), caption.c_str(), {low.left, high.top, high.right, low.bottom});
    stepturn(TurnEvent::boxclosed);
}

// After the box: the board is emptied for the next game; movelist keeps the finished one, so it
// can still be saved.
void endgame() {
    keepfinishedgame();
    resetgame();
    startafresh();
    forgetloaded();
    reviewnotice();
}

}  // namespace

// The board is about to change under a search that may be running: it is stopped, its column
// thrown away and the move given back to the person; the new generation marks the board. A hint
// is for the board it was found on.
void boardreplaced() {
    landfalls();
    ++gamegeneration;
    cancelsearch();
    marks.hintcolumn = -1;
}

// The record is no longer the loaded game: a new game, or the end of one.
void forgetloaded() {
    if (loadedgame.name.empty()) return;
    loadedgame = {};
    settitle();
}

void resetgame() {
    boardreplaced();
    analyst::boardreset();
    clearboard();
    thinking = 0;
    marks.lastdrop = -1;
    redraw(true);
    clearstatus();
    showturn(turnforms());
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

// ---- Turns --------------------------------------------------------------------------------

void personmove(int column) {
    if (currentturn() != Turn::person || gameisover()) return;
    if (column < 0 || column >= boardcolumns) return;
    const int replayable = replaylimit - movecount;  // what Forward could still have replayed
    landfalls();                                     // the engine's disc, if it is still falling
    const int r = dropdisc(column, humancolor);
    if (r == -1) return;
    recordmove(column);
    if (replayable > 0 && !loadedgame.name.empty()) {
        // Nothing is asked; the new move takes the place of the rest of the loaded game.
        const unsigned long rest = static_cast<unsigned long>(replayable);
        // TRANSLATORS: a move was made in a loaded game: the moves of the file (%1) that Forward
        // would still have replayed, %2 of them, are dropped.
        shownotice(fillin(P_("Rest of %1 dropped: %2 move.", "Rest of %1 dropped: %2 moves.", rest),
                          {loadedgame.name, std::to_string(rest)}));
    }
    if (r == 1 || r == 2) {
        countend(r, humancolor, true);
        announce(r == 2 ? Ending::draw : twoplayers ? Ending::twoplayers : Ending::personwon);
        endgame();
        newgameafterend = true;
        postcommand(cmdnewgame);
        return;
    }
    stepturn(twoplayers ? TurnEvent::twoplayermove : TurnEvent::personmoved);
    if (!twoplayers) postcommand(cmdplay);
    redraw(false);
}

void play() {
    if (const Turn turn = currentturn(); turn == Turn::playposted || turn == Turn::playdropped) {
        stepturn(TurnEvent::playarrived);
        if (turn == Turn::playdropped) return;  // the board it was posted for has been replaced
    }
    if (searchwanted()) {
        analyst::hurry(searching.id);  // move now, with the last finished iteration's column
        return;
    }
    if (gameisover()) return;  // a replay that ended in a four or a full board: nothing to play
    if (analyst::searching()) {
        // A discarded search is still running: start once the service says it has ended.
        stepturn(TurnEvent::waitforstop);
        return;
    }
    startsearch(TurnEvent::enginestarts);
}

void hint() {
    // One search at a time; a person's move whose Play has not run yet has the turn.
    if (currentturn() != Turn::person || analyst::searching() || gameisover()) return;
    // The values on the board are proven: a best of them at once, no search.
    if (const auto scores = provenvalues()) {
        marks.hintcolumn = bestcolumn(*scores);
        redraw(false);
        return;
    }
    marks.hintcolumn = -1;
    startsearch(TurnEvent::hintstarts);
}

void playenginemove(int column) {
    if (currentturn() == Turn::hint) {
        // Nothing is played: the column is marked until the board changes.
        marks.hintcolumn = column >= 0 && column < boardcolumns && heights[column] < boardrows ? column : -1;
        stepturn(TurnEvent::hintfound);
        redraw(false);
        return;
    }
    if (analysismode) {
        stepturn(TurnEvent::analysed);
        redraw(false);
        return;
    }
    if (column < 0 || column >= boardcolumns || heights[column] >= boardrows) {
        // Not a move: nothing is played or recorded, and the person is to move.
        stepturn(TurnEvent::notplayable);
        redraw(false);
        return;
    }
    const int r = dropdisc(column, computercolor);
    if (r != -1) recordmove(column);
    stepturn(TurnEvent::enginemoved);
    if (r == 1 || r == 2) {
        countend(r, computercolor, false);
        announce(r == 1 ? Ending::enginewon : Ending::draw);
        endgame();
        shownoticeafter(takeresultsline());
    }
    redraw(false);
}

// The column of the search the window wants.
void enginemovearrived(int column) {
    searching.id = 0;
    const bool wanted = searchwanted() && std::memcmp(searching.board, board, sizeof board) == 0;
    if (wanted) {
        playenginemove(column);
        return;
    }
    // The board changed under the search without cancelsearch: the move goes back to the person.
    stepturn(TurnEvent::stale);
    redraw(false);
}

void reportsarrived() {
    for (const analyst::Report& r : analyst::collect()) {
        if (reviewreport(r)) {
            redraw(false);
            continue;
        }
        switch (r.kind) {
        case analyst::Report::Kind::move:
            if (r.id == searching.id) enginemovearrived(r.column);
            break;
        case analyst::Report::Kind::value:
            valuearrived(r);
            redraw(false);
            break;
        case analyst::Report::Kind::notice:
            if (!r.text.empty()) shownotice(booknoticetext(r.text));
            break;
        case analyst::Report::Kind::nosolver:
            // The game goes on without the values (the option in dropstone.ini stays as the user set
            // it); the redraw cancels their request.
            movevalues = 0;
            checkmenuitem(cmdmovevalues, false);
            shownotice(nosolvertext(r.index, r.text));
            redraw(false);
            break;
        case analyst::Report::Kind::nothread:
            movevalues = 0;
            checkmenuitem(cmdmovevalues, false);
            shownotice(nothreadtext(r.text));
            redraw(false);
            break;
        case analyst::Report::Kind::free:
            // The discarded search has ended: a Play that waited for it starts now.
            if (currentturn() == Turn::stopping) startsearch(TurnEvent::enginestarts);
            break;
        default: break;
        }
    }
}

void cancelsearch() {
    if (analyst::searching()) {
        analyst::cancel(searching.id);
        searching.id = 0;
        showengineline("");  // its line is of a search that no longer counts
    }
    stepturn(TurnEvent::cancel);
}

void stopengine() {
    analyst::cancel(searching.id);
    searching.id = 0;
    stepturn(TurnEvent::stop);
    analyst::shutdown();
    forgetvalues();
}
