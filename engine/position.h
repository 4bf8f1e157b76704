// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's picture of the board and its fixed tables.
//
// Bit layout of a Bitboard: column c owns byte c, row r (0 = bottom) is bit 8c + r.
//
//        col: 0  1  2  3  4  5  6
//   row 5     5 13 21 29 37 45 53
//   row 4     4 12 20 28 36 44 52
//   row 3     3 11 19 27 35 43 51
//   row 2     2 10 18 26 34 42 50
//   row 1     1  9 17 25 33 41 49
//   row 0     0  8 16 24 32 40 48
//
// Bits 6 and 7 of every byte and the whole top byte never hold a disc.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = std::uint64_t;

// All 42 cells.
inline constexpr Bitboard cellmask = 0x003F3F3F3F3F3F3FULL;
// Row 0 of every column.
inline constexpr Bitboard bottommask = 0x0001010101010101ULL;

// tomove: 2 = yellow to move, any other value = red to move.
struct Position {
    Bitboard yellow;
    Bitboard red;
    int tomove;
};

struct LineList {
    int linecount;
    Bitboard linemasks[16];
};

// Colour codes of tables indexed by side.
inline constexpr int yellowcode = 2;
inline constexpr int redcode = 1;

inline constexpr int columnorder[7] = {3, 2, 4, 1, 5, 0, 6};  // centre first
extern Bitboard linetable[69];
extern LineList celllines[64];
extern Bitboard cellreach[64];  // the union of a cell's celllines
extern std::uint64_t keytable[3][64];
extern int engineready;

// The bit of cell (column, row).
constexpr Bitboard cellbit(int column, int row) { return Bitboard{1} << (8 * column + row); }

// 63 minus the number of the lowest set bit; b must not be 0.
inline int cellindex(Bitboard b) { return 63 - std::countr_zero(b); }

inline int bitcount(Bitboard b) { return std::popcount(b); }

// The engine's random source: 15-bit draws from a 32-bit linear congruential state.
int nextrandom();
void seedrandom(std::uint32_t x);

// The same generator on a state of the caller's (the helpers of a parallel search have their own).
inline int nextrandomof(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// Sign-extends a 12-bit two's-complement field (the value field of table and cache entries).
inline int signextend12(std::uint32_t v) { return static_cast<int>((v & 0xFFF) ^ 0x800) - 0x800; }

// board: 42 cells, column-major (6c + r); +1 yellow, -1 red. colour +1 gives tomove 2, else -1.
Position boardtoposition(const int board[42], int colour);

// Fills moves with the one-bit drops in column order 3, 2, 4, 1, 5, 0, 6; returns their count.
inline int generatemoves(const Position& p, Bitboard moves[7]) {
    // Adding row 0 to every column's byte gives the lowest empty cell; a full column carries into bit 6.
    const Bitboard drops = ((p.yellow | p.red) + bottommask) & cellmask;
    int n = 0;
    for (int i = 0; i < 7; ++i) {
        const Bitboard m = drops & (Bitboard{0x3F} << (8 * columnorder[i]));
        if (m) moves[n++] = m;
    }
    return n;
}

inline void makemove(Position& p, Bitboard m) {
    if (p.tomove == 2) {
        p.yellow ^= m;
        p.tomove = 1;
    } else {
        p.red ^= m;
        p.tomove = 2;
    }
}

inline void unmakemove(Position& p, Bitboard m) {
    if (p.tomove == 2) {
        p.red ^= m;
        p.tomove = 1;
    } else {
        p.yellow ^= m;
        p.tomove = 2;
    }
}

// XOR of the yellow keys of the cells of yellow and the red keys of the cells of red.
std::uint64_t keyofcells(Bitboard yellow, Bitboard red);

// The key of a position's discs; the side to move is not part of it.
inline std::uint64_t positionkey(const Position& p) { return keyofcells(p.yellow, p.red); }

// The table builders, in the order initengine (findmove.h) runs them.
void buildlinetable();
void buildcelllines();
void buildkeytable();
