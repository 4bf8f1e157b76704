// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's board and table on their own: moves, keys, mirror images and threat cells against
// a plain cell-by-cell reading of the board; the table's bounds, merging and replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver/position.h"
#include "solver/table.h"

namespace {

using namespace dropstone::solver;

// The board cell by cell: 0 empty, 1 the side to move, 2 the other.
struct Cells {
    int at[columns][rows] = {};

    explicit Cells(const Position& p) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                at[c][r] = (p.mover() & cellbit(c, r)) ? 1 : (p.opponent() & cellbit(c, r)) ? 2 : 0;
    }

    // Whether side has four in a line, or, given a cell, four in a line through that cell with a
    // disc of its own added there.
    bool fourwith(int side, int column, int row) const {
        const auto mine = [&](int c, int r) {
            return c >= 0 && c < columns && r >= 0 && r < rows && ((c == column && r == row) || at[c][r] == side);
        };
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                for (const auto& [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
                    bool line = true, throughcell = column < 0;
                    for (int i = 0; i < 4; ++i) {
                        line &= mine(c + i * dc, r + i * dr);
                        throughcell |= c + i * dc == column && r + i * dr == row;
                    }
                    if (line && throughcell) return true;
                }
        return false;
    }
    bool four(int side) const { return fourwith(side, -1, -1); }
};

// Random games: the position after each move, until a four or a full board.
template <class Check>
void randomgames(int games, Check&& check) {
    std::mt19937 random(20240101);
    for (int g = 0; g < games; ++g) {
        Position p;
        std::string moves;
        while (!p.full() && !p.lastmovewon()) {
            int c;
            do c = static_cast<int>(random() % columns);
            while (!p.canplay(c));
            p.playcolumn(c);
            moves += static_cast<char>('1' + c);
            check(p, moves);
        }
    }
}

TEST(SolverPosition, MovesFromTextAndWhatIsRefused) {
    struct Case {
        const char* moves;
        bool playable;
        int plies;
    };
    const Case cases[] = {
        {"", true, 0},        {"-", true, 0},          {"4453", true, 4},  {"111111", true, 6},
        {"1111111", false, 0}, {"8", false, 0},        {"40", false, 0},   {"1212121", true, 7},
        {"12121212", false, 0}, {"4 4", false, 0},
    };
    for (const Case& c : cases) {
        const auto p = Position::frommoves(c.moves);
        ASSERT_EQ(p.has_value(), c.playable) << c.moves;
        if (p) {
            EXPECT_EQ(p->plies(), c.plies) << c.moves;
        }
    }
    // Yellow's four in column 1 is the last move's: won, from the view of red, now to move.
    EXPECT_TRUE(Position::frommoves("1212121")->lastmovewon());
    EXPECT_FALSE(Position::frommoves("121212")->lastmovewon());
}

TEST(SolverPosition, FoursAndThreatCellsAgreeWithTheBoardCellByCell) {
    randomgames(300, [](const Position& p, const std::string& moves) {
        const Cells cells(p);
        ASSERT_EQ(p.lastmovewon(), cells.four(2)) << moves;
        ASSERT_EQ(hasfour(p.mover()), cells.four(1)) << moves;
        Bitboard mover = 0, opponent = 0;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                if (cells.at[c][r] != 0) continue;
                if (cells.fourwith(1, c, r)) mover |= cellbit(c, r);
                if (cells.fourwith(2, c, r)) opponent |= cellbit(c, r);
            }
        ASSERT_EQ(p.moverthreats(), mover) << moves;
        ASSERT_EQ(p.opponentthreats(), opponent) << moves;
    });
    // Three in a row at the right edge: the cell to its left, nothing wrapped into column 1.
    const Position edge = *Position::frommoves("51617");
    EXPECT_EQ(edge.opponentthreats(), cellbit(3, 0));
    EXPECT_EQ(edge.moverthreats(), 0u);
}

TEST(SolverPosition, KeysNameEachPositionAndMirrorImagesShareTheCanonicalOne) {
    // Every position of up to 6 discs: one key each, and each key one position.
    std::map<Bitboard, std::pair<Bitboard, Bitboard>> seen;
    const auto visit = [&](auto&& self, const Position& p, int depth) -> void {
        const auto [it, added] = seen.emplace(p.key(), std::pair{p.mover(), p.discs()});
        ASSERT_EQ(it->second, std::pair(p.mover(), p.discs())) << "two positions of key " << p.key();
        if (!added || depth == 0 || p.lastmovewon()) return;
        for (int c = 0; c < columns; ++c) {
            Position child = p;
            child.playcolumn(c);
            self(self, child, depth - 1);
        }
    };
    visit(visit, Position{}, 6);
    // The published counts of positions after 0 to 6 discs: 1, 7, 49, 238, 1120, 4263, 16422.
    EXPECT_EQ(seen.size(), 22100u);
    randomgames(200, [](const Position& p, const std::string& moves) {
        std::string mirroredmoves;
        for (const char ch : moves) mirroredmoves += static_cast<char>('1' + '7' - ch);
        const Position m = *Position::frommoves(mirroredmoves);
        ASSERT_EQ(p.mirrored().key(), m.key()) << moves;
        ASSERT_EQ(m.mirrored().key(), p.key()) << moves;
        ASSERT_EQ(mirror(p.key()), m.key()) << moves;
        bool a, b;
        ASSERT_EQ(p.canonicalkey(a), m.canonicalkey(b)) << moves;
        ASSERT_TRUE(a != b || p.key() == m.key()) << moves;
        ASSERT_EQ(p.canonicalkey(a), std::min(p.key(), m.key())) << moves;
        ASSERT_LT(p.key(), Bitboard{1} << 49) << moves;
    });
}

// Keys that fall into one bucket of a table of one region: k, k + buckets, k + 2 buckets, ...
struct Collisions {
    Table table{std::size_t{1} << 20};
    std::size_t buckets = table.bytes() / 16;
    Bitboard key(int i) const { return 0x123456789ull + static_cast<Bitboard>(i) * buckets; }
};

TEST(SolverTable, StoresAndMergesBoundsAndForgets) {
    Collisions c;
    const Bitboard k = c.key(0);
    Bounds b = c.table.probe(k, 10);
    EXPECT_EQ(std::tuple(b.lower, b.upper, b.move), std::tuple(minscore, maxscore, -1));
    c.table.store(k, 10, -3, 5, 2, 100);
    b = c.table.probe(k, 10);
    EXPECT_EQ(std::tuple(b.lower, b.upper, b.move), std::tuple(-3, 5, 2));
    // A later proof narrows the interval; a proof without a move keeps the move known.
    c.table.store(k, 10, 1, 8, -1, 10);
    b = c.table.probe(k, 10);
    EXPECT_EQ(std::tuple(b.lower, b.upper, b.move), std::tuple(1, 5, 2));
    c.table.store(k, 10, minscore, 1, 6, 10);
    b = c.table.probe(k, 10);
    EXPECT_TRUE(b.exact());
    EXPECT_EQ(std::tuple(b.lower, b.move), std::tuple(1, 6));
    // The extremes of the scale and of the moves survive the packing.
    c.table.store(c.key(1), 10, minscore, maxscore, 0, 1);
    b = c.table.probe(c.key(1), 10);
    EXPECT_EQ(std::tuple(b.lower, b.upper, b.move), std::tuple(minscore, maxscore, 0));
    c.table.clear();
    EXPECT_EQ(c.table.probe(k, 10).upper, maxscore);
    EXPECT_EQ(c.table.probe(k, 10).move, -1);
}

TEST(SolverTable, ANewKeyTakesTheSlotOfLessWork) {
    Collisions c;
    const auto held = [&](int i) { return c.table.probe(c.key(i), 10).move == i % columns; };
    c.table.store(c.key(0), 10, 0, 0, 0, 1 << 20);  // dear
    c.table.store(c.key(1), 10, 0, 0, 1, 1);        // cheap
    EXPECT_TRUE(held(0) && held(1));
    c.table.store(c.key(2), 10, 0, 0, 2, 1 << 10);  // takes the cheap one's slot
    EXPECT_TRUE(held(0) && !held(1) && held(2));
    c.table.store(c.key(3), 10, 0, 0, 3, 1);        // the latest always goes in
    EXPECT_TRUE(held(0) && !held(2) && held(3));
    c.table.store(c.key(4), 10, 0, 0, 4, std::uint64_t{1} << 40);  // dearer than the dear one
    EXPECT_TRUE(held(0) && !held(3) && held(4));
    c.table.store(c.key(5), 10, 0, 0, 5, 1);
    EXPECT_TRUE(!held(0) && held(4) && held(5));
    // Work adds up over the proofs of one key: a key stored again keeps its slot.
    c.table.store(c.key(5), 10, 0, 0, 5, 1);
    EXPECT_TRUE(held(4) && held(5));
}

TEST(SolverTable, KeysThatShareTheStoredBitsNeverShareAnEntry) {
    // The smallest table there may be: keys alike in their 44 stored bits fall into other
    // buckets, and one bucket's keys differ in them.
    Table smallest(37 * 16);
    ASSERT_EQ(smallest.bytes(), 37u * 16);
    const Bitboard k = 0x1F2E3D4C5Bull;
    smallest.store(k, 10, 2, 2, 3, 1);
    for (Bitboard j = 1; j < 32; ++j) EXPECT_EQ(smallest.probe(k + (j << 44), 10).move, -1) << j;
    for (Bitboard j = 1; j < 32; ++j) EXPECT_EQ(smallest.probe(k + j * 37, 10).move, -1) << j;
    EXPECT_EQ(smallest.probe(k, 10).move, 3);
}

TEST(SolverTable, FewerThan32BucketsAreRefused) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{16}, std::size_t{31 * 16}, std::size_t{36 * 16}})
        EXPECT_THROW(Table{bytes}, std::invalid_argument) << bytes;
    EXPECT_NO_THROW(Table{37 * 16});
}

TEST(SolverTable, TheRegionsSplitByDiscCount) {
    // Large enough for two regions: a key is found only in the region of its disc count.
    Table t(std::size_t{512} << 20);
    t.store(77, Table::deepfrom - 1, 1, 1, 4, 1);
    EXPECT_EQ(t.probe(77, Table::deepfrom - 1).move, 4);
    EXPECT_EQ(t.probe(77, 2).move, 4);
    EXPECT_EQ(t.probe(77, Table::deepfrom).move, -1);
}

// The key whose spread is s: spread undone step by step.
Bitboard unspread(Bitboard s) {
    s ^= (s >> 24) ^ (s >> 48);
    std::uint64_t inverse = 0x9E3779B97F4A7C15ull;  // Newton's steps to its inverse modulo 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - 0x9E3779B97F4A7C15ull * inverse;
    return (s * inverse) & spreadmask;
}

TEST(SolverTable, AGrowingRegionKeepsWhatItHeldAndNeverMistakesAKey) {
    ASSERT_EQ(spread(unspread(0x1ABCDEF012345ull)), 0x1ABCDEF012345ull);
    GrowingRegion region(std::size_t{1} << 20, 0);
    ASSERT_EQ(region.bytesinuse(), minbuckets * Buckets::bucketbytes);
    // What each key's entry says, made from the key.
    const auto bound = [](Bitboard k) { return static_cast<int>(k % 37) + minscore; };
    const auto move = [](Bitboard k) { return static_cast<int>(k % columns); };
    // First 32 keys alike in every bit of their spread but bits 0 to 4, dear to keep them, then
    // cheap random ones that make the region grow.
    constexpr Bitboard tag = 0x468ACE13579;
    std::vector<Bitboard> keys;
    for (Bitboard j = 0; j < 32; ++j) keys.push_back(unspread(tag << 5 | j));
    std::mt19937_64 random(7);
    while (keys.size() < 40000) keys.push_back(random() & spreadmask);
    const auto heldright = [&](Bitboard k) {
        const Bounds b = region.probe(k);
        if (b.move < 0) return false;
        EXPECT_EQ(std::tuple(b.lower, b.upper, b.move), std::tuple(bound(k), bound(k), move(k))) << k;
        return true;
    };
    // Before each store, the dear keys and the last 1000 that are held; after a store that grew
    // the region, all of them must be held still, but for the one the store itself may have
    // pushed out.
    int growths = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t before = region.bytesinuse();
        std::vector<Bitboard> held;
        const auto watch = [&](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j)
                if (region.probe(keys[j]).move >= 0) held.push_back(keys[j]);
        };
        watch(0, std::min<std::size_t>(i, 32));
        watch(std::max<std::size_t>(32, i < 1000 ? 0 : i - 1000), i);
        region.store(keys[i], bound(keys[i]), bound(keys[i]), move(keys[i]), i < 32 ? std::uint64_t{1} << 40 : 1);
        if (region.bytesinuse() == before) continue;
        ++growths;
        EXPECT_LE(std::count_if(held.begin(), held.end(), [&](Bitboard k) { return !heldright(k); }), 1)
            << "lost in growing to " << region.bytesinuse();
    }
    EXPECT_GE(growths, 10);
    EXPECT_EQ(region.bytesinuse(), region.bytes());
    for (std::size_t i = 0; i < 32; ++i) EXPECT_TRUE(heldright(keys[i])) << i;
    for (const Bitboard k : keys) heldright(k);
    // Keys never stored that share a bucket with a dear key at the smallest size: their tags
    // differ from its tag in one high bit, besides low bits.
    for (Bitboard j = 32; j < 64; ++j) EXPECT_EQ(region.probe(unspread((tag << 5 ^ j << 40) | (j & 31))).move, -1);
    region.clear();
    EXPECT_EQ(region.bytesinuse(), minbuckets * Buckets::bucketbytes);
    for (const Bitboard k : keys) ASSERT_EQ(region.probe(k).move, -1);
}

#ifndef NDEBUG
// Built with asserts (Debug, the sanitizer builds): the solver's own asserts run too.
TEST(SolverTableDeathTest, AnEmptyIntervalIsCaughtByTheSolversAsserts) {
    Table t(std::size_t{1} << 20);
    EXPECT_DEATH(t.store(5, 10, 3, 2, -1, 1), "lower <= upper");
}
#endif

}  // namespace
