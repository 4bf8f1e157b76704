// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book: the exact score and a best move of every position with a given number of
// discs, so that no search needs to go deeper than that from an earlier position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "position.h"

namespace dropstone::solver {

// The file, all numbers little-endian:
//   bytes  0- 7  magic: "DSTNBOOK" for a book, "DSTNPART" for one part of a book made in shards
//   bytes  8-11  format version (3)
//   bytes 12-15  disc count of every position
//   bytes 16-19  shard number (0 for a book)
//   bytes 20-23  number of shards (1 for a book, at most maxshards)
//   bytes 24-31  number of entries
//   bytes 32-39  checksum: FNV-1a (64 bits) of bytes 0-31 and then of every byte from 40 on
//   bytes 40-43  the lowest score of the entries, signed (0 when there are none or they are kept
//                by key)
//   bytes 44-47  the bytes of an entry, which say how the entries are kept: 8 by key, 1 or 2 by
//                number (2 when a code does not fit in one); by number whenever the file is the
//                smaller for it
//   then, kept by key, the entries, 8 bytes each, in increasing key order:
//     bits  0- 5  score + 32, from the view of the side to move
//     bits  6- 8  a best move, column 0 to 6 of the position as its key shows it
//     bits  9-57  the position's key (Position::canonicalkey)
//   or, kept by number, the positions present: one bit for each position number (below), in
//     64-bit words, bit i of word w for number 64w + i, the bits past the last number clear; then
//     the entries, one for each bit set, in increasing number order, each the code
//     (score - lowest) * 7 + move, the score and move as above
// A position of d discs has a number: the rank of its column heights among all heights of d discs
// in all (column 0's height first), times the ways the mover's floor(d / 2) discs may lie among
// the d, plus the rank of the way they do (the discs taken column by column from the bottom, in
// the combinatorial number system). Mirror images have two numbers; a book
// holds the position whose own key is the canonical key (Position::canonicalkey), and so one
// entry for the two.
class Book {
public:
    struct Entry {
        Bitboard key;
        int score;
        int move;
    };

    static constexpr std::uint32_t version = 3;
    // The most parts a book may be made in.
    static constexpr int maxshards = 100000;

    // An empty book of no depth.
    Book() = default;

    // Reads a file; on failure returns the reason ("not an opening book", "truncated", "format
    // version 7, not 3", "checksum mismatch", ...) and leaves the book as it was. part accepts the
    // parts of a sharded book (and books); otherwise only a whole book. Only a regular file is
    // read (a FIFO would block), and never more memory is taken than half as much again as the
    // file's size.
    std::string load(const std::string& path, bool part = false);

    // Writes the entries (in any order; each of a position of plies discs, once) as a book, or
    // with shards > 1 as part shard of shards. Writes through a temporary file (path.XXXXXX)
    // renamed over path, and syncs the folder; a temporary file of an earlier run that was
    // killed, a minute old, is removed. Returns "" or the reason of a failure.
    static std::string write(const std::string& path, int plies, std::vector<Entry> entries, int shard = 0,
                             int shards = 1);

    int plies() const { return depth; }
    int shard() const { return shardnumber; }
    int shards() const { return shardcount; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // The entry of p, which must have plies() discs; mirrored back to p's own columns.
    std::optional<Entry> lookup(const Position& p) const;

    // Every entry, in key order.
    std::vector<Entry> entries() const;

    // The positions a book of this depth holds: every position with plies discs that a game can
    // reach from `from` (by default the empty board) with no four in a line, one of each mirror
    // pair (the one whose own key is the canonical key), in increasing key order.
    static std::vector<Position> positionsat(int plies, const Position& from = Position{});

    // An entry as one word (bits 0-5 the score + 32, bits 6-8 the move, the key above), as a book
    // in the making journals it; unpack checks nothing.
    static std::uint64_t pack(const Entry& e);
    static Entry unpack(std::uint64_t w);

private:
    Entry decode(std::size_t i) const;  // the i-th entry, without its key

    // The entries as the file keeps them: by key, or by number.
    std::vector<std::uint64_t> byword;   // by key: the words
    std::vector<std::uint64_t> present;  // by number: the positions' bits
    std::vector<std::uint32_t> before;   // the bits set in present before each of its words
    std::vector<unsigned char> codes;    // the entries' codes
    int lowest = 0;                      // the lowest score, by number
    int codebytes = 8;                   // an entry's bytes, as the file's header says
    int depth = -1;
    int shardnumber = 0;
    int shardcount = 1;
};

}  // namespace dropstone::solver
