// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "enginefixture.h"
#include "hashtable.h"

namespace {

struct Search : testing::Test {
    void SetUp() override { freshengine(); }
    void TearDown() override { stopsearch = 0; }

    // What findmove does before the first root call.
    Position root(const char* moves) {
        int board[boardcells];
        int colour;
        playmoves(moves, board, colour);
        Position p = boardtoposition(board, colour);
        newsearch(p);
        return p;
    }
};

}  // namespace

TEST_F(Search, StopFlagReturnsAtOnce) {
    Position p = root("4453");
    stopsearch = 1;
    EXPECT_EQ(alphabeta(p, 5, -1000, 1000), 0);
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(hashhits + hashmisses, 0);
}

TEST_F(Search, FullBoardScoresZeroAfterTheProbe) {
    Position p = root("123456712345671234567765432176543217654321");
    ASSERT_EQ(bitcount(p.yellow | p.red), 42);
    EXPECT_EQ(alphabeta(p, 0, -5, 5), 0);
    EXPECT_EQ(hashmisses, 0);
    EXPECT_EQ(alphabeta(p, 3, -5, 5), 0);
    EXPECT_EQ(hashmisses, 1);
    EXPECT_EQ(nodes, 2);
}

TEST_F(Search, WinsAndForcedReplies) {
    struct Case {
        const char* moves;
        int depth, alpha, beta;
        int value;
        int bestcolumn;  // 0-based; -1: not checked
        std::int64_t nodes;
    };
    const Case cases[] = {
        // Yellow's bottom row 4-5-6: the first winning move in column order is column 3 (index 2).
        {"445566", 3, -1000, 1000, 1000, 2, 1},
        // Red threatens (3,0), which comes first in the order; yellow's own four in column 1 still wins.
        {"151617", 3, -1000, 1000, 1000, 0, 1},
        // Red faces two playable yellow squares: one block is searched and yellow wins on the other.
        {"44553", 3, -1000, 1000, -999, 1, 2},
        {"44553", 3, -999, 1000, -999, -1, 2},
    };
    for (const auto& k : cases) {
        Position p = root(k.moves);
        bestmove = 0;
        EXPECT_EQ(alphabeta(p, k.depth, k.alpha, k.beta), k.value) << k.moves;
        if (k.bestcolumn >= 0) {
            const int height = bitcount((p.yellow | p.red) & (Bitboard{0x3F} << (8 * k.bestcolumn)));
            EXPECT_EQ(bestmove, cellbit(k.bestcolumn, height)) << k.moves;
        }
        EXPECT_EQ(nodes, k.nodes) << k.moves;
        EXPECT_EQ(maxply, k.nodes - 1) << k.moves;
    }
}

TEST_F(Search, HorizonAndExtension) {
    // Quiet at depth 0: the horizon value, one node, no table.
    Position p = root("4453");
    EXPECT_EQ(alphabeta(p, 0, -1000, 1000), horizoneval(p, threats));
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(maxply, 0);
    EXPECT_EQ(hashhits + hashmisses, 0);

    // Yellow threatens (3,0): red must block at depth -1, again without table, and the line
    // ends at the quiet position after the block.
    p = root("11223");
    const int v = alphabeta(p, 0, -1000, 1000);
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(maxply, 1);
    EXPECT_EQ(hashhits + hashmisses, 0);
    Position after = p;
    makemove(after, cellbit(3, 0));
    ThreatSet t = findthreats(p);
    EXPECT_EQ(v, -horizoneval(after, t));
}

TEST_F(Search, FailLowAndCutOff) {
    // Every move below alpha: the result is alpha, stored as an upper bound with index 0, and
    // the killer of the ply is the first move of the list.
    Position p = root("4453");
    EXPECT_EQ(alphabeta(p, 1, 500, 501), 500);
    const HashEntry e = hashread(static_cast<int>(hashkey & hashmask));
    EXPECT_EQ(e.check, static_cast<std::uint32_t>(hashkey >> 32));
    EXPECT_EQ((e.data >> 12) & 3, static_cast<std::uint32_t>(upper));
    EXPECT_EQ((e.data >> 22) & 0xF, 0u);
    EXPECT_EQ(killer[0], cellbit(3, 2));

    // A child value at or above beta is returned as it is, and nothing more is searched.
    p = root("4453");
    const int v = alphabeta(p, 1, -1000, -500);
    EXPECT_GE(v, -500);
    EXPECT_EQ(nodes, 2);
}

TEST_F(Search, RestoresItsState) {
    Position p = root("4453677134");
    const Position before = p;
    const ThreatSet t = threats;
    const std::uint64_t key = hashkey;
    alphabeta(p, 7, -1000, 1000);
    EXPECT_EQ(p.yellow, before.yellow);
    EXPECT_EQ(p.red, before.red);
    EXPECT_EQ(p.tomove, before.tomove);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(hashkey, key);
    EXPECT_EQ(threats.yellow, t.yellow);
    EXPECT_EQ(threats.red, t.red);
    EXPECT_GT(maxply, 0);

    // Red to move at the root comes back as 1.
    Position q = root("4");
    ASSERT_EQ(q.tomove, -1);
    alphabeta(q, 3, -1000, 1000);
    EXPECT_EQ(q.tomove, 1);
    EXPECT_EQ(q.red, 0u);
}
