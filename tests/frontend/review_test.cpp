// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a game: the verdict rules on given scores, and short games with known verdicts,
// proved by the solver with its book, each position's scores from its own proof; the summary
// lines, the words of a move and the graph's points and marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "review.h"
#include "solver/book.h"
#include "solver/solver.h"

namespace {

namespace solver = dropstone::solver;

// These tests check how a game of columns 1 to 7 is judged, first on hand-written column scores
// and then on short games scored by a real solver. For the games, each position before a move is
// expanded into one score per column, those scores are handed to a GameReview, and its verdicts,
// summaries, points and words are compared with known answers. One solver with its opening book is
// shared by the whole suite, so it must be set up before a game is proved. Scores are from the
// view of the side to move: positive wins, zero draws, negative loses, and a larger number means a
// sooner win or a later loss.
constexpr std::optional<int> full = std::nullopt;

// The verdict depends on the sign of the score, not its size. With {2, 5, 0, 3, 0, -1, -4}, column
// 3 scores 3 where 5 was possible and is still kept, column 2 drops from win to draw and is a
// mistake, and column 6 drops from win to loss and is a blunder. A move counts as only when it
// alone holds a win or draw against other playable columns; a lost position or a single playable
// column gives kept.
TEST(ReviewMove, TheVerdictFollowsTheResultBeforeAndAfter) {
    struct Case {
        const char* what;
        ColumnScores scores;
        int column;
        Verdict verdict;
        std::vector<int> best;
    };
    const Case cases[] = {
        {"the one winning column", {-1, -2, 0, 3, 0, -1, -4}, 3, Verdict::only, {3}},
        {"the one drawing column", {-1, -2, 0, -3, -5, -1, -4}, 2, Verdict::only, {2}},
        {"a slower win is kept", {2, 5, 0, 3, 0, -1, -4}, 3, Verdict::kept, {1}},
        {"a win among wins", {2, 5, 5, 3, 0, -1, -4}, 2, Verdict::kept, {1, 2}},
        {"a faster loss is kept", {-1, -2, -6, -3, -5, -1, -4}, 2, Verdict::kept, {0, 5}},
        {"the one best loss is no only move", {-1, -2, -6, -3, -5, -7, -4}, 0, Verdict::kept, {0}},
        {"a win thrown to a draw", {2, 5, 0, 3, 0, -1, -4}, 2, Verdict::mistake, {1}},
        {"a draw thrown to a loss", {0, -5, 0, -3, 0, -1, -4}, 1, Verdict::mistake, {0, 2, 4}},
        {"a win thrown to a loss", {2, 5, 0, 3, 0, -1, -4}, 6, Verdict::blunder, {1}},
        {"one playable column is forced, not only", {full, full, full, 4, full, full, full}, 3, Verdict::kept, {3}},
        {"full columns do not count", {full, 0, full, -2, full, full, -1}, 1, Verdict::only, {1}},
    };
    for (const Case& c : cases) {
        const MoveReview m = reviewmove(c.scores, c.column);
        EXPECT_EQ(m.verdict, c.verdict) << c.what;
        EXPECT_EQ(m.best, c.best) << c.what;
        // The played column must hold a score, as the optional is dereferenced here; none of the
        // cases plays a full column.
        EXPECT_EQ(m.after, *c.scores[static_cast<std::size_t>(c.column)]) << c.what;
        EXPECT_EQ(m.column, c.column) << c.what;
    }
}

// The scores of the columns of the position of moves, each column proved as a position of its own.
ColumnScores provecolumns(solver::Solver& s, const std::string& moves) {
    // Every entry starts empty, and a column that cannot be played stays that way, which is how
    // the review tells a full column from a drawing one with score 0.
    ColumnScores scores{};
    // The result is dereferenced without a check, so moves must be a legal sequence.
    const auto p = solver::Position::frommoves(moves);
    for (int c = 0; c < boardcolumns; ++c) {
        if (!p->canplay(c)) continue;
        solver::Position child = *p;
        child.playcolumn(c);
        // The win is tested before the full board, because the last disc can fill the board and
        // win at once. A finished game gets its score directly; otherwise the solver's score is
        // for the opponent, now to move, and is negated to give the mover's view. After "414141",
        // column 4 makes the seventh disc and wins, which scores 18.
        if (child.lastmovewon()) scores[static_cast<std::size_t>(c)] = solver::winscore(child.plies());
        else if (child.full()) scores[static_cast<std::size_t>(c)] = 0;
        else scores[static_cast<std::size_t>(c)] = -s.solve(child).score;
    }
    return scores;
}

// Fixture for the tests that need proofs. The solver is static, so what it holds carries over from
// one test to the next, and the helpers can use it without an instance.
class ReviewGames : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the book is loaded a single time. A failed
    // load leaves this function at the assertion, before the solver exists.
    static void SetUpTestSuite() {
        auto book = std::make_shared<solver::Book>();
        ASSERT_EQ(book->load(BOOKFILE), "");
        prover = std::make_unique<solver::Solver>(solver::Solver::Options{std::size_t{64} << 20, 1});
        prover->usebook(book);
    }
    // Releases the solver when the suite ends instead of leaving it to the destruction of statics
    // at program exit.
    static void TearDownTestSuite() { prover.reset(); }

    // Proves the columns of the position before each move and not after it: the score of the
    // played column already tells what the move led to.
    static GameReview reviewed(const std::string& moves) {
        GameReview r(moves);
        for (int i = 0; i < r.length(); ++i) r.setscores(i, provecolumns(*prover, r.before(i)));
        return r;
    }
    // Dereferences the review of each move, so all moves must have their scores; the caller checks
    // complete() first.
    static std::string verdicts(const GameReview& r) {
        std::string out;
        for (int i = 0; i < r.length(); ++i) {
            if (!out.empty()) out += ' ';
            out += verdictname(r.move(i)->verdict);
        }
        return out;
    }
    static inline std::unique_ptr<solver::Solver> prover;
};

// The games of the table: known verdicts, the summary of each player.
struct KnownGame {
    const char* what;
    const char* moves;
    // One verdict per move, separated by single spaces, in the form verdicts() builds.
    const char* verdicts;
    const char* yellow;
    const char* red;
};
const KnownGame knowngames[] = {
    {"the only winning first move", "4", "only", "Yellow: 1 move, perfect", "Red: 0 moves, perfect"},
    {"a win thrown to a draw", "3", "mistake", "Yellow: 1 move, 1 mistake, perfect otherwise", "Red: 0 moves, perfect"},
    {"a draw thrown to a loss", "31", "mistake mistake", "Yellow: 1 move, 1 mistake, perfect otherwise",
     "Red: 1 move, 1 mistake, perfect otherwise"},
    {"a win thrown to a loss, won at once", "41414171", "only kept kept kept kept kept blunder only",
     "Yellow: 4 moves, 1 blunder, perfect otherwise", "Red: 4 moves, perfect"},
    {"a perfect game, lost by red from the start", "4141414", "only kept kept kept kept kept kept",
     "Yellow: 4 moves, perfect", "Red: 3 moves, perfect"},
    {"a full board", "334223366632223444445552655656171111177777",
     "mistake kept kept kept kept kept only kept only kept kept kept only only kept kept only only only only kept kept "
     "kept kept kept kept kept only kept kept kept kept kept kept kept kept kept kept kept kept kept kept",
     "Yellow: 21 moves, 1 mistake, perfect otherwise", "Red: 21 moves, perfect"},
};

// The completeness check is an assertion because verdicts() may not run on a partly scored game.
// Summaries are asked for by colour, 1 for yellow and -1 for red.
TEST_F(ReviewGames, KnownVerdictsAndSummaries) {
    for (const KnownGame& g : knowngames) {
        const GameReview r = reviewed(g.moves);
        ASSERT_TRUE(r.complete()) << g.what;
        EXPECT_EQ(verdicts(r), g.verdicts) << g.what;
        EXPECT_EQ(summaryline(1, r.summary(1)), g.yellow) << g.what;
        EXPECT_EQ(summaryline(-1, r.summary(-1)), g.red) << g.what;
    }
}

TEST_F(ReviewGames, ScoresBeforeAndAfterAreTheProofsOfThePositions) {
    const std::string game = "41414171";
    const GameReview r = reviewed(game);
    for (int i = 0; i < r.length(); ++i) {
        const auto& m = *r.move(i);
        EXPECT_EQ(m.before, prover->solve(*solver::Position::frommoves(game.substr(0, i))).score) << "move " << i + 1;
        // The last move is left out because red's eighth disc ends the game, so no position is
        // left in which someone is to move. For the others the next position's score is negated,
        // since it belongs to the opponent.
        if (i + 1 < r.length()) {
            EXPECT_EQ(m.after, -prover->solve(*solver::Position::frommoves(game.substr(0, i + 1))).score) << i + 1;
        }
    }
    // Move 7: yellow wins at once in column 4 with its 7th disc and instead lets red win with the 8th.
    const auto& blunder = *r.move(6);
    EXPECT_EQ(blunder.before, 18);
    EXPECT_EQ(blunder.after, -18);
    EXPECT_EQ(blunder.best, std::vector<int>{3});
}

TEST_F(ReviewGames, TheScoresFromTheListOfPositionsToProveAreTheColumnsProofs) {
    for (const std::string before : {"", "4", "4141417", "33422336663222344444555265565617111117777"}) {
        // The callback stands for a store of proofs. It also checks that columnscores asks only
        // for positions that positionstoprove lists; otherwise a caller that proves just that list
        // would lack a score.
        const auto scores = columnscores(before, [&](const std::string& moves) -> std::optional<int> {
            const auto wanted = positionstoprove(before);
            EXPECT_NE(std::find(wanted.begin(), wanted.end(), moves), wanted.end()) << moves;
            return prover->solve(*solver::Position::frommoves(moves)).score;
        });
        ASSERT_TRUE(scores) << before;
        EXPECT_EQ(*scores, provecolumns(*prover, before)) << before;
    }
    EXPECT_EQ(positionstoprove("4141417").size(), 6u);  // column 1 wins at once: no search
    // A callback without an answer makes the whole result empty, so a half-proved position never
    // passes for a scored one.
    EXPECT_FALSE(columnscores("4", [](const std::string&) { return std::optional<int>(); }));
}

// The positions of a list to prove: each once, the most discs first, then in the order of the moves.
TEST(ReviewList, ThePositionsOfAListToProveComeOnceTheMostDiscsFirst) {
    // Each expected list holds the positions one move further on. For {"4", "4", "12"} the
    // children of "12" have three discs and come first although "12" is named last, and the second
    // "4" adds nothing.
    const struct {
        std::vector<std::string> positions;
        std::vector<std::string> prove;
    } cases[] = {
        {{}, {}},
        {{""}, {"1", "2", "3", "4", "5", "6", "7"}},
        {{"", "4"}, {"41", "42", "43", "44", "45", "46", "47", "1", "2", "3", "4", "5", "6", "7"}},
        {{"4", "4", "12"}, {"121", "122", "123", "124", "125", "126", "127",
                            "41", "42", "43", "44", "45", "46", "47"}},
        // Column 1 wins at once; the last cell of the board ends the game: neither is searched.
        {{"4141417", "33422336663222344444555265565617111117777"},
         {"41414172", "41414173", "41414174", "41414175", "41414176", "41414177"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> got = positionstoprove(c.positions);
        EXPECT_EQ(got, c.prove) << (c.positions.empty() ? "none" : c.positions.front());
    }
}

TEST_F(ReviewGames, ThePointsAndMarksOfTheGraph) {
    const GameReview r = reviewed("41414171");
    const std::vector<GraphPoint> points = r.points();
    ASSERT_EQ(points.size(), 9u);  // the empty board and each move
    // From yellow's view: the win of the empty board, yellow's ever sooner wins, then red's win.
    const int values[] = {1, 1, 4, 4, 11, 11, 18, -18, -18};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(points[static_cast<std::size_t>(k)].position, k);
        EXPECT_EQ(points[static_cast<std::size_t>(k)].value, values[k]) << "point " << k;
        // A mark sits on the position that the move led to, so the blunder of move 7 is at point
        // 7. Moves judged only or kept leave their points unmarked.
        EXPECT_EQ(points[static_cast<std::size_t>(k)].mark.has_value(), k == 7) << "point " << k;
    }
    EXPECT_EQ(points[7].mark, Verdict::blunder);
    EXPECT_EQ(points[7].colour, 1);

    // The picture the platform draws: the same points, the marks as numbers, both summaries.
    const GraphPicture picture = graphpicture(r, 3, true);
    EXPECT_EQ(picture.positions, 8);
    EXPECT_EQ(picture.current, 3);
    EXPECT_TRUE(picture.highcontrast);
    EXPECT_EQ(picture.maxvalue, maxreviewscore);
    ASSERT_EQ(picture.points.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(picture.points[static_cast<std::size_t>(k)].value, values[k]);
        // In the picture a mark is a plain number: 0 for none, 1 for a mistake, 2 for a blunder.
        EXPECT_EQ(picture.points[static_cast<std::size_t>(k)].mark, k == 7 ? 2 : 0);
    }
    EXPECT_EQ(graphpicture(reviewed("31"), -1, false).points[2].mark, 1);
    EXPECT_EQ(picture.lines, (std::vector<std::string>{"Yellow: 4 moves, 1 blunder, perfect otherwise", "Red: 4 moves, perfect"}));
    EXPECT_EQ(picture.above, "Yellow wins");
    EXPECT_EQ(picture.below, "Red wins");

    // Points come as their moves are proved, in any order.
    GameReview partial("31");
    EXPECT_TRUE(partial.points().empty());
    partial.setscores(1, provecolumns(*prover, "3"));
    ASSERT_EQ(partial.points().size(), 1u);
    EXPECT_EQ(partial.points()[0].position, 2);
    EXPECT_EQ(partial.points()[0].value, 2);  // yellow wins after red's mistake
    EXPECT_EQ(partial.points()[0].mark, Verdict::mistake);
    EXPECT_EQ(partial.points()[0].colour, -1);
    EXPECT_EQ(partial.nextunreviewed(), 0);
    EXPECT_EQ(summaryline(1, partial.summary(1)), "Yellow: 0 of 1 move reviewed");
    partial.setscores(0, provecolumns(*prover, ""));
    EXPECT_EQ(partial.points().size(), 3u);
    EXPECT_TRUE(partial.complete());
}

TEST_F(ReviewGames, WhatEachMoveSays) {
    // The words turn scores back into move numbers, and one point of score spans two discs:
    // yellow's 1 is a win on move 41, 4 on move 35, 11 on move 21 and 18 on move 7. Columns are
    // printed from 1 though the indices start at 0.
    const GameReview r = reviewed("41414171");
    EXPECT_EQ(movewords(r, 0), "Move 1, Yellow in column 4: the only move — the one column that keeps the win (on move 41)");
    EXPECT_EQ(movewords(r, 1), "Move 2, Red in column 1: the game was lost already; this loses on move 35, 4 holds out to move 41");
    EXPECT_EQ(movewords(r, 4), "Move 5, Yellow in column 4: keeps the win (on move 21)");
    EXPECT_EQ(movewords(r, 6), "Move 7, Yellow in column 7: a blunder — the win became a loss; 4 kept it (win on move 7)");
    EXPECT_EQ(movewords(reviewed("3"), 0), "Move 1, Yellow in column 3: a mistake — the win was lost; 4 kept it (win on move 41)");
    EXPECT_EQ(movewords(reviewed("31"), 1), "Move 2, Red in column 1: a mistake — the draw was lost; 3, 4, 5, 6 kept it (draw)");
    EXPECT_EQ(movewords(GameReview("31"), 1), "Move 2, Red in column 1: not proven yet");
}

}  // namespace
