// SPDX-License-Identifier: GPL-3.0-or-later
// Solving public benchmark positions: the final report line must prove the published result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../scratchfolder.h"
#include "analyse.h"
#include "findmove.h"
#include "search.h"

namespace {

std::string lastline;
void keep(const char* line) { lastline = line; }

struct Entry {
    std::string moves;
    int score;
};

std::vector<Entry> readset(const char* name) {
    std::vector<Entry> set;
    std::ifstream in(std::string(TESTDATA) + "/" + name);
    std::string moves;
    int score;
    while (in >> moves >> score) set.push_back({moves, score});
    return set;
}

// Solves the first count positions of the set in one process, as consecutive engine moves.
void solveall(const char* name, size_t count) {
    const auto set = readset(name);
    ASSERT_FALSE(set.empty()) << "no positions in " << TESTDATA << "/" << name;
    reportline = keep;
    size_t done = 0;
    int disagreements = 0;
    for (const auto& e : set) {
        if (done++ == count) break;
        int board[boardcells];
        int colour;
        ASSERT_EQ(parseposition(e.moves, board, colour), "") << e.moves;
        char status[statustextsize];
        findmove(board, colour, searchforever, status, &stopsearch, 0, 0, 1, 0);
        int value = 0;
        ASSERT_EQ(std::sscanf(lastline.c_str(), "depth %*d/%*d move %*d value %d", &value), 1) << lastline;
        const int proven = value > proofthreshold ? 1 : value < -proofthreshold ? -1 : 0;
        const int expected = e.score > 0 ? 1 : e.score < 0 ? -1 : 0;
        if (proven != expected) {
            ++disagreements;
            ADD_FAILURE() << e.moves << " published " << e.score << ", last line " << lastline;
        }
    }
    reportline = nullptr;
    EXPECT_EQ(disagreements, 0);
}

}  // namespace

// The easy sets take about a second together; the medium ones about a minute.
TEST(Solve, Endgame) { solveall("Test_L3_R1", 1000); }
TEST(Solve, Middlegame) { solveall("Test_L2_R1", 1000); }
TEST(Solve, Opening) { solveall("Test_L1_R1", 1000); }
TEST(Solve, MiddlegameMedium) { solveall("Test_L2_R2", 1000); }
TEST(Solve, OpeningMedium) { solveall("Test_L1_R2", 100); }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ScratchFolder folder("dropstone-solve");
    if (!folder.enter()) return 1;
    return RUN_ALL_TESTS();
}
