// SPDX-License-Identifier: GPL-3.0-or-later
// Review Game in the window: the review of one game, worked out by the analysis service (the
// values of every move of each position of the game, as one request), its graph in the panel below
// the board, and the marks of the position shown. Main thread only; nothing here waits for the
// service: each position's scores come as a report, and the graph grows with them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analyst.h"
#include "resources.h"
#include "review.h"

// True while a review is shown.
bool reviewing();
const GameReview& shownreview();

// Reviews the game of moves ("4453"), with the solver on threads threads, in place of any review
// before; the panel shows its graph at once, its points as they are proven.
void startreview(const std::string& moves, int threads);
// Ends the review: its work is cancelled and the panel hidden.
void endreview();

// A report of the service: true when it was the review's (its graph is then drawn anew).
bool reviewreport(const analyst::Report& report);

// The board shows the position of moves. Within the reviewed game, the graph's marker moves
// there; a position that leaves it (a move other than the game's) keeps the review of the moves
// before the first that differs and drops the rest; with none left the review ends.
void reviewshows(const std::string& moves, bool highcontrast);

// The marks of the position shown, when it is the position before a reviewed move: the column
// of the move played and the columns that keep the best score.
struct ReviewMarks {
    int played = -1;
    std::vector<int> best;
};
std::optional<ReviewMarks> reviewmarks();

// The graph's hover text at a position: the move that led there in words (the first position:
// the value before the first move).
std::string reviewtooltip(int position);

// Practise: the positions before the mistakes and blunders of colour (+1 yellow, -1 red, 0 both) of
// the complete review, one after the other, the answer hidden until a move keeps the result.
// startpractice is false (and nothing starts) when there is none.
bool startpractice(int colour);
bool practising();
// The commands that step along the record, Back, Forward, Back to the Start and Forward to the
// End: practice holds the board on its task, so they wait, greyed, while it runs.
inline constexpr int recordsteps[] = {cmdtakeback, cmdforward, cmdtostart, cmdtoend};
// The position of the current task (its moves played), and whether its answer was found.
int practiceposition();
bool practicesolved();
// The words of the task: whose move, and what the best move keeps.
std::string practicetask();
// The person's move in the task's position: its words; the task is solved when it keeps the result.
std::string practicemove(int column);
// On to the next task; false when that was the last, and practice has ended.
bool nextpractice();
// Ends practice (endreview ends it too).
void endpractice();

// Writes the graph with its summary as a PNG image; false with the reason.
bool savereviewgraph(const std::string& name, std::string& reason);
