// The program's resources as data: the menu and accelerator table "CONNECT4" and the About
// dialog "C4ABOUT". The pictures are the XPM files next to this header (toolbar.xpm is bitmap
// 300, about.xpm bitmap 1, icon1.xpm the icon "ICON1"); only the Qt layer includes those.
#pragma once

// One menu entry. Entries are listed top to bottom; an entry with id 0 opens a popup, and the
// entries that follow it one level deeper are its items.
struct MenuItem {
    int depth;          // 0: a title of the menu bar
    const char* text;   // "&" marks the mnemonic, text after a tab is the shown key text
    int id;             // command id; 0 for a popup
};
extern const MenuItem connect4menu[];
extern const int connect4menucount;

// A plain key (no Shift, Ctrl or Alt) and the command it runs.
struct Accelerator {
    char key;           // an upper-case letter
    int command;
};
extern const Accelerator connect4accelerators[];
extern const int connect4acceleratorcount;

enum class ControlKind { pushbutton, statictext, picture };

// Positions and sizes in dialog units: x in quarters of the font's average character width,
// y in eighths of its height.
struct DialogControl {
    ControlKind kind;
    int id;
    int x, y, cx, cy;
    const char* text;   // button or static text; for a picture the bitmap resource's number
};

struct DialogTemplate {
    const char* caption;
    int x, y, cx, cy;
    const char* font;
    int pointsize;
    const DialogControl* controls;
    int controlcount;
};
extern const DialogTemplate c4about;
