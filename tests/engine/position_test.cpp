// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "position.h"

namespace {

// The line tables are globals that these tests only read, so one build for the whole suite is
// enough. Tests declared with plain TEST do not get this setup and must not rely on the tables.
struct Tables : testing::Test {
    static void SetUpTestSuite() {
        buildlinetable();
        buildcelllines();
    }
};

// Turns a mask back into its number in linetable. A mask that is no line gives -1, which then
// shows in the compared list.
int lineindex(Bitboard l) {
    for (int i = 0; i < 69; ++i)
        if (linetable[i] == l) return i;
    return -1;
}

}  // namespace

TEST(Position, BoardConversionAndMoveGeneration) {
    int board[42] = {};
    Position p = boardtoposition(board, 1);
    EXPECT_EQ(p.yellow, 0u);
    EXPECT_EQ(p.red, 0u);
    // Yellow to move is 2 inside a Position, although the board and the caller use 1. Red may come
    // in as -1.
    EXPECT_EQ(p.tomove, 2);
    Bitboard moves[7];
    ASSERT_EQ(generatemoves(p, moves), 7);
    // Moves come out centre first, and a full column is left out without a gap. With column 1 full
    // below, column 5 therefore moves up from place 4 to place 3.
    const int order[7] = {3, 2, 4, 1, 5, 0, 6};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(moves[i], cellbit(order[i], 0)) << i;

    // Five discs in column 0: its move is the top cell. Six in column 1: no move there.
    for (int r = 0; r < 5; ++r) board[r] = r % 2 ? -1 : 1;
    // The board is stored by column, six cells each from the bottom up, so column c and row r are
    // at 6 * c + r.
    for (int r = 0; r < 6; ++r) board[6 + r] = r % 2 ? 1 : -1;
    board[12] = 7;  // not a disc
    p = boardtoposition(board, -1);
    EXPECT_EQ(p.tomove, -1);
    EXPECT_EQ(p.yellow, cellbit(0, 0) | cellbit(0, 2) | cellbit(0, 4) | cellbit(1, 1) | cellbit(1, 3) | cellbit(1, 5));
    ASSERT_EQ(generatemoves(p, moves), 6);
    EXPECT_EQ(moves[1], cellbit(2, 0));
    EXPECT_EQ(moves[3], cellbit(5, 0));
    EXPECT_EQ(moves[4], cellbit(0, 5));

    for (int& c : board) c = 1;
    EXPECT_EQ(generatemoves(boardtoposition(board, 1), moves), 0);
}

TEST(Position, MakeAndUnmakeKeepRedAsOne) {
    Position p{cellbit(3, 0), 0, -1};
    const Position before = p;
    makemove(p, cellbit(3, 1));
    EXPECT_EQ(p.red, cellbit(3, 1));
    EXPECT_EQ(p.tomove, 2);
    unmakemove(p, cellbit(3, 1));
    EXPECT_EQ(p.yellow, before.yellow);
    EXPECT_EQ(p.red, before.red);
    // Red came in as -1 and comes back as 1, so before.tomove cannot be compared here. Code that
    // tests for red has to accept both.
    EXPECT_EQ(p.tomove, 1);
}

TEST(Position, CellIndex) {
    EXPECT_EQ(cellindex(cellbit(0, 0)), 63);
    EXPECT_EQ(cellindex(cellbit(6, 5)), 10);
    EXPECT_EQ(cellindex(cellbit(3, 4)), 63 - 28);
    // With several bits set, the lowest one counts: (2,1) is bit 8 * 2 + 1 = 17, which gives 63 -
    // 17. The index runs against the bit number.
    EXPECT_EQ(cellindex(cellbit(6, 5) | cellbit(2, 1)), 63 - 17);
    EXPECT_EQ(bitcount(cellmask), 42);
}

TEST_F(Tables, LineTable) {
    std::set<Bitboard> seen;
    for (const Bitboard l : linetable) {
        EXPECT_EQ(bitcount(l), 4);
        EXPECT_EQ(l & ~cellmask, 0u);
        seen.insert(l);
    }
    EXPECT_EQ(seen.size(), 69u);
    // The order of the lines matters, since CellLines below expects fixed numbers. These samples
    // sit where the groups begin: 12 falling diagonals, 12 rising ones, 24 rows and 21 columns
    // make 69.
    EXPECT_EQ(linetable[0], cellbit(0, 3) | cellbit(1, 2) | cellbit(2, 1) | cellbit(3, 0));
    EXPECT_EQ(linetable[12], cellbit(0, 0) | cellbit(1, 1) | cellbit(2, 2) | cellbit(3, 3));
    EXPECT_EQ(linetable[24], cellbit(0, 0) | cellbit(1, 0) | cellbit(2, 0) | cellbit(3, 0));
    EXPECT_EQ(linetable[48], cellbit(0, 0) | cellbit(0, 1) | cellbit(0, 2) | cellbit(0, 3));
    EXPECT_EQ(linetable[68], cellbit(6, 2) | cellbit(6, 3) | cellbit(6, 4) | cellbit(6, 5));
}

TEST_F(Tables, CellLines) {
    // Written as the board is seen, top row first, hence the 5 - r below. A vertical line is
    // listed only under its third cell from below, because a disc there leaves just the top cell
    // to fill. The sum is thus 48 * 4 + 21 = 213, not 69 * 4.
    const int counts[6][7] = {{2, 3, 4, 6, 4, 3, 2}, {3, 5, 7, 9, 7, 5, 3}, {3, 6, 9, 11, 9, 6, 3},
                              {3, 6, 9, 11, 9, 6, 3}, {2, 4, 6, 8, 6, 4, 2}, {2, 3, 4, 6, 4, 3, 2}};
    int total = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(celllines[cellindex(cellbit(c, 5 - r))].linecount, counts[r][c]) << c << "," << 5 - r;
            total += celllines[cellindex(cellbit(c, 5 - r))].linecount;
        }
    // Subtracting all 64 records leaves zero only if the 22 indexes outside the board hold no
    // lines.
    for (int i = 0; i < 64; ++i) total -= celllines[i].linecount;
    EXPECT_EQ(total, 0) << "records of no cell stay empty";

    struct Case {
        int c, r;
        std::vector<int> lines;
    };
    const Case cases[] = {{0, 0, {12, 24}},
                          {0, 2, {14, 26, 48}},
                          {0, 5, {2, 29}},
                          {3, 2, {2, 4, 6, 15, 19, 23, 26, 32, 38, 44, 57}}};
    for (const auto& k : cases) {
        const LineList& list = celllines[cellindex(cellbit(k.c, k.r))];
        std::vector<int> got;
        for (int i = 0; i < list.linecount; ++i) got.push_back(lineindex(list.linemasks[i]));
        EXPECT_EQ(got, k.lines) << k.c << "," << k.r;
    }
}

TEST(Position, RandomSourceAndKeys) {
    seedrandom(1);
    EXPECT_EQ(nextrandom(), 41);  // the generator's well-known first draws from seed 1
    EXPECT_EQ(nextrandom(), 18467);
    EXPECT_EQ(nextrandom(), 6334);

    seedrandom(1);
    std::uint64_t first = 0;
    // Six draws make one key, and they are added, not joined by or: a draw such as 18467 is wider
    // than the 8-bit step, so neighbours overlap and carry.
    for (int offset = 0; offset <= 40; offset += 8) first += static_cast<std::uint64_t>(nextrandom()) << offset;
    seedrandom(1);
    buildkeytable();
    EXPECT_EQ(keytable[0][0], first);
    std::set<std::uint64_t> keys;
    for (auto& row : keytable)
        for (const std::uint64_t k : row) {
            EXPECT_LT(k, std::uint64_t{1} << 56);
            keys.insert(k);
        }
    // Three rows of 64 keys, all different; equal keys would let different positions share a hash
    // key.
    EXPECT_EQ(keys.size(), 192u);
    const std::uint64_t last = keytable[2][63];
    seedrandom(1);
    buildkeytable();
    EXPECT_EQ(keytable[2][63], last) << "the same table in every run";

    Position p{0, 0, 2};
    EXPECT_EQ(positionkey(p), 0u);
    const std::uint64_t empty = positionkey(p);
    p.yellow = cellbit(3, 0);
    p.red = cellbit(3, 1) | cellbit(2, 0);
    const std::uint64_t k = positionkey(p);
    EXPECT_EQ(k, keytable[2][cellindex(cellbit(3, 0))] ^ keytable[1][cellindex(cellbit(3, 1))] ^
                     keytable[1][cellindex(cellbit(2, 0))]);
    // Applying the same keys again cancels them, which is what allows a key to be updated disc by
    // disc when moves are made and taken back.
    EXPECT_EQ(k ^ keytable[2][cellindex(cellbit(3, 0))] ^ keytable[1][cellindex(cellbit(3, 1))] ^
                  keytable[1][cellindex(cellbit(2, 0))],
              empty);
}
