// SPDX-License-Identifier: GPL-3.0-or-later
// The solver against the published results: exact scores, moves that keep them, mirror images,
// several threads, a stop in the middle of a proof, and positions that cannot be solved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "solver/solver.h"
#include "solver/table.h"

namespace {

using namespace dropstone::solver;

struct Case {
    const char* moves;
    int score;  // published, from the side to move's view
};

std::vector<Case> readset(const char* name, std::vector<std::string>& store) {
    std::vector<Case> set;
    std::ifstream in(std::string(TESTDATA) + "/" + name);
    std::string moves;
    int score;
    store.reserve(1000);
    while (in >> moves >> score) {
        store.push_back(moves);
        set.push_back({nullptr, score});
    }
    for (std::size_t i = 0; i < set.size(); ++i) set[i].moves = store[i].c_str();
    return set;
}

Position parse(const char* moves) {
    const auto p = Position::frommoves(moves);
    EXPECT_TRUE(p) << moves;
    return p.value_or(Position{});
}

Solver::Options small(int threads = 1) { return {std::size_t{16} << 20, threads}; }

// Runs f on a thread of its own. A call still running after seconds has hung: the program ends
// at once with a failure, since the thread cannot be joined.
template <class F>
void withinseconds(int seconds, const char* what, F&& f) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread t([&] {
        f();
        done.set_value();
    });
    if (returned.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "%s: still running after %d s\n", what, seconds);
        std::_Exit(1);
    }
    t.join();
}

// Positions of every kind, with the published scores of the benchmark sets.
const Case table[] = {
    {"445566", 18},                                 // a win on this move
    {"6146", 18},                                   // an open three next move
    {"4727464", -16},                               // lost in two moves
    {"455376753644775", 13},                        // a forced line
    {"3262221111647466", -12},
    {"274552224131661", 0},                         // draws
    {"54431", 0},
    {"216634", 0},
    {"37313333717124171162542", 3},                 // full columns
    {"6614446666373154", -4},
    {"711511113", 3},
    {"7422341735647741166133573473242566", 1},      // won or lost on the last discs
    {"2252576253462244111563365343671351441", -1},
    {"52511551752", 1},
};

// The best move of r, p's result: a win at once, or a child whose score is the negation.
void expectbestmovekeeps(Solver& solver, const Position& p, const Result& r, const std::string& what) {
    ASSERT_TRUE(r.bestmove >= 0 && r.bestmove < columns && p.canplay(r.bestmove)) << what;
    Position child = p;
    child.playcolumn(r.bestmove);
    if (child.lastmovewon()) {
        EXPECT_EQ(r.score, winscore(p.plies() + 1)) << what;
    } else {
        const Result after = solver.solve(child);
        EXPECT_EQ(after.score, -r.score) << what << " then " << r.bestmove + 1;
    }
}

TEST(Solver, ScoresAreThePublishedOnesAndTheBestMoveKeepsThem) {
    Solver solver(small());
    for (const Case& c : table) {
        const Position p = parse(c.moves);
        const Result r = solver.solve(p);
        ASSERT_TRUE(r.complete) << c.moves;
        EXPECT_EQ(r.score, c.score) << c.moves;
        EXPECT_EQ(r.lower, r.score);
        EXPECT_EQ(r.upper, r.score);
        expectbestmovekeeps(solver, p, r, c.moves);
    }
}

TEST(Solver, AFreshSolverAndAWarmOneAgree) {
    // The table carries proofs from one solve to the next; they must never change an answer.
    Solver warm(small());
    for (const Case& c : table) {
        Solver fresh(small());
        EXPECT_EQ(warm.solve(parse(c.moves)).score, fresh.solve(parse(c.moves)).score) << c.moves;
    }
}

TEST(Solver, AMirrorImageHasTheSameScore) {
    Solver solver(small());
    for (const Case& c : table) {
        const Position p = parse(c.moves);
        std::string mirrored = c.moves;
        for (char& ch : mirrored) ch = static_cast<char>('1' + '7' - ch);
        const Position m = parse(mirrored.c_str());
        EXPECT_EQ(m.key(), p.mirrored().key());
        solver.clear();
        const int a = solver.solve(p).score;
        solver.clear();
        EXPECT_EQ(solver.solve(m).score, a) << c.moves << " and " << mirrored;
    }
}

TEST(Solver, MoveValuesAreTheNegatedScoresOfTheChildren) {
    Solver solver(small());
    for (const char* moves : {"711511113", "37313333717124171162542", "445566", "6614446666373154"}) {
        const Position p = parse(moves);
        const Solver::MoveValues values = solver.movevalues(p);
        ASSERT_TRUE(values.complete);
        int best = minscore - 1;
        for (int c = 0; c < columns; ++c) {
            ASSERT_EQ(values.score[c].has_value(), p.canplay(c)) << moves << " column " << c + 1;
            if (!values.score[c]) continue;
            best = std::max(best, *values.score[c]);
            Position child = p;
            child.playcolumn(c);
            if (child.lastmovewon()) EXPECT_EQ(*values.score[c], winscore(p.plies() + 1));
            else EXPECT_EQ(*values.score[c], -Solver(small()).solve(child).score) << moves << " column " << c + 1;
        }
        EXPECT_EQ(best, solver.solve(p).score) << moves;
    }
}

TEST(Solver, ScoresTellTheDiscThatEndsTheGame) {
    // The empty board: the first player wins with the 41st disc.
    EXPECT_EQ(endofgame(1, 0), 41);
    // A loss for the mover at 7 discs: the opponent's disc numbers are odd.
    EXPECT_EQ(endofgame(-16, 7), 11);
    EXPECT_EQ(endofgame(18, 6), 7);
    EXPECT_EQ(endofgame(0, 20), cells);
    for (int discs = 0; discs < cells; ++discs)
        for (int s = -18; s <= 18; ++s) {
            if (s == 0) continue;
            const int end = endofgame(s, discs);
            if (end > cells || end <= discs) continue;  // no such game
            EXPECT_EQ(s > 0 ? winscore(end) : -winscore(end), s) << s << " at " << discs;
            EXPECT_EQ((end - discs) % 2, s > 0 ? 1 : 0) << s << " at " << discs;
        }
}

TEST(Solver, OnlyPlayableMoveListsAreAccepted) {
    for (const char* bad : {"0", "8", "4a", "1111111", "44556671", " 4"})
        EXPECT_FALSE(Position::frommoves(bad)) << bad;
    for (const char* good : {"", "-", "4", "111111", "445566", "7422341735647741166133573473242566"})
        EXPECT_TRUE(Position::frommoves(good) && !Position::frommoves(good)->lastmovewon()) << good;
    // The game is over after the four; nothing may follow it.
    EXPECT_TRUE(Position::frommoves("4455667")->lastmovewon());
    EXPECT_EQ(Position::frommoves("-")->plies(), 0);
    EXPECT_EQ(Position::frommoves("111111")->canplay(0), false);
}

// The easy sets, whole, in every run.
void solveset(const char* name, int threads) {
    std::vector<std::string> store;
    const auto set = readset(name, store);
    ASSERT_EQ(set.size(), 1000u) << TESTDATA << "/" << name;
    Solver solver({std::size_t{64} << 20, threads});
    int wrong = 0;
    for (const Case& c : set) {
        const Result r = solver.solve(parse(c.moves));
        if (r.score != c.score && ++wrong <= 10) ADD_FAILURE() << name << ": " << c.moves << " published " << c.score << ", proved " << r.score;
    }
    EXPECT_EQ(wrong, 0) << name;
}

TEST(SolverSets, Endgame) { solveset("Test_L3_R1", 1); }
TEST(SolverSets, Middlegame) { solveset("Test_L2_R1", 1); }
TEST(SolverSets, Opening) { solveset("Test_L1_R1", 1); }
// `make check-solve`: the medium sets, on every core.
TEST(SolverSlowSets, MiddlegameMedium) { solveset("Test_L2_R2", 0); }
TEST(SolverSlowSets, OpeningMedium) { solveset("Test_L1_R2", 0); }

TEST(SolverThreads, EveryThreadCountProvesTheSameScores) {
    // Also run under ThreadSanitizer: the threads share the table without locks.
    std::vector<std::string> store;
    const auto set = readset("Test_L2_R2", store);
    ASSERT_FALSE(set.empty());
    const int cores = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (const int threads : {1, 2, 4, cores}) {
        Solver solver(small(threads));
        EXPECT_EQ(solver.threads(), threads);
        for (std::size_t i = 0; i < set.size(); i += 50) {
            const Position p = parse(set[i].moves);
            const Result r = solver.solve(p);
            EXPECT_EQ(r.score, set[i].score) << set[i].moves << " with " << threads << " threads";
            // Whichever thread finished first, its move proves the score.
            expectbestmovekeeps(solver, p, r, set[i].moves);
        }
        for (const Case& c : table) {
            const Position p = parse(c.moves);
            const Result r = solver.solve(p);
            EXPECT_EQ(r.score, c.score) << c.moves << " with " << threads << " threads";
            expectbestmovekeeps(solver, p, r, c.moves);
        }
    }
}

TEST(SolverThreads, AGrowingRegionSharedByThreadsGivesNoWrongEntry) {
    // Also under ThreadSanitizer: threads store and probe while one of them grows the region.
    GrowingRegion region(std::size_t{1} << 20, 0);
    const auto bound = [](Bitboard k) { return static_cast<int>(k % 37) + minscore; };
    const auto move = [](Bitboard k) { return static_cast<int>(k % columns); };
    const auto key = [](std::uint64_t i) { return (i * 0xD1B54A32D192ED03ull >> 7) & ((Bitboard{1} << 49) - 1); };
    constexpr int threads = 4, each = 20000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::uint64_t i = 0; i < each; ++i) {
                const Bitboard k = key(i * threads + t);
                region.store(k, bound(k), bound(k), move(k), 1 + i % 1000);
                // Another thread's key, stored or not yet.
                const Bitboard other = key((i * 7 + 3) % (each * threads));
                const Bounds b = region.probe(other);
                if (b.move >= 0 && (b.lower != bound(other) || b.upper != bound(other) || b.move != move(other))) ++wrong;
            }
        });
    for (std::thread& t : pool) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(region.bytesinuse(), region.bytes());
}

TEST(SolverThreads, AStopEndsALongProofWithBoundsThatHold) {
    // The empty board takes far longer than the stop leaves it; what it reports must still hold
    // (the first player wins with the 41st disc: score 1).
    for (const int threads : {1, 3}) {
        Solver solver(small(threads));
        std::stop_source stop;
        std::vector<Progress> seen;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop.request_stop();
        });
        const Result r = solver.solve(Position{}, stop.get_token(), [&](const Progress& p) { seen.push_back(p); });
        stopper.join();
        EXPECT_FALSE(r.complete);
        EXPECT_LE(r.lower, 1);
        EXPECT_GE(r.upper, 1);
        ASSERT_FALSE(seen.empty());
        for (const Progress& p : seen) EXPECT_TRUE(p.lower <= 1 && 1 <= p.upper);
        // The solver is still good for the next question.
        EXPECT_EQ(solver.solve(parse("711511113")).score, 3);
    }
}

TEST(SolverThreads, AStopRequestedBeforeTheStartProvesNothing) {
    Solver solver(small(2));
    std::stop_source stop;
    stop.request_stop();
    const Result r = solver.solve(parse("54431"), stop.get_token());
    EXPECT_FALSE(r.complete);
    EXPECT_LE(r.lower, 0);
    EXPECT_GE(r.upper, 0);
}

TEST(SolverThreads, SolveEachStoppedBeforeTheCallReturnsAtOnce) {
    Solver solver(small(2));
    const std::vector<Position> positions = {parse("54431"), parse("216634"), parse("711511113")};
    std::stop_source stop;
    stop.request_stop();
    int calls = 0;
    withinseconds(20, "solveeach with a stopped token", [&] {
        solver.solveeach(positions, stop.get_token(), [&](std::size_t, const Result&) { ++calls; });
    });
    EXPECT_EQ(calls, 0);
    // Still good for the next call.
    withinseconds(60, "solveeach after a stopped one", [&] {
        solver.solveeach(positions, {}, [&](std::size_t i, const Result& r) {
            ++calls;
            EXPECT_EQ(r.score, i == 2 ? 3 : 0);
        });
    });
    EXPECT_EQ(calls, 3);
}

TEST(SolverThreads, CallersOfOneSolverOnSeveralThreadsEachGetTheirOwnResults) {
    for (const int threads : {1, 3}) {
        Solver solver(small(threads));
        withinseconds(60, "three callers of one solver", [&] {
            const auto solving = [&](std::size_t from) {
                for (std::size_t i = from; i < std::size(table); i += 2) {
                    const Result r = solver.solve(parse(table[i].moves));
                    EXPECT_EQ(r.score, table[i].score) << table[i].moves << " with " << threads << " threads";
                }
            };
            std::thread a(solving, 0), b(solving, 1);
            const Position p = parse("711511113");
            for (int k = 0; k < 5; ++k) {
                const Solver::MoveValues v = solver.movevalues(p);
                EXPECT_TRUE(v.complete);
                int best = minscore;
                for (const auto& score : v.score) best = std::max(best, score.value_or(minscore));
                EXPECT_EQ(best, 3);
                const std::vector<Position> each = {parse("54431"), p};
                solver.solveeach(each, {}, [&](std::size_t i, const Result& r) { EXPECT_EQ(r.score, i == 0 ? 0 : 3); });
            }
            a.join();
            b.join();
        });
    }
}

TEST(SolverTable, MappedInOnManyThreadsItIsEmptyAndKeepsProofs) {
    // 300 MiB: two regions, each mapped in by pieces on several threads.
    Table t(std::size_t{300} << 20);
    t.mapin(5);
    const Bitboard keys[] = {1, 0x1234567, (Bitboard{1} << 48) + 77};
    for (const int plies : {4, Table::deepfrom + 1})
        for (const Bitboard k : keys) {
            EXPECT_FALSE(t.probe(k, plies).exact());
            EXPECT_EQ(t.probe(k, plies).move, -1);
            t.store(k, plies, -2, 3, 4, 1000);
            const Bounds b = t.probe(k, plies);
            EXPECT_EQ(b.lower, -2);
            EXPECT_EQ(b.upper, 3);
            EXPECT_EQ(b.move, 4);
        }
}

TEST(SolverTable, ProofsStoredWhileItIsMappedInStay) {
    // The pieces are mapped in behind the stores: none may be lost or changed by the mapping.
    Table t(std::size_t{300} << 20);
    t.startmapin(3);
    std::vector<Bitboard> keys;
    for (Bitboard k = 1; keys.size() < 20000; k = k * 6364136223846793005u + 1442695040888963407u)
        keys.push_back(k >> 15);  // 49 bits
    const auto plies = [](std::size_t i) { return i % 2 ? 4 : Table::deepfrom + 1; };
    for (std::size_t i = 0; i < keys.size(); ++i) t.store(keys[i], plies(i), -2, 3, 4, 1000);
    t.stopmapin();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Bounds b = t.probe(keys[i], plies(i));
        if (b.move < 0) continue;  // a bucket's two slots taken by other keys: lost fairly
        ++kept;
        EXPECT_EQ(b.lower, -2);
        EXPECT_EQ(b.upper, 3);
        EXPECT_EQ(b.move, 4);
    }
    EXPECT_GT(kept, keys.size() * 99 / 100);
    // Stopped early or finished, a new mapping in may start and be stopped again.
    t.startmapin(2);
    t.stopmapin();
}

TEST(Solver, AClearedSolverProvesTheSameAgain) {
    for (const int threads : {1, 2}) {
        Solver solver(small(threads));
        EXPECT_EQ(solver.solve(parse("711511113")).score, 3);
        solver.clear();
        const Result r = solver.solve(parse("711511113"));
        EXPECT_EQ(r.score, 3);
    }
}

}  // namespace
