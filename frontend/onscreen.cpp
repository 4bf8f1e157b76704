// SPDX-License-Identifier: GPL-3.0-or-later
#include "onscreen.h"

#include "endedgame.h"
#include "falls.h"
#include "game.h"
#include "language.h"
#include "platform.h"
#include "render.h"
#include "reviewing.h"
#include "sentences.h"
#include "settings.h"
#include "status.h"
#include "turntable.h"
#include "values.h"

Marks marks;

void landfalls() {
    if (!falling()) return;
    endfalls();
    killtimer(falltimerid);
    redraw(true);
}

void startfall(int cell) {
    if (!animation || !animates()) return;
    if (!falling()) starttimer(falltimerid, frameperiod);
    queuefall(cell, board[cell]);
}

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
    // The pointer's outline is not drawn on a finished board, nor while the engine has the move.
    const Turn turn = currentturn();
    if (hover >= 0 && heights[hover] < boardrows && (turn == Turn::person || turn == Turn::stopping) &&
        checkgameover(board) == 0) {
        view.hovercell = cellat(hover, heights[hover]);
        view.hovercolour = humancolor;
    }
    askforvalues();
    // While a disc falls (or waits to), the picture is not yet the board of the record: the values
    // of its moves and whose turn it is wait for the frame that lands the last disc.
    const bool landed = fall.cell < 0;
    if (landed && !practising()) valuemarks(view.values);  // practice hides the answer
    reviewview(view);
    drawboard(board, view, full);
    invalidatewindow();
    if (landed) showturn(turnforms());
    setboarddescription(_("Board"), boarddescription(turntext()).c_str());
}

std::vector<std::string> turnforms() {
    if (checkgameover(board)) return endforms();
    const Turn turn = currentturn();
    switch (turn) {
    case Turn::hint: return turnsaying(TurnSaying::hint, humancolor);
    case Turn::engine: return engineforms(analysismode, computercolor);
    // Before Play has run, the person's move has already handed the turn (humancolor) on; while a
    // discarded search ends, the engine's turn waits for it.
    case Turn::playposted:
    case Turn::stopping: return engineforms(analysismode, humancolor);
    default: break;
    }
    if (!loadedgame.name.empty() && movecount == 0 && turn == Turn::person)
        return loadedgame.pasted ? pastedforms(loadedgame.moves) : loadedforms(loadedgame.name, loadedgame.moves);
    return turnsaying(twoplayers ? TurnSaying::twoplayers : TurnSaying::person, humancolor);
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

void hover(int x) {
    const int column = x < 0 ? -1 : columnat(x);
    if (column == marks.hovercolumn) return;
    marks.hovercolumn = column;
    redraw(false);
}

void marklastdrop(int cell, bool fall) {
    marks.lastdrop = cell;
    if (fall && cell >= 0) startfall(cell);
}

void settitle() { setwindowtitle(titletext(loadedgame.pasted ? "" : loadedgame.name).c_str()); }
