// SPDX-License-Identifier: GPL-3.0-or-later
// The analyser's position parser accepts exactly the playable move strings ("-", or digits 1 to 7
// that never overfill a column, never complete four and leave the board not full) and fills the
// board and the side to move as a plain model of the rules plays them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analyse.h"

namespace {

// The rules on a 7 x 6 grid, written without bitboards: cell[c][r], row 0 at the bottom.
struct Model {
    int cell[7][6] = {};
    int height[7] = {};
    int discs = 0;

    bool four(int c, int r) const {
        const int who = cell[c][r];
        const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : directions) {
            int run = 1;
            for (int sign : {1, -1})
                for (int k = 1; k < 4; ++k) {
                    const int x = c + sign * k * d[0], y = r + sign * k * d[1];
                    if (x < 0 || x > 6 || y < 0 || y > 5 || cell[x][y] != who) break;
                    ++run;
                }
            if (run >= 4) return true;
        }
        return false;
    }

    // True when every move can be played and the game is still going after them.
    bool play(const std::string& moves) {
        if (moves == "-") return true;
        if (moves.empty()) return false;
        for (const char ch : moves) {
            if (ch < '1' || ch > '7') return false;
            const int c = ch - '1';
            if (height[c] == 6) return false;
            const int r = height[c]++;
            cell[c][r] = discs % 2 == 0 ? 1 : -1;
            ++discs;
            if (four(c, r)) return false;
        }
        return discs < 42;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int board[boardcells];
    int colour = 0;
    const bool accepted = parseposition(text, board, colour).empty();
    Model model;
    if (accepted != model.play(text)) std::abort();
    if (accepted) {
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                if (board[cellat(c, r)] != model.cell[c][r]) std::abort();
        if (colour != (model.discs % 2 == 0 ? 1 : -1)) std::abort();
    }
    // An error message never holds a control character, however bad the input.
    for (const char ch : shownposition(text))
        if (static_cast<unsigned char>(ch) < 0x20) std::abort();
    return 0;
}
