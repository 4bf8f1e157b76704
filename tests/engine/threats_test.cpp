// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "enginefixture.h"

namespace {
constexpr Bitboard cell(int c, int r) { return cellbit(c, r); }
constexpr Bitboard none = 0;

struct Threats : testing::Test {
    void SetUp() override { freshengine(); }
};
}  // namespace

TEST(ThreatEval, Table) {
    struct Case {
        Bitboard yo, ro, sh;
        int result;
    };
    const Case cases[] = {
        {none, none, none, 0},
        {cell(0, 2), none, none, 100},
        {cell(0, 1), none, none, 0},
        {none, cell(0, 1), none, -100},
        {none, cell(0, 2), none, 0},
        {cell(0, 2), cell(3, 1), none, 100},
        {cell(0, 1), cell(3, 2), none, 0},
        {none, none, cell(2, 2), 100},
        {none, none, cell(2, 1), -100},
        {cell(1, 2), cell(1, 4), none, 100},  // the red square above yellow's is no candidate
        {cell(1, 2), cell(1, 1), none, -100},
        {cell(0, 2) | cell(6, 4), none, none, 100},
        {cell(0, 2), cell(5, 2), none, 0},
        {cell(0, 1), cell(5, 3), none, -100},
        {none, none, cell(4, 4), 100},
        {none, none, cell(4, 5), -100},
        {cell(3, 3), none, none, 0},
        {none, cell(6, 5), none, -100},
    };
    for (const auto& k : cases)
        EXPECT_EQ(threateval(k.yo, k.ro, k.sh), k.result) << std::hex << k.yo << " " << k.ro << " " << k.sh;
}

TEST(ThreatEval, ShadowAndZone) {
    const Bitboard s = threatshadow(cell(0, 2));
    EXPECT_EQ(s, cell(0, 3) | cell(0, 4) | cell(0, 5));
    EXPECT_EQ(threatzone(s), cell(0, 1) | cell(0, 2) | cell(0, 3) | cell(0, 4) | cell(0, 5));
    // Nothing leaks into the next column from the top row.
    EXPECT_EQ(threatshadow(cell(2, 5) | cell(3, 1)), cell(3, 2) | cell(3, 3) | cell(3, 4) | cell(3, 5));
}

TEST_F(Threats, FindThreats) {
    Position p{cell(0, 0) | cell(1, 0) | cell(2, 0), cell(0, 1) | cell(1, 1), 2};
    ThreatSet t = findthreats(p);
    EXPECT_EQ(t.yellow, cell(3, 0));
    EXPECT_EQ(t.red, none);
    p.red |= cell(3, 0);
    t = findthreats(p);
    EXPECT_EQ(t.yellow, none);
    EXPECT_EQ(t.red, none);

    // (3, 1) completes yellow's diagonal and red's row, with empty cells below it.
    Position q{cell(0, 4) | cell(1, 3) | cell(2, 2), cell(4, 1) | cell(5, 1) | cell(6, 1), 2};
    t = findthreats(q);
    EXPECT_EQ(t.yellow & cell(3, 1), cell(3, 1));
    EXPECT_EQ(t.red & cell(3, 1), cell(3, 1));
}

TEST_F(Threats, AddThreats) {
    // Yellow's third disc in column 2 threatens the cell above it.
    Position p{cell(2, 0) | cell(2, 1) | cell(2, 2), cell(3, 0), 1};
    ThreatSet t{0, 0};
    addthreats(t, p, cell(2, 2), yellowcode);
    EXPECT_EQ(t.yellow, cell(2, 3));
    EXPECT_EQ(t.red, none);

    // Three yellow in a row that also holds a red disc: nothing.
    Position q{cell(0, 0) | cell(1, 0) | cell(2, 0), cell(3, 0), 1};
    t = {0, 0};
    addthreats(t, q, cell(2, 0), yellowcode);
    EXPECT_EQ(t.yellow, none);

    // A yellow disc dropped on a red threat square leaves it in red's set.
    Position b{cell(3, 0), cell(0, 0) | cell(1, 0) | cell(2, 0), 1};
    t = {0, cell(3, 0)};
    addthreats(t, b, cell(3, 0), yellowcode);
    EXPECT_EQ(t.red, cell(3, 0));
}

TEST_F(Threats, OnThreat) {
    Bitboard moves[7];
    Position p{0, 0, 2};
    const int n = generatemoves(p, moves);
    EXPECT_FALSE(onthreat(moves, n, {cell(3, 1), cell(4, 2)}));
    EXPECT_TRUE(onthreat(moves, n, {none, cell(6, 0)}));  // the opponent's square
    EXPECT_TRUE(onthreat(moves, n, {cell(6, 0), none}));  // the mover's own
}

TEST_F(Threats, HorizonEval) {
    Position p{cell(3, 0), cell(3, 1), 2};
    EXPECT_EQ(horizoneval(p, {0, 0}), 0);
    randomness = 4;
    for (int i = 0; i < 50; ++i) {
        const int v = horizoneval(p, {0, 0});
        EXPECT_GE(v, -4);
        EXPECT_LE(v, 4);
    }
    randomness = 0;

    const ThreatSet yellow02{cell(0, 2), 0};
    p.tomove = 2;
    EXPECT_EQ(horizoneval(p, yellow02), 100);
    p.tomove = 1;
    EXPECT_EQ(horizoneval(p, yellow02), -100);
    p.tomove = -1;
    EXPECT_EQ(horizoneval(p, yellow02), -100);

    // A yellow square that red filled does not count.
    p.tomove = 2;
    EXPECT_EQ(horizoneval(p, {cell(0, 2) | cell(3, 1), 0}), 100);
    EXPECT_EQ(horizoneval(p, {cell(3, 1), 0}), horizoneval(p, {0, 0}));
}

TEST_F(Threats, CacheHoldsTheRawValue) {
    const ThreatSet t{cell(0, 2), 0};
    const std::uint64_t key = threatkey(t);
    EXPECT_EQ(key, keytable[2][cellindex(cell(0, 2))]);
    EXPECT_EQ(threatkey({0, 0}), 0u);
    Position p{0, 0, 2};
    EXPECT_EQ(horizoneval(p, t), 100);
    EvalEntry& e = evalcache[key % evalcachesize];
    EXPECT_EQ(e.check, key >> 32);
    EXPECT_EQ(signextend12(e.data), 100);
    // A second evaluation reads the entry instead of evaluating again.
    e.data = static_cast<std::uint32_t>(-100) & 0xFFF;
    EXPECT_EQ(horizoneval(p, t), -100);
    p.tomove = 1;
    EXPECT_EQ(horizoneval(p, t), 100);

    // Noise is added before the sign: for red, -(v + noise).
    e.data = 0;
    randomness = 16;
    seedrandom(77);
    const int v = horizoneval(p, t);
    seedrandom(77);
    const int noise = nextrandom() % 33 - 16;
    EXPECT_EQ(v, -(0 + noise));
    randomness = 0;
}

// The shifted masks find the same squares as the line table, on boards of random drops (a random
// colour each: edges and wrap-arounds are what the shifts could get wrong).
TEST_F(Threats, FourSquaresAgreeWithTheLineTable) {
    std::uint32_t state = 12345;
    for (int round = 0; round < 20000; ++round) {
        Position p{0, 0, 2};
        const int discs = nextrandomof(state) % 30;
        int height[7] = {};
        for (int i = 0; i < discs; ++i) {
            const int c = nextrandomof(state) % 7;
            if (height[c] == 6) continue;
            (nextrandomof(state) % 2 ? p.red : p.yellow) |= cell(c, height[c]++);
        }
        const Bitboard empty = cellmask & ~(p.yellow | p.red);
        const ThreatSet t = findthreats(p);
        ASSERT_EQ(foursquares(p.yellow) & empty, t.yellow & empty) << std::hex << p.yellow << " " << p.red;
        ASSERT_EQ(foursquares(p.red) & empty, t.red & empty) << std::hex << p.yellow << " " << p.red;
    }
}
