// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse --prove as a user runs it: the result block, the values of the moves, bad input,
// options, a stop, and the batch.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "../engine/analyserun.h"
#include "../scratchfolder.h"
#include "analyse.h"
#include "prove.h"
#include "solver/book.h"
#include "solver/solver.h"

namespace {

// The block without its nodes and time, which vary.
std::string withoutcounts(const std::string& out) {
    // The word nodes stays in the replacement, so a block that lacks its counts line still fails
    // the comparison.
    return std::regex_replace(out, std::regex("nodes [0-9]+ time [0-9.]+\n"), "nodes\n");
}

// A score counts the discs the winner has left, the winning one included, and is negative when the
// mover loses. Disc 7 is yellow's 4th of 21, which gives 18. After 4727464 red is to move and
// yellow wins with disc 11, its 6th, so the score is -16.
TEST(Prove, WinDrawAndLossFromTheMoversView) {
    const Result r = analyse("--prove 445566 54431 4727464");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(withoutcounts(r.out),
              "position 445566\nresult win on move 7\nscore 18\nbestmove 3\nnodes\n"
              "position 54431\nresult draw\nscore 0\nbestmove 4\nnodes\n"
              "position 4727464\nresult loss on move 11\nscore -16\nbestmove 4\nnodes\n");
}

TEST(Prove, MoveValuesAgreeWithProvingEachMove) {
    // Column 1 holds six discs here. The position must have no move that wins at once: the child
    // would then already hold a four, and the analyser refuses such a position instead of scoring
    // it.
    const std::string position = "711511113";
    const Result r = analyse("--prove --moves " + position);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string line = lineswith(r.out, "moves ");
    ASSERT_FALSE(line.empty()) << r.out;
    // Six characters skip the label "moves ", and the same offset skips "score " further down.
    std::istringstream values(line.substr(6));
    for (int c = 1; c <= 7; ++c) {
        std::string v;
        ASSERT_TRUE(values >> v) << line;
        // A full column has no child to prove, and its dash is no number for stoi.
        if (c == 1) {
            EXPECT_EQ(v, "-");  // the full column
            continue;
        }
        const Result child = analyse("--prove " + position + std::to_string(c));
        const std::string score = lineswith(child.out, "score ");
        ASSERT_FALSE(score.empty()) << child.out;
        // The child is scored for the opponent, who is then to move, so the sign flips.
        EXPECT_EQ(std::stoi(v), -std::stoi(score.substr(6))) << "column " << c;
    }
}

TEST(Prove, BadPositionsAreSkippedAndOptionsChecked) {
    // The good position comes last, so its result shows that the run goes on after two bad ones.
    // The exit status still reports them. In 4455667 yellow owns the odd moves 4, 5, 6 and 7, a
    // finished row.
    const Result r = analyse("--prove 4455667 18 445566");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("position 4455667: yellow already has four in a line"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("position 18: bad character '8'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("position 445566\nresult win on move 7\n"), std::string::npos) << r.out;

    // These are errors in the command line: options that do not go with --prove, sizes that are
    // zero or not a number, --hash without --prove, and --hash with the bench.
    for (const char* args : {"--prove --time 1 4", "--prove --solve 4", "--prove --randomness 4 4", "--prove --hash 0 4",
                             "--prove --hash x 4", "--hash 64 4", "--prove --bench --hash 64"}) {
        const Result u = analyse(args);
        EXPECT_EQ(u.status, 2) << args << "\n" << u.out;
        // Bad positions also end with status 2, so the hint at the help is what tells a refused
        // command line from a skipped position.
        EXPECT_NE(u.out.find("Try 'dropstone-analyse --help'"), std::string::npos) << args << "\n" << u.out;
    }
}

TEST(Prove, ASignalStopsAProofWithWhatItProved) {
    const ScratchFolder scratch("dropstone-prove");
    // The empty board (first player wins with the 41st disc: score 1) takes far longer than this.
    Analyser a(scratch.path(), {"--prove", "--no-book", "--hash", "16", "-"}, "");
    // The pause lets the process start and get into its search before the signal comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(a.pid, SIGINT);
    // 130 is 128 plus SIGINT's number, 2, the shell's convention for a process ended by that
    // signal.
    EXPECT_EQ(a.finish(), 130);
    const std::string out = a.out();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("stopped score (-?[0-9]+) to (-?[0-9]+)\n"))) << out;
    // The bounds depend on how far the search came, so the test asks just that the true score, 1,
    // lies between them.
    EXPECT_LE(std::stoi(m[1]), 1);
    EXPECT_GE(std::stoi(m[2]), 1);
    // An unfinished proof must not look like a finished one to a reader of the output.
    EXPECT_EQ(out.find("result"), std::string::npos) << out;
}

TEST(Prove, TheBatchPrintsWhatOneProcessPrints) {
    const std::string input = "445566\n711511113\n54431\n4727464\n6614446666373154\n";
    const Result one = analyse("--prove --moves", input);
    const Result batch = analyse("--prove --moves --jobs 3", input);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(batch.status, 0);
    // Comparing the whole text also checks the order: three workers may finish out of turn, but
    // the blocks must come out as the input lists them.
    EXPECT_EQ(withoutcounts(batch.out), withoutcounts(one.out));
}

TEST(Prove, WorkersShareTheMemoryOneTableMayTake) {
    // Each --jobs worker has a table of its own: without --hash they keep together to the quarter
    // of the memory that one table may take (most), and none is larger than the default.
    const std::size_t standard = defaulttablebytes() >> 20;
    struct Case {
        int jobs;
        std::size_t most, expected;
    };
    for (const Case c : {Case{1, 65536, standard}, Case{12, 5900, std::min<std::size_t>(standard, 491)},
                         Case{16, 1024, std::min<std::size_t>(standard, 64)}, Case{3, 100, std::min<std::size_t>(standard, 33)},
                         Case{2000, 1000, 1}})
        EXPECT_EQ(workerhashmegabytes(c.jobs, c.most), c.expected) << c.jobs << " jobs, " << c.most << " MiB";
}

TEST(Prove, TheBenchEndsWithItsSignature) {
    const Result r = analyse("--prove --bench --threads 2");
    EXPECT_EQ(r.status, 0);
    // The bench refuses --hash, so the 64 MiB in its last line is a fixed part of the text, while
    // the counts and times may vary.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nbench nodes [0-9]+ time [0-9.]+ knps [0-9]+ hash 64 MiB threads 2\n$")))
        << r.out;
}

// The book beside the built analyser (a copy of data/dropstone.book): 13 discs.
const std::string book = std::string(ANALYSE).substr(0, std::string(ANALYSE).rfind('/')) + "/dropstone.book";

TEST(Prove, TheBookAnswersAtItsDepthAndEndsTheSearchesBefore) {
    // 13 discs: from the book, no node searched; the same without the book.
    const Result at = analyse("--prove 1234567123456");
    const Result without = analyse("--prove --no-book 1234567123456");
    EXPECT_NE(at.out.find("nodes 0 time"), std::string::npos) << at.out;
    EXPECT_EQ(lineswith(at.out, "score "), lineswith(without.out, "score "));
    EXPECT_EQ(without.out.find("nodes 0 time"), std::string::npos) << without.out;
    // The empty board: the first player wins with the 41st disc, proved down to the book.
    const Result empty = analyse("--prove -");
    EXPECT_EQ(withoutcounts(empty.out), "position -\nresult win on move 41\nscore 1\nbestmove 4\nnodes\n");
}

TEST(Prove, ADamagedBookIsRefusedAndTheProofsGoOn) {
    const ScratchFolder scratch("dropstone-book");
    const std::string bad = scratch.path() + "/bad.book";
    std::ofstream(bad) << "DSTNBOOK and then nothing of a book\n";
    const Result r = analyse("--prove --book " + bad + " 445566");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("dropstone-analyse: the opening book " + bad + ": truncated; proving without it"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("proving without it"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result win on move 7"), std::string::npos) << r.out;
    const Result missing = analyse("--prove --book " + scratch.path() + "/none 445566");
    EXPECT_NE(missing.out.find("No such file or directory; proving without it"), std::string::npos) << missing.out;
    // A FIFO is not read (that would wait for a writer): refused at once, the proofs go on.
    const std::string fifo = scratch.path() + "/fifo";
    ASSERT_EQ(run("mkfifo " + fifo).status, 0);
    const Result blocked = run("timeout 20 " ANALYSE " --prove --book " + fifo + " 445566 2>&1");
    EXPECT_EQ(blocked.status, 0) << blocked.out;
    EXPECT_NE(blocked.out.find(fifo + ": not a regular file; proving without it"), std::string::npos) << blocked.out;
    EXPECT_NE(blocked.out.find("result win on move 7"), std::string::npos) << blocked.out;
}

TEST(Prove, BooksMadeInShardsWithGnuParallelAreTheBookOfOneRun) {
    // The shell returns a nonzero status when the command is not found, and the test is then
    // skipped rather than failed.
    if (std::system("parallel --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    const ScratchFolder scratch("dropstone-book");
    const std::string d = scratch.path();
    // A book of 8 discs, whose searches end at the 13 discs of the installed book.
    const std::string make = std::string(ANALYSE) + " --make-book 8 --book " + book;
    ASSERT_EQ(run(make + " -o " + d + "/one.book 2>&1").status, 0);
    // GNU parallel puts 1, 2 and 3 in place of the braces, one shard to a process, and the halt
    // option stops the others once one fails.
    const Result shards = run("parallel --halt now,fail=1 " + make + " --shard {}/3 -o " + d + "/part{}.book ::: 1 2 3 2>&1");
    ASSERT_EQ(shards.status, 0) << shards.out;
    // The parts are given out of order, 1, 3, 2, since the merged book must not depend on the
    // order of its arguments.
    const Result merged = run(std::string(ANALYSE) + " --merge-book " + d + "/part1.book " + d + "/part3.book " + d +
                              "/part2.book -o " + d + "/merged.book 2>&1");
    ASSERT_EQ(merged.status, 0) << merged.out;
    EXPECT_EQ(readfile(d + "/merged.book"), readfile(d + "/one.book"));
    // Two empty files would also compare equal.
    EXPECT_FALSE(readfile(d + "/one.book").empty());

    // Parts that do not make a whole book are refused.
    const Result short_ = run(std::string(ANALYSE) + " --merge-book " + d + "/part1.book " + d + "/part2.book -o " + d +
                              "/short.book 2>&1");
    EXPECT_EQ(short_.status, 1);
    EXPECT_NE(short_.out.find("shard 3 of 3 is missing"), std::string::npos) << short_.out;
    // Three files are given for three shards, so counting them would not reveal the repeated one.
    const Result twice = run(std::string(ANALYSE) + " --merge-book " + d + "/part1.book " + d + "/part1.book " + d +
                             "/part2.book -o " + d + "/twice.book 2>&1");
    EXPECT_NE(twice.out.find("shard 1 again"), std::string::npos) << twice.out;
    // The shell's "or" succeeds if either file exists, so a nonzero status proves that neither
    // refused merge left a book behind.
    EXPECT_NE(run("test -e " + d + "/short.book || test -e " + d + "/twice.book").status, 0);
}

TEST(Prove, AnInterruptedBookGoesOnWhereItStopped) {
    const ScratchFolder scratch("dropstone-book");
    const std::string d = scratch.path();
    const std::string make = std::string(ANALYSE) + " --make-book 8 --book " + book + " --threads 1";
    ASSERT_EQ(run(make + " -o " + d + "/whole.book 2>&1").status, 0);
    // Interrupted once some positions are proved: the journal keeps them.
    Analyser a(d, {"--make-book", "8", "--book", book, "--threads", "1", "-o", d + "/resumed.book"}, "");
    // Waits at most about 5 seconds, 500 rounds of 10 ms, for a journal of 3200 bytes. If it stays
    // shorter, the signal is sent all the same.
    for (int i = 0; i < 500 && readfile(d + "/resumed.book.journal").size() < 16 * 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(a.pid, SIGINT);
    const int status = a.finish();
    // A fast machine can finish before the signal arrives, which leaves nothing to resume.
    if (status == 0) GTEST_SKIP() << "the book was finished before the interruption";
    EXPECT_EQ(status, 130);
    EXPECT_NE(a.err().find("positions proved; the same command goes on from there"), std::string::npos) << a.err();
    // A record cut short by the interruption is dropped, not taken for a proof.
    std::ofstream(d + "/resumed.book.journal", std::ios::app | std::ios::binary) << "torn";
    // Book size, source book, threads and output name match the interrupted run, as its message
    // asks.
    const Result again = run(make + " -o " + d + "/resumed.book 2>&1");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("resuming: "), std::string::npos) << again.out;
    // Byte for byte the same as the uninterrupted book, so neither the stop nor the torn record
    // left a trace.
    EXPECT_EQ(readfile(d + "/resumed.book"), readfile(d + "/whole.book"));
    // A finished book needs no journal, so it must be gone.
    EXPECT_NE(run("test -e " + d + "/resumed.book.journal").status, 0);
}

TEST(Prove, ASignalAfterTheLastBlockWasPrintedWholeIsASuccess) {
    // The signal comes once the proof is done, before the input is found at its end: in one
    // process, and in a batch, whose worker has sent its block by then (a second is ample for
    // this proof), though the parent has not printed it yet.
    static int calls = 0;
    static bool more = false, batch = false;
    const PositionSource source = [](std::string& text) {
        if (calls++ == 0) {
            text = "445566";
            return InputLine::word;
        }
        if (batch) sleep(1);
        interrupted.store(1);
        if (!more) return InputLine::end;
        text = "54431";
        return InputLine::word;
    };
    AnalyseOptions options{0.0, 0, false, true, {1, std::size_t{16} << 20, false}};
    for (const int jobs : {1, 2}) {
        const auto analyse = [&] { return jobs == 1 ? analyseall(options, source) : analysebatch(jobs, options, source); };
        batch = jobs > 1;
        calls = 0;
        more = false;
        EXPECT_EQ(analyse(), 0) << jobs;
        // With a position left undone, it was an interruption.
        interrupted.store(0);
        calls = 0;
        more = true;
        EXPECT_EQ(analyse(), interruptedstatus) << jobs;
        interrupted.store(0);
    }
}

TEST(Prove, ATableThatCannotBeHadIsSaidAndTheStatusIs1) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address space of 1 GB";
#endif
    // An address space of 1 GiB cannot hold a table of 2 GiB, in one process or in the workers.
    for (const char* jobs : {"", " --jobs 2"}) {
        const Result r = run("ulimit -v 1000000; exec " ANALYSE " --prove --no-book --hash 2000" + std::string(jobs) +
                             " 445566 54431 2>&1");
        EXPECT_EQ(r.status, 1) << jobs << r.out;
        EXPECT_NE(r.out.find("dropstone-analyse: cannot allocate the table of 2000 MiB: Cannot allocate memory"),
                  std::string::npos)
            << jobs << r.out;
        EXPECT_EQ(r.out.find("terminate"), std::string::npos) << jobs << r.out;
    }
    const ScratchFolder scratch("dropstone-book");
    const Result make = run("ulimit -v 1000000; exec " ANALYSE " --make-book 2 --hash 2000 -o " + scratch.path() +
                            "/b.book 2>&1");
    EXPECT_EQ(make.status, 1) << make.out;
    EXPECT_NE(make.out.find("cannot allocate the table of 2000 MiB"), std::string::npos) << make.out;
}

// The journal of --make-book 8 (unsharded) holding the first of entries, record bad damaged.
void writejournal(const std::string& path, const std::vector<dropstone::solver::Book::Entry>& entries, std::size_t n,
                  std::size_t bad) {
    const auto check = [](std::uint64_t w) {
        std::uint64_t h = 14695981039346656037ull;
        for (int i = 0; i < 8; ++i) {
            h ^= (w >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
        return h;
    };
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t header[2] = {0x4C4E524A4E545344ull, 8 | std::uint64_t{1} << 32};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t w = dropstone::solver::Book::pack(entries[i]);
        const std::uint64_t record[2] = {w, check(w) ^ (i == bad ? 1 : 0)};
        out.write(reinterpret_cast<const char*>(record), sizeof record);
    }
}

TEST(Prove, AJournalKeepsTheRecordsBeforeItsFirstDamagedOneAndSaysSo) {
    const ScratchFolder scratch("dropstone-book");
    const std::string d = scratch.path();
    const std::string make = std::string(ANALYSE) + " --make-book 8 --book " + book + " --threads 1";
    ASSERT_EQ(run(make + " -o " + d + "/whole.book 2>&1").status, 0);
    dropstone::solver::Book whole;
    ASSERT_EQ(whole.load(d + "/whole.book"), "");
    const auto entries = whole.entries();
    // 10 records, the 5th damaged: the 4 before it are kept, the 6 from it on proved again.
    writejournal(d + "/again.book.journal", entries, 10, 4);
    const Result again = run(make + " -o " + d + "/again.book 2>&1");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("has a damaged record after 4 good ones: 6 records from there on are dropped"),
              std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("resuming: 4 of " + std::to_string(entries.size()) + " positions already proved"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(readfile(d + "/again.book"), readfile(d + "/whole.book"));
}

TEST(Prove, AFailedJournalWriteNamesItsOwnReason) {
    const ScratchFolder scratch("dropstone-book");
    // A file size limit of 512 bytes: the journal's 33rd record cannot be written.
    const Result r = run("ulimit -f 1; exec " ANALYSE " --make-book 8 --book " + book + " --threads 2 -o " +
                         scratch.path() + "/limited.book 2>&1");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the journal " + scratch.path() + "/limited.book.journal: File too large"),
              std::string::npos)
        << r.out;
}

}  // namespace
