// SPDX-License-Identifier: GPL-3.0-or-later
// The board helpers: every line of four of either colour, and move lists read and written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"

namespace {

// The 69 lines in the order findfour searches them: first cell and step.
struct Line {
    int c0, r0, dc, dr;
};
std::vector<Line> alllines() {
    std::vector<Line> lines;
    for (int c = 0; c <= 3; c++)
        for (int r = 0; r <= 5; r++) lines.push_back({c, r, 1, 0});
    for (int c = 0; c <= 6; c++)
        for (int r = 0; r <= 2; r++) lines.push_back({c, r, 0, 1});
    for (int c = 0; c <= 3; c++)
        for (int r = 0; r <= 2; r++) lines.push_back({c, r, 1, 1});
    for (int c = 0; c <= 3; c++)
        for (int r = 3; r <= 5; r++) lines.push_back({c, r, 1, -1});
    return lines;
}

}  // namespace

TEST(Board, EveryLineOfFourOfEitherColour) {
    const std::vector<Line> lines = alllines();
    ASSERT_EQ(lines.size(), 69u);
    for (const Line& l : lines) {
        for (const int colour : {1, -1}) {
            int cells[boardcells] = {};
            for (int k = 0; k < 4; k++) cells[cellat(l.c0 + k * l.dc, l.r0 + k * l.dr)] = colour;
            int four[4];
            ASSERT_TRUE(findfour(cells, four)) << l.c0 << "," << l.r0;
            for (int k = 0; k < 4; k++) EXPECT_EQ(four[k], cellat(l.c0 + k * l.dc, l.r0 + k * l.dr));
            EXPECT_TRUE(findfour(cells, four, colour));
            EXPECT_FALSE(findfour(cells, four, -colour)) << "only the other colour's lines";
            // Three of them, or three and one of the other colour, are no line.
            cells[cellat(l.c0 + 3 * l.dc, l.r0 + 3 * l.dr)] = -colour;
            EXPECT_FALSE(findfour(cells, four)) << l.c0 << "," << l.r0;
        }
    }
}

// With lines of both colours, the colour asked for picks its own; 0 takes the first in order.
TEST(Board, TheFirstLineOfTheColourAskedFor) {
    int cells[boardcells] = {};
    for (int r = 0; r < 4; r++) cells[cellat(6, r)] = 1;   // yellow: vertical, in column 6
    for (int c = 0; c < 4; c++) cells[cellat(c, 5)] = -1;  // red: horizontal, top row
    int four[4];
    ASSERT_TRUE(findfour(cells, four));
    EXPECT_EQ(four[0], cellat(0, 5)) << "horizontal lines come first";
    ASSERT_TRUE(findfour(cells, four, 1));
    EXPECT_EQ(four[0], cellat(6, 0));
    ASSERT_TRUE(findfour(cells, four, -1));
    EXPECT_EQ(four[3], cellat(3, 5));
}

TEST(Board, MoveLists) {
    int cells[boardcells];
    int colour = 0;
    EXPECT_EQ(playmoves("4453", cells, colour), -1);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(cells[cellat(3, 0)], 1);
    EXPECT_EQ(cells[cellat(3, 1)], -1);
    EXPECT_EQ(cells[cellat(4, 0)], 1);
    EXPECT_EQ(cells[cellat(2, 0)], -1);
    int discs = 0;
    for (const int v : cells) discs += v != 0;
    EXPECT_EQ(discs, 4);

    EXPECT_EQ(playmoves("", cells, colour), -1);
    EXPECT_EQ(colour, 1);
    for (const int v : cells) EXPECT_EQ(v, 0);
    EXPECT_EQ(playmoves("445", cells, colour), -1);
    EXPECT_EQ(colour, -1);

    // The index of the first move that cannot be played; the moves before it stand.
    EXPECT_EQ(playmoves("12a4", cells, colour), 2);
    EXPECT_EQ(cells[cellat(1, 0)], -1);
    EXPECT_EQ(playmoves("80", cells, colour), 0);
    EXPECT_EQ(playmoves("1111111", cells, colour), 6);

    const int columns[] = {3, 3, 4, 2, 0, 6};
    EXPECT_EQ(movestext(columns, 6), "445317");
    EXPECT_EQ(movestext(columns, 0), "");
}
