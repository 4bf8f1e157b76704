// SPDX-License-Identifier: GPL-3.0-or-later
// The saved-game loader: it accepts exactly whitespace-separated "%i" numbers, 1 to 42 of them,
// each a column 0 to 6 or -1, whose moves up to the first -1 replay from the empty board; a
// refused file changes nothing; and what Save then writes loads back to the same move list.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>

#include "game.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The format by a second route: split at white space and match each word whole.
bool looksvalid(const std::string& text, int entries[boardcells], int& count) {
    static const std::regex number("[+-]?(0[xX][0-9a-fA-F]*|0[0-7]*|[1-9][0-9]*)");
    std::istringstream words(text);
    std::string w;
    count = 0;
    while (words >> w) {
        if (!std::regex_match(w, number) || count == 42) return false;
        // strtol with base 0 reads as "%i" does (a bare "0x" is 0); beyond long it clamps.
        const long v = std::strtol(w.c_str(), nullptr, 0);
        if (v < -1 || v > 6) return false;
        entries[count++] = static_cast<int>(v);
    }
    return count > 0;
}

// Whether the moves of list up to its first -1 replay: no column overfilled, nothing after a four.
bool replays(const int list[boardcells]) {
    int cells[boardcells] = {}, filled[7] = {};
    for (int i = 0; i < 42 && list[i] != -1; i++) {
        if (checkgameover(cells) == 1 || filled[list[i]] == 6) return false;
        cells[cellat(list[i], filled[list[i]]++)] = i % 2 ? -1 : 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A game in progress, with a move list longer than the moves on the board.
    newrecord();
    for (int c : {3, 3, 4, 2}) {
        placedisc(c, humancolor);
        recordmove(c);
        swapcolours();
    }
    takebackmove();
    int before[boardcells], cells[boardcells];
    std::memcpy(before, movelist, sizeof before);
    std::memcpy(cells, board, sizeof cells);

    int entries[boardcells], limit = -1;
    SavedGameFault fault;
    const bool accepted = readsavedgame(text, entries, limit, fault);
    // Reading changes nothing, accepted or not.
    check(std::memcmp(before, movelist, sizeof before) == 0 && std::memcmp(cells, board, sizeof cells) == 0);
    check(movecount == 3 && replaylimit == 4);

    int model[boardcells];
    std::memcpy(model, movelist, sizeof model);
    int count = 0;
    const bool wellformed = looksvalid(text, model, count);
    check(accepted == (wellformed && replays(model)));
    if (!accepted) {
        check(fault.kind != SavedGameFault::none);
        return 0;
    }
    check(std::memcmp(model, entries, sizeof model) == 0);

    // Loaded, every move up to the limit replays by Forward; saved, the same list loads again.
    startafresh();
    setmovelist(entries, limit);
    for (int i = 0; i < limit; i++) check(forwardmove());
    check(!forwardmove());
    int again[boardcells], limitagain = -1;
    check(readsavedgame(savedgametext(), again, limitagain, fault));
    check(std::memcmp(again, entries, sizeof again) == 0 && limitagain == limit);
    return 0;
}
