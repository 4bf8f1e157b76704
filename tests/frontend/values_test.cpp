// SPDX-License-Identifier: GPL-3.0-or-later
// Show Move Values: the exact value of every move on the board, worked out on a thread of its
// own, with and without the opening book; what a change of the board does to the work; Hint's
// choice from the values; the tooltips and the board's description.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "analyst.h"
#include "falls.h"
#include "fixture.h"
#include "status.h"
#include "solver/book.h"
#include "solver/solver.h"
#include "values.h"

namespace {

namespace solver = dropstone::solver;

const std::string pending = "\u2026";

// Plays a move list ("4453") from the board as it is, two players at the mouse.
void play(const std::string& list) {
    for (char ch : list) {
        const int r = dropdisc(ch - '1', humancolor);
        ASSERT_NE(r, -1) << list;
        recordmove(ch - '1');
        humancolor = -humancolor;
        computercolor = -computercolor;
    }
    redraw(false);
}

// The label drawn in each column's top free cell ("" for none).
std::vector<std::string> labels() {
    std::vector<std::string> shown(boardcolumns);
    const std::vector<scripted::Text> texts = scripted::texts(memdc);
    for (int c = 0; c < boardcolumns; c++) {
        if (heights[c] >= boardrows) continue;
        const Rect box = valuetextbox(cellrect(c, heights[c]));
        for (const scripted::Text& t : texts)
            if (t.box.left == box.left && t.box.top == box.top && t.box.right == box.right && t.box.bottom == box.bottom)
                shown[c] = t.text;
    }
    return shown;
}

// The colour of the label in column c.
Colour labelcolour(int c) {
    const Rect box = valuetextbox(cellrect(c, heights[c]));
    return bitmappixel(memdc, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The plate's colour behind the label in column c, beside the letters.
Colour platecolour(int c) {
    const Rect plate = valueplatebox(cellrect(c, heights[c]));
    return bitmappixel(memdc, (plate.left + plate.right) / 2, plate.top + 3);
}

bool same(Colour a, Colour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool proven(const std::vector<std::string>& shown) {
    for (const std::string& s : shown)
        if (s == pending) return false;
    return true;
}

// Takes the analysis's messages until every label is proven (a generous minute at most).
std::vector<std::string> provenlabels() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!proven(labels()) && std::chrono::steady_clock::now() < end) scripted::waitpump(1);
    return labels();
}

// The labels of a position worked out apart from the game: the solver's values of every move.
std::vector<std::string> solvedlabels(const std::string& list) {
    const auto p = solver::Position::frommoves(list);
    solver::Solver s({std::size_t{16} << 20, 1});
    const solver::Solver::MoveValues values = s.movevalues(*p);
    std::vector<std::string> shown(boardcolumns);
    for (int c = 0; c < boardcolumns; c++) {
        if (!values.score[c]) continue;
        const int v = *values.score[c];
        shown[c] = valuelabel({v > 0 ? ValueKind::win : v < 0 ? ValueKind::loss : ValueKind::draw,
                               discstofour(v, p->plies())});
    }
    return shown;
}

// Waits until the analysis has posted something for the board, without taking it.
void waitforposting() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scripted::queueempty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Positions of the benchmark sets and the labels their moves get, columns 1 to 7; the best
// columns (0 to 6) are marked.
struct Fixed {
    const char* moves;
    std::vector<std::string> labels;
    std::vector<int> best;
};
// Beyond the book's depth: the solver searches each move to the end.
const Fixed deep[] = {
    // Red must stop yellow's four in column 6 and wins there with its 6th disc; column 5 is full.
    {"5554224333234511764415115", {"L1", "L1", "L1", "L1", "", "W6", "L1"}, {5}},
    {"52753311433677442422121", {"W9", "W8", "W4", "W4", "W3", "W4", "W9"}, {4}},
    // Three columns full; the others all lose on the last disc: all four are best.
    {"1233722555341451114725221333", {"", "", "", "L7", "L7", "L7", "L7"}, {3, 4, 5, 6}},
    {"23163416124767223154467471272416755633", {"", "", "D", "", "L1", "", ""}, {2}},
};
// Early positions, whose searches the book of 13 discs ends at once.
const Fixed early[] = {
    {"7265453", {"D", "W14", "W14", "W13", "W14", "W16", "D"}, {3}},
    {"13712", {"W19", "W19", "W17", "D", "L17", "W18", "D"}, {2}},
};

class Values : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        oncommand(cmdtwoplayers);  // no engine move follows a disc
    }
    void TearDown() override {
        twoplayers = 0;
        movevalues = 0;
        FrontEnd::TearDown();
    }
    // The game's own book, in the working folder where the game looks first.
    void usebook() { std::filesystem::copy_file(BOOKFILE, folder / bookname); }
    void check(const Fixed& f) {
        oncommand(cmdnewgame);
        play(f.moves);
        EXPECT_EQ(provenlabels(), f.labels) << f.moves;
        for (int c = 0; c < boardcolumns; c++) {
            if (f.labels[c].empty()) continue;
            const bool best = std::find(f.best.begin(), f.best.end(), c) != f.best.end();
            const char kind = f.labels[c][0];
            const Colour colour = kind == 'W' ? valuewin : kind == 'L' ? valueloss : valuedraw;
            EXPECT_TRUE(same(labelcolour(c), best ? valueink : colour)) << f.moves << " column " << c + 1;
            EXPECT_TRUE(same(platecolour(c), best ? colour : valueplate)) << f.moves << " column " << c + 1;
        }
    }
};

// An address space of what the process holds now and room bytes more, for a test that something
// cannot be had; old is the limit to go back to.
rlimit roomonly(rlim_t room, const rlimit& old) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    EXPECT_GT(pages, 0);
    return {static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room, old.rlim_max};
}

}  // namespace

// With Animation on where discs fall, the values and whose turn it is belong to the board as drawn:
// while a disc falls, and while the engine's reply waits behind it, no label floats over the holes
// and the turn stays as it was; the frame that lands the last disc shows both.
TEST_F(Values, TheValuesWaitForTheFallingDiscs) {
    usebook();
    scripted::animating = true;
    oncommand(cmdmovevalues);
    provenlabels();
    const std::vector<std::string> none(boardcolumns);
    struct Case {
        bool engine;
        std::string before, after;  // the turn's part before the drop and once every disc landed
    } cases[] = {
        {false, "Yellow to move", "Red to move"},
        {true, "Yellow to move — you", "Yellow to move — you"},  // the same words, once both discs landed
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.engine ? "engine" : "two players");
        oncommand(cmdnewgame);
        if (k.engine) {
            oncommand(cmdtwoplayers);
            oncommand(cmdbeginner);
        }
        scripted::pump();
        provenlabels();
        ASSERT_EQ(scripted::statusbartext(1), k.before);
        oncommand(cmdcolumn1 + 3);
        ASSERT_TRUE(falling());
        EXPECT_EQ(scripted::timers.count(falltimerid), 1u);
        EXPECT_EQ(labels(), none) << "no label while the disc falls";
        EXPECT_EQ(scripted::statusbartext(1), k.before);
        EXPECT_EQ(boardtooltip(3 * 49 + 20, 100), "");
        // What arrives meanwhile (values, the engine's reply) waits for the picture as well.
        const int moves = k.engine ? 2 : 1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (movecount < moves && std::chrono::steady_clock::now() < end) scripted::waitpump(1);
        ASSERT_EQ(movecount, moves);
        for (int i = 0; i < 3 && falling(); i++) {
            scripted::pump();
            if (!falling()) break;  // a fall's end is drawn by the timer's frame only
            EXPECT_EQ(labels(), none);
            if (k.before != k.after) {
                EXPECT_EQ(scripted::statusbartext(1), k.before);
            }
        }
        // The last disc lands: its frame draws the values and the turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ontimer(falltimerid);
        EXPECT_FALSE(falling());
        EXPECT_EQ(scripted::timers.count(falltimerid), 0u);
        EXPECT_NE(labels(), none);
        EXPECT_EQ(scripted::statusbartext(1), k.after);
        if (k.engine) oncommand(cmdtwoplayers);
    }
}

// Off by default; on, every column that is not full shows "…" until its value is proven, and
// then the value, coloured for a win, a draw or a loss, the best move on a plate of its colour.
TEST_F(Values, EachColumnShowsItsValueOnceProven) {
    play(deep[0].moves);
    EXPECT_EQ(labels(), std::vector<std::string>(boardcolumns)) << "off by default";
    oncommand(cmdmovevalues);
    EXPECT_TRUE(menuitemchecked(cmdmovevalues));
    EXPECT_EQ(labels(), (std::vector<std::string>{pending, pending, pending, pending, "", pending, pending}));
    EXPECT_TRUE(same(labelcolour(0), valuepending));
    for (const Fixed& f : deep) check(f);
    oncommand(cmdmovevalues);
    EXPECT_EQ(labels(), std::vector<std::string>(boardcolumns)) << "off again";
    EXPECT_FALSE(menuitemchecked(cmdmovevalues));
}

TEST_F(Values, TheBookGivesTheSameValuesAtOnce) {
    usebook();
    oncommand(cmdmovevalues);
    for (const Fixed& f : early) check(f);
    check(deep[1]);
    // At the book's depth the best column's value is the book's, the others searched.
    const std::string atdepth = "1234567123456";
    oncommand(cmdnewgame);
    play(atdepth);
    EXPECT_EQ(provenlabels(), solvedlabels(atdepth));
}

// A book is used where it answers: one that calls every position of 2 discs a draw makes every
// move of the empty board a draw, which no search could prove in the time.
TEST_F(Values, ThePositionsAtTheBooksDepthAreAnsweredFromIt) {
    std::vector<solver::Book::Entry> entries;
    for (const solver::Position& p : solver::Book::positionsat(2)) entries.push_back({p.key(), 0, 3});
    ASSERT_EQ(solver::Book::write((folder / bookname).string(), 2, entries), "");
    oncommand(cmdmovevalues);
    EXPECT_EQ(provenlabels(), std::vector<std::string>(boardcolumns, "D"));
}

// A book that cannot be read is said once, and the values come without it.
TEST_F(Values, ABrokenBookIsSaidAndPassedOver) {
    writefile((folder / bookname).string(), "DSTNBOOK but no more");
    oncommand(cmdmovevalues);
    play(deep[1].moves);
    EXPECT_EQ(provenlabels(), deep[1].labels);
    EXPECT_EQ(currentnotice().rfind("Opening book not used: " + (folder / bookname).string() + ": ", 0), 0u)
        << currentnotice();
}

// Nothing is shown when the game is over, and a full column never has a label.
TEST_F(Values, AFinishedGameShowsNoValues) {
    oncommand(cmdmovevalues);
    scripted::onbox = [](const scripted::Box&) { EXPECT_EQ(labels(), std::vector<std::string>(boardcolumns)); };
    for (int c : {0, 1, 0, 1, 0, 1}) onleftbutton(c * 49 + 24, 100);
    EXPECT_EQ(labels()[0], pending);
    onleftbutton(24, 100);  // yellow's four in column 1
    EXPECT_EQ(scripted::boxes().size(), 1u);
}

// Any change of the board stops the work on the old one: no value of it is ever shown on the new
// board, whose values follow.
TEST_F(Values, EveryChangeOfTheBoardStartsAfresh) {
    const std::string start = deep[1].moves;
    // A book that calls every position of 2 discs a draw, so the empty board's values come quickly.
    std::vector<solver::Book::Entry> entries;
    for (const solver::Position& p : solver::Book::positionsat(2)) entries.push_back({p.key(), 0, 3});
    ASSERT_EQ(solver::Book::write((folder / bookname).string(), 2, entries), "");
    writefile("game.c4", savedgametext());  // the empty board's record
    oncommand(cmdmovevalues);
    const std::vector<std::string> empty(boardcolumns, "D");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string after;  // the moves of the board after it
    } cases[] = {
        {"New Game", [] { oncommand(cmdnewgame); }, ""},
        {"Back", [] { oncommand(cmdtakeback); }, start.substr(0, start.size() - 1)},
        {"Load",
         [] {
             scripted::answerdialog("game.c4");
             oncommand(cmdload);
         },
         ""},
        {"a move", [] { onleftbutton(24, 100); }, start + "1"},
        {"Forward", [] { oncommand(cmdforward); }, start},  // from the board before start's last move
    };
    for (const Case& k : cases) {
        oncommand(cmdnewgame);
        play(start);
        if (std::string(k.what) == "Forward") oncommand(cmdtakeback);
        waitforposting();  // a value of the old board is on its way
        k.change();
        std::string moves;
        ASSERT_TRUE(boardmoves(moves)) << k.what;
        ASSERT_EQ(moves, k.after) << k.what;
        for (const std::string& s : labels()) EXPECT_TRUE(s.empty() || s == pending) << k.what << ": " << s;
        const std::vector<std::string> expected = k.after.empty() ? empty : solvedlabels(k.after);
        EXPECT_EQ(provenlabels(), expected) << k.what;
    }
}

// Hint, with every value proven: a best column at once, no search. The centre's is taken among
// equals. With values still unproven, the engine searches as ever.
TEST_F(Values, HintRingsABestColumnAtOnce) {
    oncommand(cmdmovevalues);
    struct Case {
        const Fixed& f;
        int hint;
    } cases[] = {{deep[0], 5}, {deep[1], 4}, {deep[2], 3}, {deep[3], 2}};
    for (const Case& k : cases) {
        oncommand(cmdnewgame);
        play(k.f.moves);
        provenlabels();
        oncommand(cmdhint);
        EXPECT_FALSE(threadrunning()) << k.f.moves;
        EXPECT_EQ(currentturn(), Turn::person);
        const Rect cell = cellrect(k.hint, heights[k.hint]);
        // The ring runs round the plate.
        EXPECT_TRUE(same(bitmappixel(memdc, (cell.left + cell.right) / 2, cell.top + 6), hintgreen)) << k.f.moves;
    }
    oncommand(cmdnewgame);
    play(deep[1].moves);
    oncommand(cmdhint);  // before the values are in
    EXPECT_EQ(currentturn(), Turn::hint);
    ASSERT_GT(scripted::waitpump(20), 0);
}

// Over a column the tooltip says its value in words; the board's description says them all.
TEST_F(Values, TooltipsAndTheDescriptionSayTheValues) {
    play(deep[0].moves);
    auto tip = [](int column, int row = 3) {
        const Rect cell = cellrect(column, row);
        return boardtooltip((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    };
    EXPECT_EQ(tip(5), "") << "values not shown";
    oncommand(cmdmovevalues);
    EXPECT_EQ(tip(0), "Red to move: the value of playing here is not proven yet");
    provenlabels();
    EXPECT_EQ(tip(5), "Red wins by playing here, with at most 6 red discs, this one included");
    EXPECT_EQ(tip(0, 0), "Red loses by playing here: yellow wins with its next disc") << "the bottom row too";
    EXPECT_EQ(tip(4), "") << "a full column";
    const Rect top = cellrect(0, boardrows - 1);
    EXPECT_EQ(boardtooltip(24, top.top - 1), "") << "above the board";
    const std::string description = scripted::boarddescription();
    EXPECT_NE(description.find("Red to move. Column 1: Red loses by playing here: yellow wins with its next disc. "
                               "Column 2: "),
              std::string::npos)
        << description;
    EXPECT_NE(description.find(" Column 6: Red wins by playing here, with at most 6 red discs, this one included. Column 7: "),
              std::string::npos)
        << description;
    EXPECT_EQ(description.find("Column 5: Red"), std::string::npos) << "a full column has no value";

    oncommand(cmdnewgame);
    play(deep[3].moves);
    provenlabels();
    EXPECT_EQ(tip(2), "Yellow draws by playing here: neither side can force a win");
    EXPECT_EQ(tip(4), "Yellow loses by playing here: red wins with its next disc");
    oncommand(cmdnewgame);
    play(deep[1].moves);
    provenlabels();
    EXPECT_EQ(tip(4), "Red wins by playing here, with at most 3 red discs, this one included");
}

// A session of random steps (moves, Back, Forward, New Game, Hint, the values on and off): no label
// ever shows anything but the value of its move on the board now, as a fresh proof with the book
// has it, and once the values are in, all of them are there.
TEST_F(Values, ARandomSessionShowsOnlyTrueValues) {
    usebook();
    auto book = std::make_shared<solver::Book>();
    ASSERT_EQ(book->load(BOOKFILE), "");
    solver::Solver fresh({std::size_t{16} << 20, 1});
    fresh.usebook(book);
    std::map<std::string, std::vector<std::string>> truth;
    const auto truelabels = [&](const std::string& moves) -> const std::vector<std::string>& {
        auto it = truth.find(moves);
        if (it != truth.end()) return it->second;
        const auto p = solver::Position::frommoves(moves);
        std::vector<std::string> shown(boardcolumns);
        if (!p->lastmovewon() && !p->full()) {
            const solver::Solver::MoveValues values = fresh.movevalues(*p);
            for (int c = 0; c < boardcolumns; c++) {
                if (!values.score[c]) continue;
                const int v = *values.score[c];
                shown[c] = valuelabel({v > 0 ? ValueKind::win : v < 0 ? ValueKind::loss : ValueKind::draw,
                                       discstofour(v, p->plies())});
            }
        }
        return truth.emplace(moves, shown).first->second;
    };
    std::mt19937 random(31);
    oncommand(cmdmovevalues);
    int checkedall = 0;
    for (int step = 0; step < 300; step++) {
        std::string moves;
        ASSERT_TRUE(boardmoves(moves));
        const auto p = solver::Position::frommoves(moves);
        const bool over = p->lastmovewon() || p->full();
        const int action = static_cast<int>(random() % 20);
        std::string what;
        if (action < 11 && !over) {
            // Moves mostly, so that the game goes beyond the book's depth, where the solver searches.
            int c;
            do c = static_cast<int>(random() % boardcolumns);
            while (!p->canplay(c));
            onleftbutton(c * 49 + 24, 100);
            what = "a disc in column " + std::to_string(c + 1);
        } else if (action < 14) {
            oncommand(cmdtakeback);
            what = "Back";
        } else if (action < 16) {
            oncommand(cmdforward);
            what = "Forward";
        } else if (action < 17 || over) {
            oncommand(cmdnewgame);
            what = "New Game";
        } else if (action < 18) {
            oncommand(cmdmovevalues);
            what = "values on or off";
        } else if (movevalues && proven(labels())) {
            oncommand(cmdhint);
            EXPECT_EQ(currentturn(), Turn::person) << "Hint with the values in";
            what = "Hint";
        }
        scripted::pump();
        ASSERT_TRUE(boardmoves(moves));
        const std::vector<std::string>& expected = truelabels(moves);
        std::vector<std::string> shown = labels();
        if (!movevalues) {
            EXPECT_EQ(shown, std::vector<std::string>(boardcolumns)) << what << " at " << moves;
            continue;
        }
        // Every few steps, and on every step in the second half: wait for all of them.
        if (step % 3 == 0 || step >= 150) {
            shown = provenlabels();
            EXPECT_EQ(shown, expected) << what << " at " << moves;
            checkedall++;
        }
        for (int c = 0; c < boardcolumns; c++)
            if (shown[c] != pending) {
                EXPECT_EQ(shown[c], expected[c]) << what << " at " << moves << " column " << c + 1;
            }
    }
    EXPECT_GT(checkedall, 80);
}

// A solver whose table cannot be had (here: an address space too small for it) switches the values
// off with a message, and the game goes on.
TEST_F(Values, WithoutTheSolversTableTheValuesGoOffAndTheGameGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator does not keep to a tight address space";
#endif
    analyst::shutdown();  // no solver of an earlier test is left
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // Room for the service's thread and a little more, not for a table of 64 MiB.
    const rlimit tight = roomonly(rlim_t{40} << 20, old);
    play(deep[1].moves);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    oncommand(cmdmovevalues);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (movevalues && std::chrono::steady_clock::now() < end) scripted::waitpump(1);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_EQ(movevalues, 0);
    EXPECT_FALSE(menuitemchecked(cmdmovevalues));
    EXPECT_EQ(currentnotice().rfind("Move values switched off: cannot allocate the solver's table of 64 MiB: ", 0), 0u)
        << currentnotice();
    EXPECT_EQ(labels(), std::vector<std::string>(boardcolumns));
    // The game goes on; asked again, with the memory there, the values come.
    onleftbutton(24, 100);
    std::string moves;
    ASSERT_TRUE(boardmoves(moves));
    EXPECT_EQ(moves, std::string(deep[1].moves) + "1");
    oncommand(cmdmovevalues);
    EXPECT_EQ(provenlabels(), solvedlabels(moves));
}

// The service's thread that cannot be started (here: no room in the address space for its stack)
// switches the values off with a message, and the game goes on.
TEST_F(Values, WithoutTheServicesThreadTheValuesGoOffAndTheGameGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator does not keep to a tight address space";
#endif
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (!tunables || std::string(tunables).find("glibc.pthread.stack_cache_size=0") == std::string::npos)
        GTEST_SKIP() << "a cached thread stack starts a thread without room: GLIBC_TUNABLES=glibc.pthread.stack_cache_size=0";
    analyst::shutdown();  // no thread of an earlier test is left
    play(deep[1].moves);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // Less room than a thread's stack of 8 MiB.
    const rlimit tight = roomonly(rlim_t{1} << 20, old);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    oncommand(cmdmovevalues);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (movevalues && std::chrono::steady_clock::now() < end) scripted::waitpump(1);
    EXPECT_EQ(movevalues, 0);
    EXPECT_FALSE(menuitemchecked(cmdmovevalues));
    EXPECT_EQ(currentnotice().rfind("Move values switched off: cannot start the thread that works them out: ", 0), 0u)
        << currentnotice();
    EXPECT_EQ(labels(), std::vector<std::string>(boardcolumns));
    // Asked again, with the memory there, the values come.
    oncommand(cmdmovevalues);
    EXPECT_EQ(provenlabels(), solvedlabels(deep[1].moves));
}

// The option is remembered beside the settings, only where it is on.
TEST_F(Values, TheOptionIsRemembered) {
    oncommand(cmdmovevalues);
    writesettings();
    EXPECT_EQ(readfile(optionspath()), "useallcores=0\nmovevalues=1\n");
    oncommand(cmdmovevalues);
    writesettings();
    EXPECT_EQ(readfile(optionspath()), "useallcores=0\n");
    writefile(optionspath(), "useallcores=0\nmovevalues=1\n");
    readsettings();
    scripted::pump();
    EXPECT_EQ(movevalues, 1);
    EXPECT_TRUE(menuitemchecked(cmdmovevalues));
}

// The label of each value, and the discs up to the four that a score means.
TEST(ValueLabels, ScoresBecomeDiscsAndLabels) {
    struct Case {
        int score, plies, discs;
        const char* label;
    } cases[] = {
        {solver::winscore(7), 6, 1, "W1"},    // this disc completes four
        {-solver::winscore(8), 6, 1, "L1"},   // the opponent's next one does
        {8, 23, 3, "W3"},                     // the four on disc 28: the mover's 24th, 26th, 28th
        {-1, 28, 7, "L7"},                    // on the last disc, the 42nd
        {1, 0, 21, "W21"},                    // the empty board: the first player's 21st disc
        {0, 10, 0, "D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(discstofour(c.score, c.plies), c.discs) << c.score << " " << c.plies;
        const ValueKind kind = c.score > 0 ? ValueKind::win : c.score < 0 ? ValueKind::loss : ValueKind::draw;
        EXPECT_EQ(valuelabel({kind, c.discs}), c.label);
    }
    EXPECT_EQ(valuelabel({ValueKind::pending}), pending);
    EXPECT_EQ(valuelabel({}), "");
    // The best: the highest score, the centre's among equals; none without a score.
    using Scores = std::array<std::optional<int>, boardcolumns>;
    EXPECT_EQ(bestcolumn(Scores{-3, 2, 2, {}, 2, -1, 5}), 6);
    EXPECT_EQ(bestcolumn(Scores{0, 2, 2, {}, 2, -1, 1}), 2);
    EXPECT_EQ(bestcolumn(Scores{-4, -4, {}, {}, {}, -4, -3}), 6);
    EXPECT_EQ(bestcolumn(Scores{}), -1);
}
