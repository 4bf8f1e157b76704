// Program entry, the main window's handlers, the status line timer, sizing rule and tooltips.
#pragma once

#include "platform.h"

inline constexpr int toolbarheight = 30;
inline constexpr int timerid = 1;

extern int screenw;
extern int screenh;
extern int clientwidth;
extern int boardheight;
extern char statustext[256];   // the engine's latest line (guarded by the engine's statuslock)
extern char lastshown[256];

extern const ToolbarButton toolbarbuttons[10];

// The outer size rule while sizing: width = height - 40; only the right edge moves.
Rect sizingrule(const Rect& proposed);
// Tooltip text of a toolbar command id, or nullptr.
const char* tooltiptext(int id);

// Start-up, message loop and exit; returns the quit value.
int programentry();
