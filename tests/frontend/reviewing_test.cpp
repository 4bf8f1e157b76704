// SPDX-License-Identifier: GPL-3.0-or-later
// Review Game in the front end: the record reviewed through the analysis service, the panel's
// graph growing as the positions are proven, the board's marks, a click on the graph as Back and
// Forward, what New Game, Load and a different move do to the review, the game just finished,
// and Save Graph.
#include <chrono>
#include <filesystem>

#include "fixture.h"
#include "reviewing.h"
#include "status.h"
#include "values.h"

namespace {

class Reviewing : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        std::filesystem::copy_file(BOOKFILE, folder / bookname);
        oncommand(cmdtwoplayers);  // no engine move follows a disc
    }
    void TearDown() override {
        twoplayers = 0;
        FrontEnd::TearDown();
    }
    static void play(const std::string& list) {
        for (const char ch : list) ASSERT_NE(move(ch - '1'), -1) << list;
        redraw(false);
    }
    // Takes the service's reports until the review is complete (a generous minute at most).
    static void waitforreview() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (reviewing() && !shownreview().complete() && std::chrono::steady_clock::now() < end)
            scripted::waitpump(1);
    }
    static std::string verdicts() {
        std::string out;
        for (int i = 0; i < shownreview().length(); ++i) {
            const auto& m = shownreview().move(i);
            out += (out.empty() ? "" : " ") + std::string(m ? verdictname(m->verdict) : "-");
        }
        return out;
    }
};

}  // namespace

TEST_F(Reviewing, TheWholeRecordIsReviewedAndTheGraphGrowsWithIt) {
    EXPECT_FALSE(menuitemenabled(cmdreview)) << "nothing to review on an empty board";
    play("41414171");
    EXPECT_TRUE(menuitemenabled(cmdreview));
    for (int i = 0; i < 3; ++i) oncommand(cmdtakeback);  // the moves after the board count too
    oncommand(cmdreview);
    ASSERT_TRUE(reviewing());
    ASSERT_NE(scripted::reviewpanel(), nullptr) << "the panel shows at once";
    EXPECT_EQ(scripted::reviewpanel()->positions, 8);
    EXPECT_EQ(scripted::reviewpanel()->current, 5);
    waitforreview();
    EXPECT_EQ(verdicts(), "only kept kept kept kept kept blunder only");
    const GraphPicture& g = *scripted::reviewpanel();
    EXPECT_EQ(g.points.size(), 9u);
    EXPECT_EQ(g.points[7].mark, 2);
    EXPECT_EQ(g.lines.front(), "Yellow: 4 moves, 1 blunder, perfect otherwise");
    EXPECT_EQ(reviewtooltip(7), "Move 7, Yellow in column 7: a blunder — the win became a loss; 4 kept it (win on move 7)");
    EXPECT_EQ(reviewtooltip(0), "The empty board: Yellow wins with perfect play");
}

TEST_F(Reviewing, AClickOnTheGraphMovesTheBoardAsBackAndForwardDo) {
    play("41414171");
    oncommand(cmdreview);
    waitforreview();
    ongraphclick(6);  // before yellow's blunder
    EXPECT_EQ(movecount, 6);
    EXPECT_EQ(scripted::reviewpanel()->current, 6);
    // The best move (column 4) and the move played (column 7) are marked.
    const auto marks = reviewmarks();
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->played, 6);
    EXPECT_EQ(marks->best, std::vector<int>{3});
    ongraphclick(8);
    EXPECT_EQ(movecount, 8);
    EXPECT_FALSE(reviewmarks()) << "no move after the last";
    oncommand(cmdtakeback);
    EXPECT_EQ(scripted::reviewpanel()->current, 7);
    ongraphclick(0);
    EXPECT_EQ(movecount, 0);
    for (int c = 0; c < boardcolumns; c++) EXPECT_EQ(cell(c, 0), 0);
}

TEST_F(Reviewing, ADifferentMoveDropsTheRestAndNewGameOrLoadEndsIt) {
    play("41414171");
    oncommand(cmdreview);
    waitforreview();
    ongraphclick(4);
    move(6);  // column 7 in place of yellow's 4
    redraw(false);
    ASSERT_TRUE(reviewing());
    EXPECT_EQ(shownreview().moves(), "4141");
    EXPECT_EQ(scripted::reviewpanel()->positions, 4);
    EXPECT_EQ(scripted::reviewpanel()->current, -1);
    oncommand(cmdnewgame);
    EXPECT_FALSE(reviewing());
    EXPECT_EQ(scripted::reviewpanel(), nullptr);

    play("44");
    oncommand(cmdreview);
    ASSERT_TRUE(reviewing());
    writefile("game.c4", "3 3 ");
    scripted::answerdialog((folder / "game.c4").string());
    oncommand(cmdload);
    EXPECT_FALSE(reviewing());
}

TEST_F(Reviewing, TheGameJustFinishedIsReviewedAfterTheBoardWasEmptied) {
    scripted::onbox = [](const scripted::Box&) {};
    for (int c : {3, 0, 3, 0, 3, 0, 3}) onleftbutton(c * 49 + 24, 100);  // yellow's four
    scripted::pump();
    EXPECT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(movecount, 0) << "the board was emptied";
    EXPECT_EQ(currentnotice(), "Review Game (R) shows where this game was won or lost.");
    EXPECT_TRUE(menuitemenabled(cmdreview));
    oncommand(cmdreview);
    ASSERT_TRUE(reviewing());
    EXPECT_EQ(shownreview().moves(), "4141414");
    EXPECT_EQ(movecount, 7) << "the finished game is on the board again";
    waitforreview();
    EXPECT_EQ(verdicts(), "only kept kept kept kept kept kept");
}

TEST_F(Reviewing, SaveGraphWritesTheGraphWhereTheDialogSays) {
    play("3");
    oncommand(cmdreview);
    waitforreview();
    scripted::answerdialog((folder / "graph.png").string());
    oncommand(cmdsavegraph);
    ASSERT_FALSE(scripted::dialogs().empty());
    EXPECT_TRUE(scripted::dialogs().back().save);
    ASSERT_EQ(scripted::dialogs().back().filters.size(), 1u);
    EXPECT_EQ(scripted::dialogs().back().filters[0].second, " *.png");
    EXPECT_EQ(readfile((folder / "graph.png").string()), "graph 800x360 0:1 1:0\n");
    scripted::answerdialog((folder / "none" / "graph.png").string());
    oncommand(cmdsavegraph);
    ASSERT_FALSE(scripted::boxes().empty());
    EXPECT_EQ(scripted::boxes().back().caption, "Save Graph");
    oncommand(cmdreviewclose);
    EXPECT_FALSE(reviewing());
    EXPECT_EQ(scripted::reviewpanel(), nullptr);
}

TEST_F(Reviewing, PractiseGoesThroughTheMistakesWithTheAnswerHidden) {
    play("31");  // two mistakes: yellow's win thrown to a draw, red's draw to a loss
    oncommand(cmdreview);
    waitforreview();
    movevalues = 1;
    oncommand(cmdpractise);
    ASSERT_TRUE(practising());
    EXPECT_EQ(movecount, 0) << "the position before yellow's mistake";
    EXPECT_EQ(currentnotice(), "Practice, move 1: yellow to move can win. Find the move that keeps the win.");
    EXPECT_FALSE(reviewmarks()) << "no ring";
    boardclick(0);
    EXPECT_EQ(currentnotice(), "Not column 1: it gives the result away. Try again.");
    EXPECT_EQ(movecount, 0) << "nothing is played";
    boardclick(3);
    EXPECT_EQ(currentnotice(), "Column 4 keeps the result; a best move is 4. Click the board for the next one.");
    ASSERT_TRUE(reviewmarks()) << "the best move is shown";
    EXPECT_EQ(reviewmarks()->best, std::vector<int>{3});
    boardclick(0);  // on to red's mistake
    EXPECT_EQ(movecount, 1);
    EXPECT_EQ(currentnotice(), "Practice, move 2: red to move can draw. Find the move that keeps the draw.");
    boardclick(4);
    EXPECT_EQ(currentnotice(), "Column 5 keeps the result; a best move is 3. Click the board for the next one.");
    boardclick(0);
    EXPECT_FALSE(practising());
    EXPECT_EQ(currentnotice(), "Practice done: back to the reviewed game.");
    EXPECT_EQ(movecount, 2) << "where it started";
    EXPECT_EQ(movelist[0], 2);
    EXPECT_EQ(movelist[1], 0);
    movevalues = 0;

    oncommand(cmdpractise);
    oncommand(cmdpractise);  // ended at once: back to where it was
    EXPECT_FALSE(practising());
    EXPECT_EQ(movecount, 2);
    oncommand(cmdnewgame);
    play("4");
    oncommand(cmdreview);
    waitforreview();
    oncommand(cmdpractise);
    EXPECT_FALSE(practising());
    EXPECT_EQ(currentnotice(), "Nothing to practise: no mistake or blunder of yours in this game.");
}

// Practice holds the board on its task: Back, Forward, Back to the Start, Forward to the End and a
// click on the graph wait, greyed, until it ends; then they step along the record again.
TEST_F(Reviewing, PractiseHoldsTheBoardOnItsTask) {
    play("31");  // yellow's mistake at move 1
    oncommand(cmdreview);
    waitforreview();
    oncommand(cmdpractise);
    ASSERT_TRUE(practising());
    ASSERT_EQ(movecount, 0);
    const std::string task = currentnotice();
    for (const int id : {cmdtakeback, cmdforward, cmdtostart, cmdtoend}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(menuitemenabled(id));
        EXPECT_FALSE(buttonenabledstate(id));
        oncommand(id);
        EXPECT_EQ(movecount, 0);
        EXPECT_TRUE(practising());
        EXPECT_EQ(currentnotice(), task);
    }
    reviewgoto(2);
    EXPECT_EQ(movecount, 0) << "a click on the graph waits too";
    boardclick(3);
    EXPECT_TRUE(practicesolved()) << "the task goes on as before";
    oncommand(cmdpractise);
    EXPECT_FALSE(practising());
    EXPECT_EQ(movecount, 2) << "back where it started";
    for (const int id : {cmdtakeback, cmdforward, cmdtostart, cmdtoend}) {
        EXPECT_TRUE(menuitemenabled(id)) << id;
        EXPECT_TRUE(buttonenabledstate(id)) << id;
    }
    oncommand(cmdtakeback);
    EXPECT_EQ(movecount, 1);
    reviewgoto(0);
    EXPECT_EQ(movecount, 0);
}
