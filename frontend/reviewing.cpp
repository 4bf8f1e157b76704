// SPDX-License-Identifier: GPL-3.0-or-later
#include "reviewing.h"

#include "language.h"
#include "platform.h"

namespace {

GameReview review;
bool active = false;
analyst::RequestId request = 0;
int shown = -1;  // the position the board shows, -1 when it is not one of the game's
std::size_t asked = 0;  // the positions of the request
bool contrast = false;

std::vector<int> tasks;  // practice: the moves (from 0) of the mistakes and blunders to find again
std::size_t task = 0;
bool solved = false;
bool practice = false;

GraphPicture picture() { return graphpicture(review, shown, contrast); }

void drawpanel() {
    if (!active) return;
    const GraphPicture g = picture();
    showreviewpanel(&g);
}

}  // namespace

bool reviewing() { return active; }
const GameReview& shownreview() { return review; }

void startreview(const std::string& moves, int threads) {
    analyst::cancel(request);
    review = GameReview(moves);
    active = true;
    shown = -1;
    // The last position first: the late ones are proved in no time, so most of the graph is there
    // at once, and what they leave in the table speeds up the earlier ones.
    std::vector<std::string> positions;
    for (int i = review.length() - 1; i >= 0; --i) positions.push_back(review.before(i));
    asked = positions.size();
    request = positions.empty() ? 0 : analyst::submit(analyst::Request::positionvalues(positions, threads));
    drawpanel();
}

void endreview() {
    analyst::cancel(request);
    request = 0;
    if (!active) return;
    active = false;
    endpractice();
    review = GameReview();
    shown = -1;
    showreviewpanel(nullptr);
}

bool reviewreport(const analyst::Report& report) {
    if (!active || report.id != request || request == 0) return false;
    if (report.kind == analyst::Report::Kind::position && report.index < asked) {
        // The list runs from the last position back; the review may have been cut short since.
        const int index = static_cast<int>(asked - 1 - report.index);
        if (index < review.length()) {
            const int played = review.moves()[static_cast<std::size_t>(index)] - '1';
            if (report.scores[static_cast<std::size_t>(played)]) review.setscores(index, report.scores);
        }
    }
    if (report.last) request = 0;
    drawpanel();
    return true;
}

void reviewshows(const std::string& moves, bool highcontrast) {
    if (!active) return;
    contrast = highcontrast;
    const std::string& game = review.moves();
    std::size_t common = 0;
    while (common < moves.size() && common < game.size() && moves[common] == game[common]) ++common;
    if (common < moves.size() && common < game.size()) {
        // The board left the game at move common + 1: the review of the moves before it stays.
        if (common == 0) {
            endreview();
            return;
        }
        GameReview kept(game.substr(0, common));
        for (std::size_t i = 0; i < common; ++i)
            if (const auto& m = review.move(static_cast<int>(i))) kept.setscores(static_cast<int>(i), m->scores);
        review = kept;
    }
    shown = moves.size() <= static_cast<std::size_t>(review.length()) ? static_cast<int>(moves.size()) : -1;
    drawpanel();
}

std::optional<ReviewMarks> reviewmarks() {
    if (practice && !solved) return std::nullopt;  // the answer stays hidden
    if (!active || shown < 0 || shown >= review.length() || !review.move(shown)) return std::nullopt;
    const MoveReview& m = *review.move(shown);
    return ReviewMarks{m.column, m.best};
}

std::string reviewtooltip(int position) {
    if (!active || position < 0 || position > review.length()) return "";
    if (position == 0) {
        if (review.length() == 0 || !review.move(0)) return _("The empty board");
        const int before = review.move(0)->before;
        // TRANSLATORS: the first point of the review's graph: the value of the empty board.
        return before > 0 ? _("The empty board: Yellow wins with perfect play")
               : before < 0 ? _("The empty board: Red wins with perfect play")
                            : _("The empty board: a draw with perfect play");
    }
    return movewords(review, position - 1);
}

bool startpractice(int colour) {
    endpractice();
    if (!active || !review.complete()) return false;
    for (int i = 0; i < review.length(); ++i) {
        const Verdict v = review.move(i)->verdict;
        const int mover = i % 2 == 0 ? 1 : -1;
        if ((v == Verdict::mistake || v == Verdict::blunder) && (colour == 0 || colour == mover)) tasks.push_back(i);
    }
    practice = !tasks.empty();
    return practice;
}

bool practising() { return practice; }
int practiceposition() { return practice ? tasks[task] : -1; }
bool practicesolved() { return practice && solved; }

std::string practicetask() {
    if (!practice) return "";
    const MoveReview& m = *review.move(tasks[task]);
    const std::string number = std::to_string(tasks[task] + 1);
    const bool yellow = tasks[task] % 2 == 0;
    // TRANSLATORS: practice: %1 is the number of the move to find again; the game was won here.
    if (m.before > 0) return fillin(yellow ? _("Practice, move %1: yellow to move can win. Find the move that keeps the win.")
                                           : _("Practice, move %1: red to move can win. Find the move that keeps the win."), {number});
    return fillin(yellow ? _("Practice, move %1: yellow to move can draw. Find the move that keeps the draw.")
                         : _("Practice, move %1: red to move can draw. Find the move that keeps the draw."), {number});
}

std::string practicemove(int column) {
    if (!practice || solved || column < 0 || column >= boardcolumns) return "";
    const MoveReview& m = *review.move(tasks[task]);
    const auto& score = m.scores[static_cast<std::size_t>(column)];
    if (!score) return "";
    const std::string played = std::to_string(column + 1), best = std::to_string(m.best.front() + 1);
    if (outcome(*score) < outcome(m.before))
        // TRANSLATORS: practice: %1 is the column the person chose, which throws the result away.
        return fillin(_("Not column %1: it gives the result away. Try again."), {played});
    solved = true;
    // TRANSLATORS: practice: %1 is the column the person chose, %2 a best one (ringed on the board).
    return fillin(_("Column %1 keeps the result; a best move is %2. Click the board for the next one."), {played, best});
}

bool nextpractice() {
    if (!practice) return false;
    solved = false;
    if (++task < tasks.size()) return true;
    endpractice();
    return false;
}

void endpractice() {
    practice = false;
    solved = false;
    tasks.clear();
    task = 0;
}

bool savereviewgraph(const std::string& name, std::string& reason) {
    return savegraphimage(name, picture(), graphimagewidth, graphimageheight, reason);
}
