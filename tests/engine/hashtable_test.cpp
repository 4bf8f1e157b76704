// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "hashtable.h"

namespace {

constexpr std::uint64_t key(std::uint32_t high, std::uint32_t slot) { return (std::uint64_t{high} << 32) | slot; }

// Every test starts from a cleared table and a global hashkey that hashstore and hashlookup read
// on their own. The high half of a key is what an entry keeps as its check, the low half picks the
// slot, so a test that changes hashkey moves to another position.
struct Table : testing::Test {
    void SetUp() override {
        hashclear();
        hashkey = key(0xABCD, 1000);
    }
    // The value starts at 12345 so that a lookup which decides without writing it would show up.
    // Read lastvalue only after a nonzero return.
    int probe(int depth, int& alpha, int& beta, int& index) {
        int value = 12345;
        const int decided = hashlookup(depth, alpha, beta, value, index);
        lastvalue = value;
        return decided;
    }
    int lastvalue = 0;
};

}  // namespace

TEST_F(Table, FreshTableMisses) {
    // The index starts at 99 so that the -1 below proves a miss writes it.
    int alpha = -5, beta = 5, index = 99;
    EXPECT_EQ(probe(1, alpha, beta, index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(hashhits, 0);
    EXPECT_EQ(hashmisses, 1);
}

TEST_F(Table, ShallowEntryGivesOnlyItsMove) {
    // The result 4 lies inside the window -10 to 10, so it is stored as exact. Depth 3 is too
    // shallow for a probe at depth 5, which still counts as a hit because the move is usable.
    hashstore(3, -10, 10, 4, 5);
    int alpha = -10, beta = 10, index = -1;
    EXPECT_EQ(probe(5, alpha, beta, index), 0);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(hashhits, 1);
    EXPECT_EQ(hashmisses, 0);
    EXPECT_EQ(probe(3, alpha, beta, index), 1);
    EXPECT_EQ(lastvalue, 4);
}

TEST_F(Table, BoundsAgainstTheWindow) {
    struct Case {
        // The store window fixes the kind of bound: 5 against beta 5 is a lower bound, -5 against
        // alpha -5 an upper one. In rows that are not decided, the 0 under value is a filler and
        // is not compared.
        int storealpha, storebeta, result;  // stored at depth 4
        int alpha, beta;                    // probed at depth 4
        int decided, value, newalpha, newbeta, hits, misses;
    };
    const Case cases[] = {
        // exact whatever the window
        {-1, 8, 7, -500, -400, 1, 7, -500, -400, 1, 0},
        // lower 5
        {-1, 5, 5, -1, 5, 1, 5, -1, 5, 1, 0},
        {-1, 5, 5, 2, 9, 0, 0, 5, 9, 1, 0},
        {-1, 5, 5, 6, 9, 0, 0, 6, 9, 1, 1},
        // upper -5
        {-5, 0, -5, -5, 0, 1, -5, -5, 0, 1, 0},
        {-5, 0, -5, -9, 0, 0, 0, -9, -5, 1, 0},
        {-5, 0, -5, -9, -6, 0, 0, -9, -6, 1, 1},
    };
    for (const auto& k : cases) {
        hashclear();
        hashstore(4, k.storealpha, k.storebeta, k.result, 2);
        int alpha = k.alpha, beta = k.beta, index = -1;
        const int decided = probe(4, alpha, beta, index);
        EXPECT_EQ(decided, k.decided) << k.result << " " << k.alpha << " " << k.beta;
        if (decided) {
            EXPECT_EQ(lastvalue, k.value);
        }
        EXPECT_EQ(alpha, k.newalpha);
        EXPECT_EQ(beta, k.newbeta);
        EXPECT_EQ(index, 2);
        EXPECT_EQ(hashhits, k.hits);
        // A bound that cannot narrow the window counts as both hit and miss: lower 5 lifts alpha 2
        // to 5, but does nothing for alpha 6.
        EXPECT_EQ(hashmisses, k.misses);
    }
}

TEST_F(Table, Packing) {
    struct Case {
        int alpha, beta, result, bound;
    };
    // In the row 9, 3, 7 the window is inverted and the result passes both tests, so the upper
    // bound must take precedence.
    const Case cases[] = {{-1, 7, 7, lower}, {7, 20, 7, upper}, {-1, 8, 7, exact}, {9, 3, 7, upper}, {-1000, 1000, -999, exact}};
    for (const auto& k : cases) {
        hashclear();
        hashstore(41, k.alpha, k.beta, k.result, 6);
        const HashEntry e = hashread(1000);
        EXPECT_EQ(e.check, 0xABCDu);
        EXPECT_EQ((e.data >> 12) & 3, static_cast<std::uint32_t>(k.bound)) << k.alpha << " " << k.beta;
        // Sign extension of the 12-bit value: -999 is stored as 0xC19, the xor gives 0x419 or
        // 1049, and 1049 - 2048 is -999 again.
        EXPECT_EQ(static_cast<int>((e.data & 0xFFF) ^ 0x800) - 0x800, k.result);
        EXPECT_EQ((e.data >> 14) & 0xFF, 41u);
        EXPECT_EQ((e.data >> 22) & 0xF, 6u);
    }
}

TEST_F(Table, Replacement) {
    // Four other positions at depths 5, 3, 3, 7: the first depth-3 slot goes.
    const int depths[4] = {5, 3, 3, 7};
    for (int i = 0; i < 4; ++i) {
        hashkey = key(100 + i, 1000 + i);
        hashstore(depths[i], -1, 1, 0, 0);
    }
    hashkey = key(0xABCD, 1000);
    // The new entry is shallower than all four candidates and is stored all the same; depth only
    // chooses the victim.
    hashstore(2, -1, 1, 0, 0);
    EXPECT_EQ(hashread(1000).check, 100u);
    EXPECT_EQ(hashread(1001).check, 0xABCDu);
    EXPECT_EQ(hashread(1002).check, 102u);
    EXPECT_EQ(hashread(1003).check, 103u);

    // The same position is overwritten in place, also by a shallower search.
    hashstore(1, -1, 1, 0, 3);
    EXPECT_EQ((hashread(1001).data >> 14) & 0xFF, 1u);
    int n = 0;
    for (int i = 1000; i < 1004; ++i) n += hashread(i).check == 0xABCDu;
    EXPECT_EQ(n, 1);
}

TEST_F(Table, LastSlotRunsPastTheEnd) {
    hashkey = key(7, hashmask);
    for (int i = 0; i < 4; ++i) {
        hashkey = key(7 + i, hashmask);
        // Each store finds the slots before it taken at depth 5 and moves on to the next empty
        // one, so the table needs three entries beyond hashmask.
        hashstore(5, -1, 1, 0, 0);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hashread(static_cast<int>(hashmask) + i).check, 7u + i);
}

// A clear must leave every slot reading as zero bits, also after the generation count wraps,
// and a key with a zero high half matches an empty slot as an entry of depth 0.
TEST_F(Table, ClearReadsAsZeroBits) {
    for (int round = 0; round < 2 * static_cast<int>(hashmaxgeneration) + 4; ++round) {
        hashclear();
        int alpha = -3, beta = 3, index = -1;
        hashkey = key(0xABCD, 1000);
        // If an old generation became valid again, this probe would find the depth 9 entry of an
        // earlier round and give index 4.
        ASSERT_EQ(probe(1, alpha, beta, index), 0) << round;
        ASSERT_EQ(index, -1);
        hashstore(9, -3, 3, 1, 4);
        ASSERT_EQ(probe(9, alpha, beta, index), 1);
        hashkey = key(0, 5000);
        ASSERT_EQ(probe(1, alpha, beta, index), 0);
        ASSERT_EQ(index, 0) << "an empty slot matches a zero high half";
    }
    hashclear();
    EXPECT_EQ(hashhits, 0);
    EXPECT_EQ(hashmisses, 0);
    // The range covers slots 1000 to 1003, where the rounds above could have stored.
    for (int i = 995; i < 1010; ++i) EXPECT_EQ(hashread(i).data, 0u);
}
