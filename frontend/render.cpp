// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen bitmap and the one drawing routine: the 42 cells as circles below the toolbar.
#include "render.h"

#include <algorithm>
#include <cstdint>

Bitmap* memdc = nullptr;
const Palette* boardpalette = &classicpalette;
int screenw;
int screenh;
int clientwidth;
int boardheight;

namespace {

bool centredboard = false;

// A box shrunk by d on every side.
Rect inset(const Rect& r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

}  // namespace

void creatememdc() {
    memdc = createbitmap(screenw, screenh);
    selectbrush(memdc, boardpalette->board);
    patternfill(memdc, {0, 0, screenw, screenh});
}

void deletememdc() {
    deletebitmap(memdc);
    memdc = nullptr;
}

void setboardsize(int width, int height, bool centred) {
    clientwidth = width;
    boardheight = height - toolbarheight;
    centredboard = centred;
}

Rect cellbox(int column, int row, int width, int height, int captionheight, bool centred) {
    const int s = std::max(0, std::min(width / boardcolumns, (height - captionheight) / boardrows));
    const int x0 = std::max(0, (width - boardcolumns * s) / 2);
    const int y0 = toolbarheight + (centred ? std::max(0, (height - captionheight - boardrows * s) / 2) : 0);
    return {x0 + column * s, y0 + (boardrows - 1 - row) * s, x0 + (column + 1) * s, y0 + (boardrows - row) * s};
}

// The status bar's real height stands in for the caption-button height, so the bottom row of
// cells always ends above the status bar.
Rect cellrect(int column, int row) {
    return cellbox(column, row, clientwidth, boardheight, statusbarheight(), centredboard);
}

int columnat(int x) {
    const int ux = static_cast<std::uint16_t>(x);
    if (clientwidth <= 0 || ux >= clientwidth) return -1;
    const Rect first = cellrect(0, 0);
    const int s = first.right - first.left;
    if (s <= 0) return ux * boardcolumns / clientwidth;
    return std::clamp((ux - first.left) / s, 0, boardcolumns - 1);
}

void drawboard(const int cells[boardcells], const BoardView& view, bool full) {
    if (!memdc) return;
    const Palette& p = *boardpalette;
    if (full) {
        selectbrush(memdc, p.board);
        patternfill(memdc, {0, 0, screenw, screenh});
    }
    const Rect one = cellrect(0, 0);
    const int s = one.right - one.left;
    const int line = std::max(2, s / 12);
    for (int c = 0; c < boardcolumns; c++) {
        for (int r = 0; r < boardrows; r++) {
            int cell = view.waiting >> cellat(c, r) & 1 ? 0 : cells[cellat(c, r)];
            // Three separate tests: any other value keeps the brush selected last.
            if (cell == 1) selectbrush(memdc, p.yellow);
            if (cell == -1) selectbrush(memdc, p.red);
            if (cell == 0) selectbrush(memdc, p.hole);
            ellipse(memdc, cellrect(c, r));
            if (cell == -1 && p.redring) ring(memdc, inset(cellrect(c, r), s * 3 / 10), p.edge, std::max(1, line / 2));
        }
    }
    auto box = [](int cell) { return cellrect(cell / boardrows, cell % boardrows); };
    if (view.fallcell >= 0) {
        Rect b = box(view.fallcell);
        const int shift = static_cast<int>(view.fallrows * s + 0.5);
        b.top -= shift;
        b.bottom -= shift;
        selectbrush(memdc, view.fallcolour == 1 ? p.yellow : p.red);
        ellipse(memdc, b);
        if (view.fallcolour == -1 && p.redring) ring(memdc, inset(b, s * 3 / 10), p.edge, std::max(1, line / 2));
    }
    // The four: a ring edged in the dark edge inside each disc, clear on yellow and on red.
    for (int cell : view.four) {
        if (cell < 0 || view.waiting) continue;
        ring(memdc, inset(box(cell), s / 6 - 1), p.edge, line + 2);
        ring(memdc, inset(box(cell), s / 6), p.mark, line);
    }
    if (view.hovercell >= 0) {
        if (p.edgedhover) ring(memdc, inset(box(view.hovercell), line - 1), p.edge, line + 2);
        ring(memdc, inset(box(view.hovercell), line), view.hovercolour == 1 ? p.yellow : p.red, line);
    }
    if (view.hintcell >= 0) ring(memdc, inset(box(view.hintcell), s / 5), p.hint, line + 1);
    // The last disc: a small dot, which no disc colour is.
    if (view.lastcell >= 0 && !(view.waiting >> view.lastcell & 1)) {
        selectbrush(memdc, p.lastdot);
        ellipse(memdc, inset(box(view.lastcell), s * 2 / 5));
    }
    selectbrush(memdc, p.board);
}
