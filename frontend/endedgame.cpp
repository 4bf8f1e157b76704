// SPDX-License-Identifier: GPL-3.0-or-later
#include "endedgame.h"

#include <algorithm>
#include <cstdint>

#include "game.h"
#include "language.h"
#include "platform.h"
#include "render.h"
#include "resources.h"
#include "reviewing.h"
#include "settings.h"
#include "status.h"

std::string finishedgame;
bool newgameafterend = false;
int practicereturn = 0;

std::string recordtoreview() {
    const int n = std::clamp(std::max(movecount, replaylimit), 0, boardcells);
    std::string moves;
    int cells[boardcells] = {}, filled[boardcolumns] = {};
    for (int i = 0; i < n; i++) {
        const int c = movelist[i];
        if (c < 0 || c >= boardcolumns || filled[c] >= boardrows || checkgameover(cells) != 0) break;
        cells[cellat(c, filled[c]++)] = i % 2 == 0 ? 1 : -1;
        moves += static_cast<char>('1' + c);
    }
    return moves;
}

void keepfinishedgame() { finishedgame = movestext(movelist, std::clamp(movecount, 0, boardcells)); }

void reviewnotice() {
    if (finishedgame.empty()) return;
    // TRANSLATORS: the status line after a game ended; R is the key of Command > Review Game.
    shownotice(_("Review Game (R) shows where this game was won or lost."));
}

void reviewview(BoardView& view) {
    std::string shownmoves;
    if (reviewing() && boardmoves(shownmoves)) reviewshows(shownmoves, highcontrast != 0);
    if (const auto r = reviewmarks()) {
        if (heights[r->played] < boardrows) {
            view.playedcell = cellat(r->played, heights[r->played]);
            view.playedcolour = movecount % 2 == 0 ? 1 : -1;
        }
        for (const int c : r->best)
            if (heights[c] < boardrows) view.bestcells |= std::uint64_t{1} << cellat(c, heights[c]);
    }
    enablemenuitem(cmdreview, !recordtoreview().empty() || !finishedgame.empty());
    for (const int id : recordsteps) {
        enablemenuitem(id, !practising());
        enablebutton(id, !practising());
    }
}
