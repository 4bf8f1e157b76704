// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "enginefixture.h"
#include "hashtable.h"

namespace {

std::vector<std::string> lines;
int stopatdepth = 0;

void collect(const char* line) {
    lines.emplace_back(line);
    if (stopatdepth && lines.back().rfind("depth " + std::to_string(stopatdepth) + "/", 0) == 0) stopsearch = 1;
}

struct Report {
    int depth, maxply, move, value;
    long long nodes;
    double time, hash;
};

Report parse(const std::string& s) {
    Report r{};
    float speed;
    EXPECT_EQ(std::sscanf(s.c_str(), "depth %d/%d move %d value %d nodes %lld time %lf hash %lf %fkN/s", &r.depth,
                          &r.maxply, &r.move, &r.value, &r.nodes, &r.time, &r.hash, &speed),
              8)
        << s;
    return r;
}

// Drops the time and speed fields, which vary from run to run.
std::string steady(const std::string& s) {
    const auto t = s.find(" time ");
    const auto h = s.find(" hash ");
    const auto k = s.rfind(' ');
    return s.substr(0, t) + s.substr(h, k - h);
}

struct FindMove : testing::Test {
    void SetUp() override {
        freshengine();
        lines.clear();
        stopatdepth = 0;
        reportline = collect;
    }
    void TearDown() override {
        reportline = nullptr;
        stopsearch = 0;
    }
    int search(const char* moves, double seconds, int noise = 0) {
        int board[boardcells];
        int colour;
        playmoves(moves, board, colour);
        status[0] = '\0';
        return findmove(board, colour, seconds, status, &stopsearch, 0, noise, 1, 0);
    }
    char status[statustextsize];
};

std::string readfile(const char* name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(FindMove, DepthsFollowTheEmptyCells) {
    struct Case {
        const char* moves;
        std::vector<int> depths;
    };
    const Case cases[] = {
        {"1567737314134765344723735222644221561655", {1}},     // 2 empty
        {"15677373141347653447237352226442215616556", {1}},    // 1 empty
        {"1372326121235126747647525556531337644", {1, 3, 5}},  // 5 empty
    };
    for (const auto& k : cases) {
        lines.clear();
        search(k.moves, 100.0);
        std::vector<int> depths;
        for (const auto& l : lines) depths.push_back(parse(l).depth);
        EXPECT_EQ(depths, k.depths) << k.moves;
        EXPECT_EQ(std::string(status), lines.back()) << "the status text keeps the last line";
    }
}

TEST_F(FindMove, WinAndBlockAtTheRoot) {
    // The side to move completes four: one iteration, value 1000, maxply 0.
    EXPECT_EQ(search("445566", 100.0), 2);
    ASSERT_EQ(lines.size(), 1u);
    const Report r = parse(lines[0]);
    EXPECT_EQ(r.value, 1000);
    EXPECT_EQ(r.maxply, 0);
    EXPECT_EQ(r.move, 3);

    // Only the opponent has a playable four: the block is the move.
    lines.clear();
    EXPECT_EQ(search("11223", 0.2), 3);
    for (const auto& l : lines) EXPECT_EQ(parse(l).move, 4) << l;
}

TEST_F(FindMove, StopKeepsTheLastFinishedMove) {
    // Once depth 19 is reported, the flag is set from another thread while depth 21 runs (it takes
    // millions of nodes): that iteration reports depth 19's move and ends the search.
    std::thread stopper;
    reportline = [](const char* line) {
        lines.emplace_back(line);
        if (lines.back().rfind("depth 19/", 0) == 0)
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                stopsearch = 1;
            }).detach();
    };
    const int column = search("4453677134", 1000.0);
    while (!stopsearch) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(lines.size(), 2u);
    const Report before = parse(lines[lines.size() - 2]);
    const Report stopped = parse(lines.back());
    EXPECT_EQ(stopped.depth, before.depth + 2);
    EXPECT_EQ(stopped.move, before.move);
    EXPECT_EQ(column, before.move - 1);
    EXPECT_GE(stopped.nodes, before.nodes);
}

TEST_F(FindMove, StoppedBeforeAnyIterationPlaysTheFirstColumnWithRoom) {
    stopsearch = 1;
    int board[boardcells] = {};
    for (int r = 0; r < 6; ++r) board[18 + r] = r % 2 ? -1 : 1;  // column 3 full
    EXPECT_EQ(findmove(board, 1, 10.0, status, &stopsearch, 0, 0, 1, 0), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(parse(lines[0]).nodes, 0);
    EXPECT_EQ(parse(lines[0]).hash, 0.0);
    EXPECT_EQ(parse(lines[0]).move, 3);
}

TEST_F(FindMove, TimeLimitZeroStopsAfterTheFirstTick) {
    search("", 0.0);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(parse(lines.back()).depth, 41);
    EXPECT_GT(parse(lines.back()).nodes, 0);
}

TEST_F(FindMove, CountsGrowWithinACallAndRestartWithTheNext) {
    search("4453", 0.05);
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(parse(lines[i]).nodes, parse(lines[i - 1]).nodes);
        EXPECT_GE(parse(lines[i]).maxply, parse(lines[i - 1]).maxply);
    }
    const long long last = parse(lines.back()).nodes;
    lines.clear();
    search("4453", 0.05);
    EXPECT_LT(parse(lines.front()).nodes, last);
}

// The caller's record of a search holds what its last report line says: the column returned,
// the depth, the value, and whether it is proven or was stopped.
TEST_F(FindMove, TheResultRecordIsTheLastLine) {
    struct Case {
        const char* moves;
        double seconds;
        bool stopped;  // stopsearch set before the search: its one iteration is cut short
        bool proven;   // expected
    } cases[] = {
        {"445566", 0.0, false, true},                                   // a win in one
        {"2252576253462244111563365343671351441", 100.0, false, true},  // solved
        {"", 0.0, false, false},                                        // the empty board, cut by the clock
        {"445566", 100.0, true, false},
        {"4453", 100.0, true, false},
    };
    for (const Case& k : cases) {
        lines.clear();
        stopsearch = k.stopped ? 1 : 0;
        int board[boardcells];
        int colour;
        playmoves(k.moves, board, colour);
        SearchResult found;
        const int column = findmove(board, colour, k.seconds, status, 0, found);
        ASSERT_FALSE(lines.empty()) << k.moves;
        const Report last = parse(lines.back());
        EXPECT_EQ(found.column, column) << k.moves;
        EXPECT_EQ(found.column, last.move - 1) << k.moves;
        EXPECT_EQ(found.depth, last.depth) << k.moves;
        EXPECT_EQ(found.value, last.value) << k.moves;
        EXPECT_EQ(found.stopped, k.stopped) << k.moves;
        EXPECT_EQ(found.proven, k.proven) << k.moves;
    }
    // A full board runs no iteration; its value, a draw, is known.
    stopsearch = 0;
    SearchResult found;
    int board[boardcells];
    int colour;
    playmoves("156773731413476534472373522264422156165561", board, colour);
    lines.clear();
    findmove(board, colour, 0.0, status, 0, found);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(found.depth, 0);
    EXPECT_TRUE(found.proven);
}

TEST(Report, Format) {
    char line[statustextsize];
    formatreport(line, 7, 9, 4, -12, 123456789012LL, 0.0, 0, 0);
    EXPECT_STREQ(line, "depth 7/9 move 4 value -12 nodes 123456789012 time 0.00 hash 0.0 0.0kN/s");
    formatreport(line, 1, 1, 1, 100, 5000, 0.001, 1, 2);
    EXPECT_STREQ(line, "depth 1/1 move 1 value 100 nodes 5000 time 0.00 hash 33.3 5000.0kN/s");
    formatreport(line, 3, 5, 7, 994, 1234567, 2.5, 3, 1);
    EXPECT_STREQ(line, "depth 3/5 move 7 value 994 nodes 1234567 time 2.50 hash 75.0 493.8kN/s");
}

TEST_F(FindMove, SearchLog) {
    // A new log starts empty; each search appends its board, then one line per iteration.
    std::ofstream("dropstone.txt") << "old contents";
    if (searchlog) std::fclose(searchlog);
    opensearchlog();
    ASSERT_NE(searchlog, nullptr);
    EXPECT_EQ(readfile("dropstone.txt"), "");

    search("", 0.0);
    std::string expected = "\n\nyellow to move\n";
    for (int r = 0; r < 6; ++r) expected += " .  .  .  .  .  .  . \n";
    expected += "\n\n";
    for (const auto& l : lines) expected += "\n" + l;
    EXPECT_EQ(readfile("dropstone.txt"), expected);

    const size_t first = lines.size();
    search("445", 0.0);
    expected += "\n\nred to move\n";
    for (int r = 0; r < 4; ++r) expected += " .  .  .  .  .  .  . \n";
    expected += " .  .  .  r  .  .  . \n .  .  .  y  y  .  . \n\n\n";
    for (size_t i = first; i < lines.size(); ++i) expected += "\n" + lines[i];
    EXPECT_EQ(readfile("dropstone.txt"), expected);
}

// The log is opened without following a final symbolic link and only as a regular file; where it
// cannot be, the search runs without one.
TEST_F(FindMove, SearchLogRefusesLinksAndFifos) {
    std::ofstream("target.txt") << "precious";
    ASSERT_EQ(symlink("target.txt", "link.txt"), 0);
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    for (const char* name : {"link.txt", "fifo.txt", "nofolder/log.txt"}) {
        searchlogname = name;
        if (searchlog) std::fclose(searchlog);
        opensearchlog();
        EXPECT_EQ(searchlog, nullptr) << name;
        EXPECT_EQ(search("445566", 0.0), 2) << name;
        EXPECT_FALSE(lines.empty());
    }
    EXPECT_EQ(readfile("target.txt"), "precious");

    // A new log gets the permissions of any new file: 0666 less the umask.
    const mode_t mask = umask(022);
    searchlogname = "new.txt";
    opensearchlog();
    ASSERT_NE(searchlog, nullptr);
    struct stat st;
    ASSERT_EQ(stat("new.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    umask(mask);
    std::fclose(searchlog);
    searchlogname = "dropstone.txt";
    opensearchlog();
}

// The search's signature: exact lines (but time and speed) for a fixed sequence of calls at the
// start of a run. Any change here is a change of the search's behaviour.
TEST_F(FindMove, FixedSequence) {
    search("2252576253462244111563365343671351441", 100.0);
    search("52753311433677442422121", 100.0);
    search("7422341735647741166133573473242566", 100.0, 4);
    std::string got;
    for (const auto& l : lines) got += steady(l) + "\n";
    EXPECT_EQ(got, R"(depth 1/1 move 6 value -100 nodes 4 hash 50.0
depth 3/3 move 6 value -997 nodes 12 hash 50.0
depth 1/2 move 4 value 100 nodes 13 hash 50.0
depth 3/5 move 5 value 996 nodes 110 hash 24.1
depth 1/2 move 6 value 96 nodes 11 hash 50.0
depth 3/5 move 2 value 99 nodes 41 hash 29.4
depth 5/5 move 2 value 101 nodes 74 hash 37.5
depth 7/7 move 2 value 994 nodes 110 hash 44.3
)");
}
