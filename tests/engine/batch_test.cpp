// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse --jobs when its workers or the parent are signalled: no block that a signal cut
// short passes for a result, and a position whose worker died is named.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/prctl.h>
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

// However the parent ends, its workers end with it: killed, hung up, or by SIGPIPE when nobody
// reads its output. The test process adopts the orphans (a subreaper), so it can see them go.
TEST(Batch, WorkersEndWithTheParent) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case {
        int signal;  // sent to the parent, or 0 for a broken pipe
        int status;  // the parent's
    } cases[] = {{SIGKILL, 128 + SIGKILL}, {SIGHUP, 128 + SIGHUP}, {0, 128 + SIGPIPE}};
    for (const Case& k : cases) {
        const ScratchFolder scratch("dropstone-batch");
        // With a broken pipe, the quick block's output kills the parent while the others search.
        Analyser a(scratch.path(), {"--jobs", "3", "--solve"}, input({quick, longsolve[0], longsolve[1]}),
                   k.signal == 0);
        if (k.signal != 0) {
            ASSERT_EQ(a.workers(3).size(), 3u);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(a.pid, k.signal);
        }
        EXPECT_EQ(a.finish(), k.status) << k.signal;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!childrenof(getpid()).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<pid_t> left = childrenof(getpid());
        EXPECT_TRUE(left.empty()) << k.signal << ": " << left.size() << " workers outlived the parent";
        for (const pid_t w : left) kill(w, SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
