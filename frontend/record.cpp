// SPDX-License-Identifier: GPL-3.0-or-later
#include "record.h"

#include <string>
#include <utility>

#include "endedgame.h"
#include "game.h"
#include "language.h"
#include "platform.h"
#include "reviewing.h"
#include "settings.h"
#include "statistics.h"
#include "status.h"
#include "turns.h"

void newgame() {
    // A game under way that New Game ends counts as abandoned.
    if (movecount > 0 && movecount < boardcells && checkgameover(board) == 0)
        countgame(currentopponent(), Outcome::abandoned);
    endreview();
    const bool afterend = std::exchange(newgameafterend, false);
    if (!afterend) finishedgame.clear();
    resetgame();
    newrecord();
    forgetloaded();
    redraw(false);
    if (afterend) reviewnotice();
    // The standing against the opponent, after any word on the game just ended.
    if (const std::string line = takeresultsline(); !line.empty()) shownoticeafter(line);
}

void forwardtoend() {
    if (movecount >= replaylimit || movecount < 0 || movecount >= boardcells) return;
    boardreplaced();
    bool moved = false;
    while (forwardmove()) moved = true;
    if (!moved) return;
    marklastdrop(lastmovecell(), true);
    redraw(false);
}

void backtostart() {
    if (movecount <= 0 || movecount > boardcells) return;
    boardreplaced();
    while (takebackmove()) {
    }
    marklastdrop(-1, false);
    redraw(true);
}

void reviewgame() {
    std::string moves = recordtoreview();
    if (moves.empty() && !finishedgame.empty()) {
        // The game just finished: it becomes the record again, its last position on the board.
        moves = finishedgame;
        resetgame();
        int entries[boardcells];
        for (int i = 0; i < boardcells; i++) entries[i] = i < static_cast<int>(moves.size()) ? moves[static_cast<std::size_t>(i)] - '1' : -1;
        setmovelist(entries, static_cast<int>(moves.size()));
        while (forwardmove()) {
        }
        persontomove();
        marklastdrop(lastmovecell(), false);
    }
    if (moves.empty()) return;
    startreview(moves, useallcores ? allcores() : 1);
    redraw(true);
}

void practise() {
    if (!reviewing()) return;
    if (practising()) {
        // Ending it returns to the reviewed game as it was.
        endpractice();
        gotoposition(practicereturn);
        clearstatus();
        redraw(false);
        return;
    }
    if (!startpractice(twoplayers ? 0 : humancolor)) {
        // TRANSLATORS: Practise found no mistake or blunder of the person's in the reviewed game.
        shownotice(_("Nothing to practise: no mistake or blunder of yours in this game."));
        return;
    }
    practicereturn = movecount;
    gotoposition(practiceposition());
    shownotice(practicetask());
    redraw(false);
}

void boardclick(int column) {
    if (!practising()) {
        personmove(column);
        return;
    }
    if (currentturn() == Turn::person) practiceclick(column);  // a hint's search has the turn
}

void practiceclick(int column) {
    if (practicesolved()) {
        if (nextpractice()) {
            gotoposition(practiceposition());
            shownotice(practicetask());
        } else {
            gotoposition(practicereturn);
            // TRANSLATORS: the last position of Practise was solved.
            shownotice(_("Practice done: back to the reviewed game."));
        }
        redraw(false);
        return;
    }
    const std::string words = practicemove(column);
    if (!words.empty()) shownotice(words);
    redraw(false);
}

void gotoposition(int position) {
    // Back and Forward, as many as it takes; each of them stops where the record ends.
    while (movecount > position) {
        const int before = movecount;
        takeback();
        if (movecount == before) break;
    }
    while (movecount < position) {
        const int before = movecount;
        forward();
        if (movecount == before) break;
    }
}
