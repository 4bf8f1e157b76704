// Placeholder: the main window module is being written.
#include "mainwindow.h"
int screenw, screenh, clientwidth, boardheight;
char statustext[256], lastshown[256];
const ToolbarButton toolbarbuttons[10] = {};
Rect sizingrule(const Rect& r) { return r; }
const char* tooltiptext(int) { return nullptr; }
int programentry() { return 0; }
void oncreate() {}
void ondestroy() {}
void onsize(int, int) {}
void onsizing(Rect&) {}
void onpaint() {}
void oncommand(int) {}
void ontimer(int) {}
void onleftbutton(int, int) {}
void ondroppedfiles(const std::vector<std::string>&) {}
const char* ontooltip(int) { return nullptr; }
void onprivate(int, std::int64_t) {}
