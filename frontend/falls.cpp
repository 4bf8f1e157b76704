// SPDX-License-Identifier: GPL-3.0-or-later
// Discs that fall into place.
#include "falls.h"

#include <algorithm>
#include <deque>

#include "board.h"

namespace {

struct Fall {
    int cell;
    int colour;
    FallClock::time_point queued;
};
std::deque<Fall> falls;  // the first is falling, since started
FallClock::time_point started;

}  // namespace

std::chrono::milliseconds falltime(int row) {
    return std::chrono::milliseconds(150 + 100 * (boardrows - 1 - row) / (boardrows - 1));
}

double rowsabove(int row, std::chrono::milliseconds t) {
    const double distance = boardrows - row;  // from a row above the top one
    const double x = std::min(1.0, std::max(0.0, double(t.count()) / double(falltime(row).count())));
    return distance * (1.0 - x * x);
}

void queuefall(int cell, int colour, FallClock::time_point now) {
    if (falls.empty()) started = now;
    falls.push_back({cell, colour, now});
}

void endfalls() { falls.clear(); }

bool falling() { return !falls.empty(); }

FallView fallview(FallClock::time_point now) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // The falls that have landed by now, each starting where the one before it ended.
    while (!falls.empty()) {
        const milliseconds length = falltime(falls.front().cell % boardrows);
        if (now - started < length) break;
        started += length;
        falls.pop_front();
        // The next starts when this one landed, or when it was dropped if that came later.
        if (!falls.empty() && falls.front().queued > started) started = falls.front().queued;
    }
    FallView view;
    if (falls.empty()) return view;
    const Fall& f = falls.front();
    view.cell = f.cell;
    view.colour = f.colour;
    view.rowsabove = rowsabove(f.cell % boardrows, duration_cast<milliseconds>(now - started));
    for (const Fall& w : falls) view.waiting |= std::uint64_t{1} << w.cell;
    return view;
}
