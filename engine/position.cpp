// SPDX-License-Identifier: GPL-3.0-or-later
#include "position.h"

Bitboard linetable[69];
LineList celllines[64];
Bitboard cellreach[64];
std::uint64_t keytable[3][64];
int engineready = 0;

namespace {
std::uint32_t randstate = 1;
}

int nextrandom() { return nextrandomof(randstate); }

void seedrandom(std::uint32_t x) { randstate = x; }

Position boardtoposition(const int board[42], int colour) {
    Position p{0, 0, colour == 1 ? 2 : -1};
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r) {
            const int v = board[6 * c + r];
            if (v == 1) p.yellow |= cellbit(c, r);
            else if (v == -1) p.red |= cellbit(c, r);
        }
    return p;
}

std::uint64_t keyofcells(Bitboard yellow, Bitboard red) {
    std::uint64_t key = 0;
    for (Bitboard b = yellow; b; b &= b - 1) key ^= keytable[yellowcode][cellindex(b)];
    for (Bitboard b = red; b; b &= b - 1) key ^= keytable[redcode][cellindex(b)];
    return key;
}

void buildlinetable() {
    int n = 0;
    auto line = [](int c, int r, int dc, int dr) {
        Bitboard l = 0;
        for (int k = 0; k < 4; ++k) l |= cellbit(c + k * dc, r + k * dr);
        return l;
    };
    for (int c = 0; c < 4; ++c)
        for (int t = 3; t <= 5; ++t) linetable[n++] = line(c, t, 1, -1);
    for (int c = 0; c < 4; ++c)
        for (int b = 0; b <= 2; ++b) linetable[n++] = line(c, b, 1, 1);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r <= 5; ++r) linetable[n++] = line(c, r, 1, 0);
    for (int c = 0; c < 7; ++c)
        for (int b = 0; b <= 2; ++b) linetable[n++] = line(c, b, 0, 1);
}

void buildcelllines() {
    for (int i = 0; i < 64; ++i) {
        const Bitboard b = Bitboard{1} << i;
        if (!(b & cellmask)) continue;
        LineList& list = celllines[cellindex(b)];
        list.linecount = 0;
        cellreach[cellindex(b)] = 0;
        for (const Bitboard l : linetable) {
            if (!(l & b)) continue;
            bool taken;
            if (l & (b << 1)) taken = (l & (b >> 2)) != 0;  // vertical: only where the cell is third from the bottom
            else if (l & (b >> 1)) taken = false;
            else taken = true;
            if (taken) {
                list.linemasks[list.linecount++] = l;
                cellreach[cellindex(b)] |= l;
            }
        }
    }
}

void buildkeytable() {
    for (auto& row : keytable)
        for (auto& entry : row) {
            std::uint64_t key = 0;
            for (int offset = 0; offset <= 40; offset += 8)
                key += static_cast<std::uint64_t>(nextrandom()) << offset;
            entry = key;
        }
}
