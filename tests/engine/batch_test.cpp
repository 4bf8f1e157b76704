// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse --jobs when its workers or the parent are signalled: no block that a signal cut
// short passes for a result, and a position whose worker died is named.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "../scratchfolder.h"
#include "analyserun.h"

namespace {

// Positions whose solve takes many seconds, and one that is won at once.
const char* const longsolve[] = {"13712", "4453"};
const std::string quick = "445566";

std::string input(const std::vector<std::string>& positions) {
    std::string text;
    for (const std::string& p : positions) text += p + "\n";
    return text;
}

}  // namespace

// A signal to the workers, or to the parent (which passes it on), stops the searches: each block
// ends with its best move so far, its position is named, and the status is 130.
TEST(Batch, StoppedSearchesAreNamedAndNotAResult) {
    for (const bool toparent : {false, true}) {
        const ScratchFolder scratch("dropstone-batch");
        Analyser a(scratch.path(), {"--jobs", "2", "--solve"}, input({longsolve[0], longsolve[1]}));
        const std::vector<pid_t> workers = a.workers(2);
        ASSERT_EQ(workers.size(), 2u);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // both are searching
        if (toparent) kill(a.pid, SIGINT);
        else
            for (const pid_t w : workers) kill(w, SIGTERM);
        EXPECT_EQ(a.finish(), 130) << toparent;
        for (const char* p : longsolve) {
            EXPECT_NE(a.err().find(std::string("dropstone-analyse: position ") + p + ": the search was interrupted\n"),
                      std::string::npos)
                << toparent << "\n" << a.err();
        }
        EXPECT_EQ(count(a.out(), "bestmove "), 2u) << a.out();
    }
}

// A worker killed outright leaves no block; its position is named, and so is the first position
// that no worker was left for. The status is 1.
TEST(Batch, AWorkerThatDiesNamesItsPosition) {
    const ScratchFolder scratch("dropstone-batch");
    Analyser a(scratch.path(), {"--jobs", "2", "--solve"}, input({longsolve[0], longsolve[1], quick}));
    const std::vector<pid_t> workers = a.workers(2);
    ASSERT_EQ(workers.size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const pid_t w : workers) kill(w, SIGKILL);
    EXPECT_EQ(a.finish(), 1);
    for (const char* p : longsolve) {
        EXPECT_NE(a.err().find(std::string("dropstone-analyse: position ") + p + ": its worker ended unexpectedly\n"),
                  std::string::npos)
            << a.err();
    }
    EXPECT_NE(a.err().find("no worker is left: the positions from " + quick + " on were not analysed"),
              std::string::npos)
        << a.err();
    EXPECT_EQ(a.out().find("bestmove"), std::string::npos) << a.out();
}
