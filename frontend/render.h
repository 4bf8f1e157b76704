// The off-screen bitmap and drawboard.
#pragma once

#include "platform.h"

extern Bitmap* memdc;

inline constexpr Colour yellowdisc{255, 255, 0};
inline constexpr Colour reddisc{255, 0, 0};
inline constexpr Colour emptycell{0, 0, 0};

void creatememdc();
void deletememdc();
// The box of cell (column, row) for the current client size; row 0 at the bottom.
Rect cellrect(int column, int row);
// The same for a client width, board height and the height kept free for the status bar.
Rect cellbox(int column, int row, int width, int height, int captionheight);
// Paints all 42 cells into memdc; full clears it first. Callers invalidate afterwards.
void drawboard(bool full);
