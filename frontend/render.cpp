// Placeholder: the rendering module is being written.
#include "render.h"
Bitmap* memdc = nullptr;
void creatememdc() {}
void deletememdc() {}
Rect cellrect(int, int) { return {0, 0, 0, 0}; }
void drawboard(bool) {}
