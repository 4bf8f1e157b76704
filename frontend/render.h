// The off-screen bitmap, the board's geometry and drawboard, which draws a given board into it.
#pragma once

#include "platform.h"

extern Bitmap* memdc;
extern int screenw;      // the bitmap's size: the screen's at start-up
extern int screenh;
extern int clientwidth;  // the client area at the last size change
extern int boardheight;  // its height less the toolbar's band

inline constexpr Colour yellowdisc{255, 255, 0};
inline constexpr Colour reddisc{255, 0, 0};
inline constexpr Colour emptycell{0, 0, 0};

void creatememdc();
void deletememdc();
// The client area changed size: the geometry of every later drawing.
void setboardsize(int width, int height);
// The box of cell (column, row) for the current client size; row 0 at the bottom.
Rect cellrect(int column, int row);
// The same for a client width, board height and the height kept free for the status bar.
Rect cellbox(int column, int row, int width, int height, int captionheight);
// Paints the 42 cells (6c + r; +1 yellow, -1 red, 0 empty) into memdc; full clears it first.
// Callers invalidate afterwards.
void drawboard(const int cells[42], bool full);
