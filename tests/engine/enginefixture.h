// SPDX-License-Identifier: GPL-3.0-or-later
// Engine state as at the first search of a run: tables built from the freshly seeded source,
// empty killers and evaluation cache.
#pragma once

#include <cstring>

#include "board.h"  // playmoves: a board from a move list of columns 1 to 7, yellow first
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
