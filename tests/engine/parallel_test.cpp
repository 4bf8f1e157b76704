// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel search: the same proven values as one thread and as the published sets, a best move
// of that value, and a stop that ends every thread. Also run under ThreadSanitizer (label tsan).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../scratchfolder.h"
#include "enginefixture.h"

namespace {

std::vector<std::string> lines;
void collect(const char* line) { lines.emplace_back(line); }

int valueof(const std::string& line) {
    int v = 0;
    std::sscanf(line.c_str(), "depth %*d/%*d move %*d value %d", &v);
    return v;
}

int sign(int v) { return v > proofthreshold ? 1 : v < -proofthreshold ? -1 : 0; }

struct Solved {
    int column;
    int value;
};

Solved solve(const std::string& moves, int threads) {
    int board[boardcells];
    int colour;
    playmoves(moves, board, colour);
    searchthreads = threads;
    lines.clear();
    char status[statustextsize];
    const int column = findmove(board, colour, searchforever, status, &stopsearch, 0, 0, 1, 0);
    searchthreads = 1;
    return {column, lines.empty() ? 0 : valueof(lines.back())};
}

int threadcount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

struct Parallel : testing::Test {
    void SetUp() override {
        freshengine();
        reportline = collect;
    }
    void TearDown() override {
        reportline = nullptr;
        stopsearch = 0;
        searchthreads = 1;
    }
};

}  // namespace

// Positions of the easy sets: four threads prove the published result, as one thread does, and
// the move they return keeps it (the position after it has the opposite value for the other side).
// The opening positions are deep enough for threads to leave nodes that another has finished.
TEST_F(Parallel, ValuesAgreeWithOneThreadAndTheSets) {
    struct Set {
        const char* name;
        int count;
    };
    const Set sets[] = {{"Test_L3_R1", 4}, {"Test_L2_R1", 4}, {"Test_L2_R2", 2}, {"Test_L1_R1", 2}, {"Test_L1_R2", 2}};
    for (const Set& set : sets) {
        std::ifstream in(std::string(TESTDATA) + "/" + set.name);
        std::string moves;
        int score;
        for (int i = 0; i < set.count && in >> moves >> score; ++i) {
            const int published = score > 0 ? 1 : score < 0 ? -1 : 0;
            const Solved one = solve(moves, 1);
            const Solved four = solve(moves, 4);
            EXPECT_EQ(sign(one.value), published) << moves;
            EXPECT_EQ(sign(four.value), published) << moves;
            ASSERT_GE(four.column, 0) << moves;
            ASSERT_LE(four.column, 6) << moves;
            const std::string after = moves + movestext(&four.column, 1);
            int board[boardcells], colour, line[4];
            ASSERT_EQ(playmoves(after, board, colour), -1) << moves << ": a full column";
            const bool won = findfour(board, line, -colour);  // the move completes four: nothing to solve
            if (!won && after.size() < boardcells) {
                EXPECT_EQ(-sign(solve(after, 1).value), published) << moves << " then column " << four.column + 1;
            }
        }
    }
}

// As many threads as the machine has, and at least 16: a helper that finishes the root before the
// main thread does must not cut the main thread's root, which then has no move to report.
TEST_F(Parallel, ManyThreadsAlwaysReportAMoveOfTheProvenValue) {
    const int threads = std::min(maxsearchthreads, std::max(16, static_cast<int>(std::thread::hardware_concurrency())));
    std::ifstream in(std::string(TESTDATA) + "/Test_L3_R1");
    std::string moves;
    int score;
    for (int i = 0; i < 20 && in >> moves >> score; ++i) {
        const int published = score > 0 ? 1 : score < 0 ? -1 : 0;
        for (int run = 0; run < 3; ++run) {
            const Solved s = solve(moves, threads);
            EXPECT_EQ(sign(s.value), published) << moves;
            ASSERT_GE(s.column, 0) << moves << " at " << threads << " threads, run " << run;
            ASSERT_LE(s.column, 6) << moves;
        }
    }
}

// A stop from another thread ends the search on every thread: findmove returns the move of the
// last finished iteration, and no helper thread is left.
TEST_F(Parallel, StopEndsEveryThread) {
    const int before = threadcount();
    reportline = [](const char* line) {
        lines.emplace_back(line);
        if (lines.back().rfind("depth 15/", 0) == 0)
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                stopsearch = 1;
            }).detach();
    };
    const Solved s = solve("", 4);
    while (!stopsearch) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(lines.size(), 2u);
    int finished = 0, stopped = 0;
    std::sscanf(lines[lines.size() - 2].c_str(), "depth %*d/%*d move %d", &finished);
    std::sscanf(lines.back().c_str(), "depth %*d/%*d move %d", &stopped);
    EXPECT_EQ(stopped, finished);
    EXPECT_EQ(s.column, finished - 1);
    EXPECT_LE(threadcount(), before + 1) << "helpers still running";  // the stopper may not have ended yet
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ScratchFolder folder("dropstone-parallel");
    if (!folder.enter()) return 1;
    return RUN_ALL_TESTS();
}
