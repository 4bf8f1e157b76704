// SPDX-License-Identifier: GPL-3.0-or-later
// Threat squares (empty cells that would complete a side's four) and the horizon evaluation.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "position.h"

struct ThreatSet {
    Bitboard yellow;
    Bitboard red;
};

// check: the high half of the entry's threatkey; data bits 0-11: the 12-bit signed value.
// Read and written as one 64-bit word, as the threads of a parallel search share the cache.
struct alignas(8) EvalEntry {
    std::uint32_t check;
    std::uint32_t data;
};

inline constexpr int evalcachesize = 100000;

extern ThreatSet threats;  // the search's current threat squares
extern EvalEntry evalcache[evalcachesize];
extern int randomness;  // noise amount added to every horizon value

// The threat squares of both sides, from the discs alone.
ThreatSet findthreats(const Position& p);

// Every cell that completes a four of own: the other three cells of some line hold own discs.
// Shifts by 1 (up a column), 8 (across a row), 7 and 9 (the diagonals); rows 6 and 7 of every
// column byte and the top byte hold no disc, so no line of shifted bits wraps into another column.
inline Bitboard foursquares(Bitboard own) {
    Bitboard r = (own << 1) & (own << 2) & (own << 3);
    for (const int d : {8, 7, 9}) {
        const Bitboard before = (own << d) & (own << 2 * d);
        r |= before & ((own << 3 * d) | (own >> d));
        const Bitboard after = (own >> d) & (own >> 2 * d);
        r |= after & ((own >> 3 * d) | (own << d));
    }
    return r & cellmask;
}

// side (2 yellow, 1 red) has just dropped disc m into p: adds the threat squares that disc created,
// the empty cells completing a four of side on a line through m (cellreach).
inline void addthreats(ThreatSet& t, const Position& p, Bitboard m, int side) {
    const Bitboard own = side == yellowcode ? p.yellow : p.red;
    const Bitboard added = foursquares(own) & ~(p.yellow | p.red) & cellreach[cellindex(m)];
    (side == yellowcode ? t.yellow : t.red) |= added;
}

// True when some move lands on a threat square of either side.
inline bool onthreat(const Bitboard moves[], int count, const ThreatSet& t) {
    const Bitboard all = t.yellow | t.red;
    for (int i = 0; i < count; ++i)
        if (moves[i] & all) return true;
    return false;
}

// Every cell one to four rows above a cell of squares, within its column.
inline Bitboard threatshadow(Bitboard squares) {
    constexpr Bitboard keep = 0x001F9F9F9F9F9F9FULL;  // rows 0-4: nothing shifts out of its column
    Bitboard s = (squares & keep) << 1;
    s |= (s & keep) << 1;
    s |= (s & keep) << 1;
    s |= (s & keep) << 1;
    return s;
}

// Cells that lie in the shadow themselves or have it in one of the two cells above.
inline Bitboard threatzone(Bitboard shadow) {
    return ((((shadow >> 1) | shadow) & 0x007E7E7E7E7E7E7EULL) >> 1) | (shadow & cellmask);
}

// -100, 0 or +100 from yellow's point of view: which side the order of filling favours.
int threateval(Bitboard yellowonly, Bitboard redonly, Bitboard shared);

// Key of a threat configuration: yellow squares keyed as yellow discs, red squares as red ones.
std::uint64_t threatkey(const ThreatSet& t);

// Value of a quiet position for the side to move, with the cache and the noise.
int horizoneval(const Position& p, const ThreatSet& t);

// horizoneval drawing its noise from randstate instead of the engine's random source.
int horizonevalof(const Position& p, const ThreatSet& t, std::uint32_t& randstate);
