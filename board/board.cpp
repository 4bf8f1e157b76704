// SPDX-License-Identifier: GPL-3.0-or-later
// The board helpers: lines of four and move lists.
#include "board.h"

namespace {

// The four cells from (c0, r0) in steps of (dc, dr), when they hold four discs of colour (0: of
// either colour).
bool fourinline(const int cells[boardcells], int c0, int r0, int dc, int dr, int colour, int four[4]) {
    int sum = 0;
    for (int k = 0; k < 4; k++) sum += cells[cellat(c0 + k * dc, r0 + k * dr)];
    if (colour == 0 ? sum != 4 && sum != -4 : sum != 4 * colour) return false;
    for (int k = 0; k < 4; k++) four[k] = cellat(c0 + k * dc, r0 + k * dr);
    return true;
}

}  // namespace

bool findfour(const int cells[boardcells], int four[4], int colour) {
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 0; r0 <= 5; r0++)
            if (fourinline(cells, c0, r0, 1, 0, colour, four)) return true;
    for (int c0 = 0; c0 <= 6; c0++)
        for (int r0 = 0; r0 <= 2; r0++)
            if (fourinline(cells, c0, r0, 0, 1, colour, four)) return true;
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 0; r0 <= 2; r0++)
            if (fourinline(cells, c0, r0, 1, 1, colour, four)) return true;
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 3; r0 <= 5; r0++)
            if (fourinline(cells, c0, r0, 1, -1, colour, four)) return true;
    return false;
}

int playmoves(const std::string& moves, int cells[boardcells], int& colour) {
    for (int i = 0; i < boardcells; i++) cells[i] = 0;
    int heights[boardcolumns] = {};
    colour = 1;
    for (std::size_t i = 0; i < moves.size(); i++) {
        const int c = moves[i] - '1';
        if (c < 0 || c >= boardcolumns || heights[c] == boardrows) return static_cast<int>(i);
        cells[cellat(c, heights[c]++)] = colour;
        colour = -colour;
    }
    return -1;
}

std::string movestext(const int* columns, int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += static_cast<char>('1' + columns[i]);
    return text;
}
