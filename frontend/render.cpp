// The off-screen bitmap and the one drawing routine: the 42 cells as circles below the toolbar.
#include "render.h"

Bitmap* memdc = nullptr;
int screenw;
int screenh;
int clientwidth;
int boardheight;

void creatememdc() {
    memdc = createbitmap(screenw, screenh);
    selectbrush(memdc, darkgrey);
    patternfill(memdc, {0, 0, screenw, screenh});
}

void deletememdc() {
    deletebitmap(memdc);
    memdc = nullptr;
}

void setboardsize(int width, int height) {
    clientwidth = width;
    boardheight = height - toolbarheight;
}

Rect cellbox(int column, int row, int width, int height, int captionheight) {
    int w = width / 7;
    int h = (height - captionheight) / 6;
    return {column * w, toolbarheight + (5 - row) * h, (column + 1) * w, toolbarheight + (6 - row) * h};
}

// The status bar's real height stands in for the caption-button height, so the bottom row of
// cells always ends above the status bar.
Rect cellrect(int column, int row) { return cellbox(column, row, clientwidth, boardheight, statusbarheight()); }

void drawboard(const int cells[42], bool full) {
    if (!memdc) return;
    int caption = statusbarheight();
    if (full) {
        selectbrush(memdc, darkgrey);
        patternfill(memdc, {0, 0, screenw, screenh});
    }
    for (int c = 0; c < 7; c++) {
        for (int r = 0; r < 6; r++) {
            int cell = cells[6 * c + r];
            // Three separate tests: any other value keeps the brush selected last.
            if (cell == 1) selectbrush(memdc, yellowdisc);
            if (cell == -1) selectbrush(memdc, reddisc);
            if (cell == 0) selectbrush(memdc, emptycell);
            ellipse(memdc, cellbox(c, r, clientwidth, boardheight, caption));
        }
    }
    selectbrush(memdc, darkgrey);
}
