// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's board: the discs of the side to move, all discs, and the disc count.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dropstone::solver {

// One bit a cell. Column c (0 = leftmost) owns the seven bits 7c to 7c + 6; the cell of row r
// (0 = bottom) is bit 7c + r. Bit 7c + 6 of every column, the column's "roof", never holds a disc:
// it stops a line from wrapping into the next column, and it is where the key marks a full column.
//
//    roof   6 13 20 27 34 41 48
//    row 5  5 12 19 26 33 40 47
//    row 4  4 11 18 25 32 39 46
//    row 3  3 10 17 24 31 38 45
//    row 2  2  9 16 23 30 37 44
//    row 1  1  8 15 22 29 36 43
//    row 0  0  7 14 21 28 35 42
//          c0 c1 c2 c3 c4 c5 c6
using Bitboard = std::uint64_t;

inline constexpr int columns = 7;
inline constexpr int rows = 6;
inline constexpr int cells = columns * rows;
// The columns from the centre out, the left one of two first.
inline constexpr int centrefirst[columns] = {3, 2, 4, 1, 5, 0, 6};
inline constexpr int columnbits = rows + 1;

// The bit of a cell.
constexpr Bitboard cellbit(int column, int row) { return Bitboard{1} << (columnbits * column + row); }

// The six cells of a column.
constexpr Bitboard columnmask(int column) { return ((Bitboard{1} << rows) - 1) << (columnbits * column); }

// The bottom cell of every column.
inline constexpr Bitboard bottomrow = [] {
    Bitboard b = 0;
    for (int c = 0; c < columns; ++c) b |= cellbit(c, 0);
    return b;
}();

// Every cell of the board (no roof bits).
inline constexpr Bitboard boardmask = bottomrow * ((Bitboard{1} << rows) - 1);

// The cells of rows 1, 3 and 5 (counted from 0 at the bottom): the squares a second player
// claims by answering every move in the same column.
inline constexpr Bitboard oddrows = bottomrow * ((Bitboard{1} << 1) | (Bitboard{1} << 3) | (Bitboard{1} << 5));

// True when the discs of b hold four in a line.
constexpr bool hasfour(Bitboard b) {
    for (const int d : {1, columnbits - 1, columnbits, columnbits + 1}) {
        const Bitboard pairs = b & (b >> d);
        if (pairs & (pairs >> 2 * d)) return true;
    }
    return false;
}

// The empty cells (on or off the board's playable tops) that would complete four in a line for
// the discs of b. Cells outside the board are removed.
constexpr Bitboard threatcells(Bitboard b, Bitboard empty) {
    // Vertical: three discs below the cell.
    Bitboard t = (b << 1) & (b << 2) & (b << 3);
    for (const int d : {columnbits - 1, columnbits, columnbits + 1}) {
        const Bitboard pairs = (b << d) & (b << 2 * d);
        t |= pairs & (b << 3 * d);   // three to the left
        t |= pairs & (b >> d);       // two left, one right
        const Bitboard rpairs = (b >> d) & (b >> 2 * d);
        t |= rpairs & (b >> 3 * d);  // three to the right
        t |= rpairs & (b << d);      // one left, two right
    }
    return t & empty;
}

// A column's mirror image: column c becomes column 6 - c.
constexpr Bitboard mirror(Bitboard b) {
    constexpr Bitboard column0 = (Bitboard{1} << columnbits) - 1;
    Bitboard m = 0;
    for (int c = 0; c < columns; ++c) {
        const int shift = columnbits * (columns - 1 - 2 * c);
        const Bitboard part = b & (column0 << (columnbits * c));
        m |= shift >= 0 ? part << shift : part >> -shift;
    }
    return m;
}

// Scores are from the side to move's view, on the scale of the published benchmark sets: a win
// with the disc that makes m discs on the board scores (44 - m) / 2, so the sooner, the higher
// (a win on the 7th disc scores 18, on the 41st 1); a loss is the winner's score negated; a
// draw 0. No four can stand before the 7th disc, so an earlier disc counts as the 7th.
constexpr int winscore(int discsatwin) { return (cells + 2 - (discsatwin < 7 ? 7 : discsatwin)) / 2; }
inline constexpr int maxscore = winscore(7);
inline constexpr int minscore = -maxscore;

// The disc count at the end of the game for a score, given the disc count now: the winner's disc.
// Returns cells for a draw.
constexpr int endofgame(int score, int discs) {
    if (score == 0) return cells;
    // The winner moves when the disc count has its parity: the mover's discs are discs+1, discs+3, ...
    const int winnerparity = (score > 0 ? discs + 1 : discs + 2) % 2;
    const int s = score > 0 ? score : -score;
    int m = cells + 2 - 2 * s;  // (44 - m) / 2 == s for m and m - 1
    if (m % 2 != winnerparity) --m;
    return m;
}

class Position {
public:
    // The empty board.
    Position() = default;

    // The position after a list of moves ("4453": columns 1 to 7, the first player first; "" or
    // "-" the empty board). Empty when a move is not a column, goes into a full column, or
    // follows a four in a line.
    static std::optional<Position> frommoves(std::string_view moves);

    // The discs of the side to move, and all discs.
    Bitboard mover() const { return mine; }
    Bitboard opponent() const { return all ^ mine; }
    Bitboard discs() const { return all; }
    int plies() const { return count; }
    bool full() const { return count == cells; }

    // The cell where each column that is not full takes its next disc.
    Bitboard playable() const { return (all + bottomrow) & boardmask; }
    bool canplay(int column) const { return (all & cellbit(column, rows - 1)) == 0; }

    // Plays the disc on cell, one of playable().
    void play(Bitboard cell) {
        assert(std::has_single_bit(cell) && (cell & playable()));
        mine ^= all;  // the opponent becomes the side to move
        all |= cell;
        ++count;
    }
    void playcolumn(int column) {
        assert(canplay(column));
        play(playable() & columnmask(column));
    }

    // The empty cells (playable now or later) where either side would complete four in a line.
    Bitboard moverthreats() const { return threatcells(mine, boardmask & ~all); }
    Bitboard opponentthreats() const { return threatcells(all ^ mine, boardmask & ~all); }

    // True when the side that just moved has four in a line.
    bool lastmovewon() const { return hasfour(all ^ mine); }

    // A unique number for the position: per column, the mover's discs and a bit above the top
    // disc. Mirror images share the smaller of their two keys; mirrored says which one this is.
    Bitboard key() const { return mine + all + bottomrow; }
    Bitboard canonicalkey(bool& mirrored) const {
        const Bitboard k = key();
        const Bitboard m = mirror(k);
        mirrored = m < k;
        return mirrored ? m : k;
    }

    // The same position seen in a mirror.
    Position mirrored() const {
        Position p = *this;
        p.mine = mirror(mine);
        p.all = mirror(all);
        return p;
    }

private:
    Bitboard mine = 0;
    Bitboard all = 0;
    int count = 0;
};

inline std::optional<Position> Position::frommoves(std::string_view moves) {
    Position p;
    if (moves == "-") return p;
    for (const char ch : moves) {
        const int c = ch - '1';
        if (c < 0 || c >= columns || !p.canplay(c) || p.lastmovewon()) return std::nullopt;
        p.playcolumn(c);
    }
    return p;
}

}  // namespace dropstone::solver
