// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse --prove as a user runs it: the result block, the values of the moves, bad input,
// options, a stop, and the batch.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "../engine/analyserun.h"
#include "../scratchfolder.h"

namespace {

// The block without its nodes and time, which vary.
std::string withoutcounts(const std::string& out) {
    return std::regex_replace(out, std::regex("nodes [0-9]+ time [0-9.]+\n"), "nodes\n");
}

TEST(Prove, WinDrawAndLossFromTheMoversView) {
    const Result r = analyse("--prove 445566 54431 4727464");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(withoutcounts(r.out),
              "position 445566\nresult win on move 7\nscore 18\nbestmove 3\nnodes\n"
              "position 54431\nresult draw\nscore 0\nbestmove 4\nnodes\n"
              "position 4727464\nresult loss on move 11\nscore -16\nbestmove 4\nnodes\n");
}

TEST(Prove, MoveValuesAgreeWithProvingEachMove) {
    const std::string position = "711511113";
    const Result r = analyse("--prove --moves " + position);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string line = lineswith(r.out, "moves ");
    ASSERT_FALSE(line.empty()) << r.out;
    std::istringstream values(line.substr(6));
    for (int c = 1; c <= 7; ++c) {
        std::string v;
        ASSERT_TRUE(values >> v) << line;
        if (c == 1) {
            EXPECT_EQ(v, "-");  // the full column
            continue;
        }
        const Result child = analyse("--prove " + position + std::to_string(c));
        const std::string score = lineswith(child.out, "score ");
        ASSERT_FALSE(score.empty()) << child.out;
        EXPECT_EQ(std::stoi(v), -std::stoi(score.substr(6))) << "column " << c;
    }
}

TEST(Prove, BadPositionsAreSkippedAndOptionsChecked) {
    const Result r = analyse("--prove 4455667 18 445566");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("position 4455667: yellow already has four in a line"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("position 18: bad character '8'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("position 445566\nresult win on move 7\n"), std::string::npos) << r.out;

    for (const char* args : {"--prove --time 1 4", "--prove --solve 4", "--prove --randomness 4 4", "--prove --hash 0 4",
                             "--prove --hash x 4", "--hash 64 4", "--prove --bench --hash 64"}) {
        const Result u = analyse(args);
        EXPECT_EQ(u.status, 2) << args << "\n" << u.out;
        EXPECT_NE(u.out.find("Try 'dropstone-analyse --help'"), std::string::npos) << args << "\n" << u.out;
    }
}

TEST(Prove, ASignalStopsAProofWithWhatItProved) {
    const ScratchFolder scratch("dropstone-prove");
    // The empty board (first player wins with the 41st disc: score 1) takes far longer than this.
    Analyser a(scratch.path(), {"--prove", "--hash", "16", "-"}, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(a.pid, SIGINT);
    EXPECT_EQ(a.finish(), 130);
    const std::string out = a.out();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("stopped score (-?[0-9]+) to (-?[0-9]+)\n"))) << out;
    EXPECT_LE(std::stoi(m[1]), 1);
    EXPECT_GE(std::stoi(m[2]), 1);
    EXPECT_EQ(out.find("result"), std::string::npos) << out;
}

TEST(Prove, TheBatchPrintsWhatOneProcessPrints) {
    const std::string input = "445566\n711511113\n54431\n4727464\n6614446666373154\n";
    const Result one = analyse("--prove --moves", input);
    const Result batch = analyse("--prove --moves --jobs 3", input);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(withoutcounts(batch.out), withoutcounts(one.out));
}

TEST(Prove, TheBenchEndsWithItsSignature) {
    const Result r = analyse("--prove --bench --threads 2");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nbench nodes [0-9]+ time [0-9.]+ knps [0-9]+ hash 64 MiB threads 2\n$")))
        << r.out;
}

}  // namespace
