// Engine state as at the first search of a run: tables built from the freshly seeded source,
// empty killers and evaluation cache.
#pragma once

#include <cstring>

#include "findmove.h"
#include "position.h"
#include "search.h"
#include "threats.h"

inline void freshengine() {
    seedrandom(1);
    if (!engineready) initengine();
    else {
        buildlinetable();
        buildcelllines();
        buildkeytable();
    }
    std::memset(killer, 0, sizeof killer);
    std::memset(evalcache, 0, sizeof evalcache);
    randomness = 0;
    stopsearch = 0;
}

// A board from a move list of columns 1 to 7, yellow first.
inline void playmoves(const char* moves, int board[42], int& colour) {
    int heights[7] = {};
    std::memset(board, 0, 42 * sizeof(int));
    int n = 0;
    for (const char* m = moves; *m; ++m, ++n) {
        const int c = *m - '1';
        board[6 * c + heights[c]++] = n % 2 ? -1 : 1;
    }
    colour = n % 2 ? -1 : 1;
}
