// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse as a user runs it: output, bad input and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../scratchfolder.h"
#include "analyserun.h"

TEST(Analyse, PositionsFromArgumentsAndInput) {
    const Result r = analyse("--time 0.05 445566 -");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("position 445566\ndepth 1/0 move 3 value 1000 nodes 2 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("bestmove 3\nposition -\ndepth 1/"), std::string::npos) << r.out;

    // Standard input: the first word of each line; blank lines skipped.
    const Result s = analyse("--time 0", "445566 1\n\n  11223 extra words\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(count(s.out, "position "), 2u);
    EXPECT_NE(s.out.find("position 11223\n"), std::string::npos);
    EXPECT_NE(s.out.find("bestmove 4\n"), std::string::npos) << s.out;
}

// Errors show the position escaped and cut; reading and writing failures are not a success.
TEST(Analyse, InputAndOutputFaults) {
    const ScratchFolder scratch("dropstone-analyse");
    const std::string folder = scratch.path();
    std::ofstream(folder + "/input", std::ios::binary) << std::string("12\033[31m3\0" "4\n44\n", 13);
    const Result control = run(ANALYSE " --time 0 < " + folder + "/input 2>&1");
    EXPECT_EQ(control.status, 2);
    EXPECT_NE(control.out.find("position 12\\x1B[31m3\\x004: bad character '\\x1B'"), std::string::npos) << control.out;
    EXPECT_NE(control.out.find("position 44\n"), std::string::npos);

    const Result longline = run("{ head -c 5000000 /dev/zero | tr '\\0' 1; echo; echo 44; } | " ANALYSE " --time 0 2>&1");
    EXPECT_EQ(longline.status, 2);
    EXPECT_NE(longline.out.find("position " + std::string(64, '1') + "\u2026: longer than 1000 characters"),
              std::string::npos)
        << longline.out.substr(0, 200);
    EXPECT_LT(longline.out.size(), 1000u);
    EXPECT_NE(longline.out.find("position 44\n"), std::string::npos);

    const Result longargument = analyse(std::string(100000, '5'));
    EXPECT_EQ(longargument.status, 2);
    EXPECT_LT(longargument.out.size(), 200u);

    const Result directory = run(ANALYSE " --time 0 < / 2>&1");
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.out.find("dropstone-analyse: cannot read the standard input"), std::string::npos);

    for (const char* redirect : {"> /dev/full", ">&-"}) {
        const Result full = run(ANALYSE " --time 0 4453 2>&1 " + std::string(redirect));
        EXPECT_EQ(full.status, 1) << redirect;
        EXPECT_NE(full.out.find("dropstone-analyse: cannot write the output"), std::string::npos) << redirect;
    }
}

// The bench stops at its first failed write, with the message of every other failed write.
TEST(Analyse, BenchReportsAWriteError) {
    const Result r = run(ANALYSE " --bench 2>&1 >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "dropstone-analyse: cannot write the output: No space left on device\n");
}

// A closed standard descriptor is never taken by a worker's socket or the log: with and without
// --jobs a closed input or output ends the run with the message of a failed read or write, before
// any search; a closed standard error changes nothing.
TEST(Analyse, ClosedStandardStreams) {
    const ScratchFolder scratch("dropstone-analyse");
    const std::string folder = scratch.path();
    struct Case {
        const char* args;
        const char* redirect;
        int status;
        const char* message;  // on standard error (into the output here), or nullptr
    };
    const Case cases[] = {
        {"--jobs 3 --time 0.1", "<&-", 1, "dropstone-analyse: cannot read the standard input: Bad file descriptor\n"},
        {"--time 0.1", "<&-", 1, "dropstone-analyse: cannot read the standard input: Bad file descriptor\n"},
        {"--jobs 3 --time 0.1 4453", "2>&1 >&-", 1, "dropstone-analyse: cannot write the output: Bad file descriptor\n"},
        {"--time 0.1 --log search.log 4453", "2>&1 >&-", 1,
         "dropstone-analyse: cannot write the output: Bad file descriptor\n"},
        {"--jobs 2 --time 0 4480 445566", "2>&-", 2, nullptr},
        {"--jobs 2 --time 0 445566", "<&-", 0, nullptr},
    };
    for (const Case& k : cases) {
        const Result r = run("cd " + folder + " && timeout -s KILL 20 " ANALYSE " " + k.args + " " + k.redirect +
                             (std::string(k.redirect).find("2>") == std::string::npos ? " 2>&1" : ""));
        EXPECT_EQ(r.status, k.status) << k.args << " " << k.redirect << "\n" << r.out;
        if (k.message) {
            EXPECT_EQ(r.out, k.message) << k.args << " " << k.redirect;
        } else {
            EXPECT_EQ(r.out.rfind("position 445566\ndepth 1/0 move 3 value 1000 ", 0), 0u) << k.args << "\n" << r.out;
            EXPECT_EQ(count(r.out, "position "), 1u) << r.out;
        }
        EXPECT_EQ(run("ls -A " + folder).out, "") << "no log without a search: " << k.args;
    }
}

// SIGINT or SIGTERM during a long solve: the last finished iteration's move, then status 130.
TEST(Analyse, SignalEndsWithTheBestMove) {
    for (const int sig : {SIGINT, SIGTERM}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(ANALYSE, ANALYSE, "--solve", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[4096];
        ssize_t n;
        // Wait for a few iterations, then interrupt the search.
        while (text.find("depth 15/") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        kill(pid, sig);
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << sig;
        EXPECT_EQ(WEXITSTATUS(status), 130);
        // The stopped iteration reports the move of the last finished one.
        const std::string depths = lineswith(text, "depth ");
        const auto last = depths.rfind("move ", depths.size() - 2);
        ASSERT_NE(last, std::string::npos) << text;
        const std::string move = depths.substr(last + 5, 1);
        EXPECT_EQ(text.substr(text.size() - 11), "bestmove " + move + "\n") << text;
    }
}

// A line that never ends (/dev/full reads as endless zero bytes) is no reason to ignore a signal:
// the run ends within a second, with or without --jobs.
TEST(Analyse, SignalEndsTheReadOfAnEndlessLine) {
    for (const char* jobs : {"1", "2"}) {
        for (const int sig : {SIGINT, SIGTERM}) {
            const pid_t pid = fork();
            if (pid == 0) {
                dup2(open("/dev/full", O_RDONLY), 0);
                execl(ANALYSE, ANALYSE, "--jobs", jobs, "--time", "0", static_cast<char*>(nullptr));
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(pid, sig);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            int status = 0;
            pid_t done = 0;
            while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            EXPECT_NE(done, 0) << "--jobs " << jobs << " signal " << sig << ": still reading after a second";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << "--jobs " << jobs << " signal " << sig;
        }
    }
}

TEST(Analyse, BadPositionsAreSkipped) {
    struct Case {
        const char* position;
        const char* fault;
    };
    const Case cases[] = {
        {"4480", "bad character"},
        {"1111111", "full column"},
        {"1212121", "yellow already has four"},
        {"156773731413476534472373522264422156165561", "the board is full"},
    };
    for (const auto& k : cases) {
        const Result r = analyse(std::string(k.position) + " 445566");
        EXPECT_EQ(r.status, 2) << k.position;
        EXPECT_NE(r.out.find(std::string("position ") + k.position + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(k.fault), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("position 445566\n"), std::string::npos) << "the others are still analysed";
    }
}

TEST(Analyse, UsageErrors) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"-x 44", "unknown option '-x'"},
        {"--time", "option '--time' needs a value"},
        {"--time abc", "--time takes a number of seconds"},
        {"--randomness -3", "--randomness takes a whole number from 0 to 200"},
        {"--randomness 201 44", "--randomness takes a whole number from 0 to 200"},
        {"--threads 0 44", "--threads takes a whole number from 1 to "},
        {"--jobs 0 44", "--jobs takes a whole number from 1 to 256"},
        {"--time 1 --solve 44", "--time and --solve exclude each other"},
        {"--bench 44", "--bench takes no positions and no options but --threads and --log"},
    };
    // One line that names the mistake, then where the usage is; nothing on standard output.
    for (const auto& k : cases) {
        const Result r = analyse(k.args);
        EXPECT_EQ(r.status, 2) << k.args;
        const std::string first = std::string("dropstone-analyse: ") + k.message;
        const std::size_t newline = r.out.find('\n');
        ASSERT_NE(newline, std::string::npos) << k.args;
        EXPECT_EQ(r.out.substr(0, first.size()), first) << k.args;  // --threads: the limit follows
        EXPECT_EQ(r.out.substr(newline + 1), "Try 'dropstone-analyse --help' for more information.\n") << k.args;
        EXPECT_EQ(run(ANALYSE " " + std::string(k.args) + " </dev/null 2>/dev/null").out, "") << k.args;
    }
    // The range's ends are accepted.
    EXPECT_EQ(analyse("--time 0 --randomness 200 44").status, 0);
}

TEST(Analyse, HelpAndVersionOnStandardOutput) {
    const Result help = run(ANALYSE " --help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: dropstone-analyse", 0), 0u);
    EXPECT_NE(help.out.find("--log FILE"), std::string::npos);
    EXPECT_NE(help.out.find("\n  -h, --help "), std::string::npos);
    EXPECT_NE(help.out.find("\n      --version "), std::string::npos);
    // The usage ends with where to report bugs.
    EXPECT_NE(help.out.find("\nReport bugs as the section \"Reporting bugs\" of the README says\n"), std::string::npos);
    EXPECT_EQ(help.out.substr(help.out.size() - 18), " when installed).\n");
    const Result version = run(ANALYSE " --version 2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "dropstone-analyse " DROPSTONE_VERSION "\n"
                           "Copyright (C) 2026 The Dropstone developers\n"
                           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n");
}

// No file appears unless --log names one; the log then has the engine's format.
TEST(Analyse, LogOnlyWhenAsked) {
    const ScratchFolder scratch("dropstone-analyse");
    const std::string folder = scratch.path();
    ASSERT_EQ(run("cd " + folder + " && " ANALYSE " --time 0 445566 44").status, 0);
    EXPECT_EQ(run("ls -A " + folder).out, "");

    ASSERT_EQ(run("cd " + folder + " && " ANALYSE " --time 0 --log search.log 445566").status, 0);
    EXPECT_EQ(run("ls -A " + folder).out, "search.log\n");
    EXPECT_EQ(readfile(folder + "/search.log").rfind("\n\nyellow to move\n", 0), 0u);
    EXPECT_NE(readfile(folder + "/search.log").find("\n\n\n\ndepth 1/0 move 3 value 1000 nodes 2 "), std::string::npos);
}

// A log that cannot be opened ends the run before any search; a failed write is said once and
// ends the run, with or without --jobs, and the bench as well. Status 1 each time.
TEST(Analyse, LogFailuresAreErrors) {
    const ScratchFolder scratch("dropstone-analyse");
    const std::string folder = scratch.path();
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("elsewhere", (folder + "/link").c_str()), 0);
    struct Open {
        const char* name;
        const char* reason;
    } opens[] = {
        {"fifo", "it is not a regular file"},
        {"folder", "it is not a regular file"},
        {"link", "it is a symbolic link"},
        {"missing/log", "No such file or directory"},
    };
    for (const Open& k : opens) {
        const Result r = run("cd " + folder + " && timeout -s KILL 20 " ANALYSE " --time 0 --log " + k.name + " 44 2>&1");
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_EQ(r.out, std::string("dropstone-analyse: cannot open the search log ") + k.name + ": " + k.reason + "\n");
    }
    EXPECT_EQ(run("ls " + folder).out, "fifo\nfolder\nlink\n");

    // ulimit -f 1: the log may hold 512 bytes; the writes beyond fail with EFBIG.
    const std::string said = "dropstone-analyse: cannot write the search log big.log: File too large\n";
    // Each search logs at least 221 bytes (its board and a line), so the third write fails at the
    // latest; with --jobs the searches under way then still end.
    struct Write {
        const char* args;
        size_t blocks;  // at most
    } writes[] = {
        {"--time 0.1 4453 44 4 3 5 43", 3},
        {"--jobs 2 --time 0.1 4453 44 4 3 5 43 34 45", 5},
        {"--bench", 3},
    };
    for (const Write& k : writes) {
        const Result r = run("cd " + folder + " && (ulimit -f 1; exec " ANALYSE " --log big.log " + k.args + ") 2>&1");
        EXPECT_EQ(r.status, 1) << k.args;
        EXPECT_EQ(count(r.out, said), 1u) << k.args << "\n" << r.out;
        EXPECT_LE(count(r.out, "position "), k.blocks) << "the run ended: " << k.args;
        EXPECT_EQ(r.out.find("bench nodes"), std::string::npos) << k.args;
        unlink((folder + "/big.log").c_str());
    }
}

// With noise, a repeat search whose alpha the table raised to the known value must still report
// the move that reaches it; the first generated move would let red complete four at once.
TEST(Analyse, RepeatSearchKeepsTheBestMove) {
    const Result r = analyse("--solve --randomness 4 32155225764244174477225331763755334");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("bestmove 1\n"), std::string::npos) << r.out;
}

// Jobs analyse a batch in several processes; the output is what one process prints, in input order.
TEST(Analyse, JobsKeepTheInputOrder) {
    // End-game positions of Test_L3_R1, solved: each worker has its own killers and evaluation cache,
    // so node counts may differ from one process's, but the proven values and the blocks may not.
    const std::string input =
        "2252576253462244111563365343671351441\n445566\n4480\n7422341735647741166133573473242566\n"
        "23163416124767223154467471272416755633\n65214673556155731566316327373221417\n44553\n";
    const Result one = analyse("--solve", input);
    const Result four = analyse("--solve --jobs 4", input);
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(four.status, 2);
    EXPECT_EQ(lineswith(four.out, "position"), lineswith(one.out, "position"));
    EXPECT_EQ(lineswith(four.out, "dropstone-analyse"), lineswith(one.out, "dropstone-analyse"));
    auto provenvalues = [](const std::string& out) {
        std::istringstream in(out);
        std::string line, last, values;
        while (std::getline(in, line)) {
            if (line.rfind("bestmove", 0) == 0) {
                int v = 0;
                std::sscanf(last.c_str(), "depth %*d/%*d move %*d value %d", &v);
                values += v > 300 ? "+" : v < -300 ? "-" : "=";
            }
            last = line;
        }
        return values;
    };
    EXPECT_EQ(provenvalues(four.out), "-++=--");
    EXPECT_EQ(provenvalues(one.out), "-++=--");
    // Each block is whole: its lines follow its position line.
    EXPECT_NE(four.out.find("position 445566\ndepth 1/0 move 3 value 1000 nodes 2 "), std::string::npos) << four.out;
}

TEST(Analyse, MovesLine) {
    struct Case {
        const char* position;
        const char* moves;  // exact line, or nullptr
        int published;      // the set's result for the side to move
    };
    const Case cases[] = {
        // Two moves complete four; after any other, red blocks one square and yellow takes the other.
        {"445566", "moves 998 998 1000 998 998 998 1000", 1},
        // Column 1 is full; column 4 completes yellow's bottom row.
        {"1111112233", nullptr, 1},
        // The first positions of Test_L3_R1: the best move's value is the published result.
        {"2252576253462244111563365343671351441", "moves - - - - - -997 -999", -1},
        {"7422341735647741166133573473242566", nullptr, 1},
        {"23163416124767223154467471272416755633", nullptr, 0},
    };
    for (const auto& k : cases) {
        const Result r = analyse(std::string("--solve --moves ") + k.position);
        EXPECT_EQ(r.status, 0);
        const std::string line = lineswith(r.out, "moves");
        if (k.moves) {
            EXPECT_EQ(line, std::string(k.moves) + "\n") << r.out;
        }
        std::istringstream values(line.substr(5));
        std::string v;
        int best = -2000, columns = 0;
        while (values >> v) {
            ++columns;
            if (v != "-") best = std::max(best, std::stoi(v));
        }
        EXPECT_EQ(columns, 7) << line;
        EXPECT_EQ(best > 300 ? 1 : best < -300 ? -1 : 0, k.published) << k.position << ": " << line;
        EXPECT_EQ(r.out.find('?'), std::string::npos) << "every value is proven";
    }
    EXPECT_NE(lineswith(analyse("--solve --moves 1111112233").out, "moves").find("moves - "), std::string::npos);
}
