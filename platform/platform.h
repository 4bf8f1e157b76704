// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop services the front end calls, in the front end's own terms.
//
// There is one main window. Events reach the front end as calls of its handlers (declared at the
// end of this file, defined in frontend/); services go out as the plain functions below. Every
// function here is called on the main thread only, except postcommand and postprivate, which any
// thread may call. platform/qt/ implements all of it on Qt 6 Widgets; tests link a scripted layer.
// platform/files.cpp and platform/threads.cpp hold the services that need no toolkit; both
// layers use them. platform/machine.cpp (allcores, physicalmemory) needs nothing at all: every
// program links it, the analyser too, with or without the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// ---- Program and window -------------------------------------------------------------------

// Prepares the layer; argc and argv are the program's. Returns the arguments that are the
// program's own (the toolkit's options, such as -platform, are taken out), program name first.
std::vector<std::string> platforminit(int argc, char** argv);

// Creates the main window with its menu (built from the menu resource) and icon. Its client area
// is the area below the menu bar. oncreate runs inside this call. x, y, width, height: the outer
// frame on screen. Returns false if the window cannot be made. From then on SIGTERM, SIGINT and
// SIGHUP close the window as its close box does (ondestroy runs).
bool createmainwindow(const char* title, int x, int y, int width, int height);

void clientsize(int& width, int& height);

void showwindow();
void setwindowtitle(const char* title);
void invalidatewindow();          // repaint the whole client area, without erasing
void acceptdroppedfiles();

// Runs the message loop until postquit; returns the quit value.
int messageloop();
void postquit(int value);

// Runs oncommand(id) once the current event is done. Any thread.
void postcommand(int id);
// Runs onprivate(code, value) on the main thread. Any thread.
void postprivate(int code, std::int64_t value);

// ---- Menu, keys, toolbar, status bar ------------------------------------------------------

// A toggle's item (CommandEntry::toggle) shows its box checked or empty; any other shows a check
// mark when checked and nothing when not.
void checkmenuitem(int id, bool checked);
void enablemenuitem(int id, bool enabled);
// The toolbar button of the command id, enabled or greyed.
void enablebutton(int id, bool enabled);

// Installs the accelerator table: plain keys that run commands.
void loadaccelerators();

struct ToolbarButton {
    int image;    // index into the toolbar strip; for a separator its width (0: default)
    int command;  // command id; 0 for a separator
    int state;    // 4 = enabled
    int style;    // 0 = button, 1 = separator
};
inline constexpr int buttonenabled = 4;
inline constexpr int stylebutton = 0;
inline constexpr int styleseparator = 1;

// Pixels at the top of the client area kept for the toolbar.
inline constexpr int toolbarheight = 30;

// The toolbar lies over the top toolbarheight pixels of the client area; its tooltips come from
// ontooltip.
void createtoolbar(const ToolbarButton* buttons, int count);
// The status bar lies over the bottom of the client area.
void createstatusbar();
// The parts end at their right edges, counted across statusbarwidth(); the last (or one whose
// edge is -1) takes the rest of the bar.
void setstatusparts(const int* rightedges, int count);
// A part's text; where the part is too narrow for it, it is cut at a word and ends with an
// ellipsis, and its tooltip holds the whole text.
void setstatusbartext(int part, const char* text);
int statusbarheight();            // the status bar's real height in pixels
int statusbarwidth();             // the width its parts share
int statustextwidth(const char* text);  // the width of a part that shows text whole

// True while the window system decides the window's size (maximized, full screen).
bool windowsizedbysystem();
// The name and description that assistive technology gives the board.
void setboarddescription(const char* name, const char* description);

// The clipboard's text (UTF-8), "" when it holds none; and the text put on it.
std::string clipboardtext();
void setclipboardtext(const char* text);

// ---- Timer --------------------------------------------------------------------------------

void starttimer(int id, int milliseconds);  // ontimer(id) every period
void killtimer(int id);
// True where the window shows frames of an animation; the scripted layer of the tests shows none.
bool animates();

// ---- Message boxes, dialogs, documents ----------------------------------------------------

// Modal, owned by the main window, OK button only, and wide enough for its caption.
void messagebox(const char* text, const char* caption);
// The same for the end of a game, placed beside the board (client coordinates), or below or above
// it, where the screen has room, so the board stays in view while the box is open.
void endofgamebox(const char* text, const char* caption, const Rect& board);

struct FileFilter {
    const char* description;
    const char* pattern;
};
// Modal Open / Save dialogs. Return true and the chosen name, or false when cancelled.
bool openfiledialog(const FileFilter* filters, int count, std::string& name);
bool savefiledialog(const FileFilter* filters, int count, std::string& name);

// Opens a document or web address with the user's program for it. No shell is involved.
// "page.htm#section" opens a local page at a section, when no file has the whole name.
// Result as the desktop's "open": above 31 success, 2 file not found, 31 no program for it.
// Where the desktop's opener takes the target and fails only then (it finds no program for it:
// its exit status, within seconds), onopenfailed(target) follows on the main thread.
int opendocument(const char* target);

// Shows a local HTML page ("page.htm#section" for a place in it) in a window of the game, where
// its links to the pages beside it work; the window stays open beside the game. False when the
// page cannot be shown.
bool showhelpwindow(const char* page);

// Runs the About dialog modally (from the dialog resource); returns its result, or -1 if it
// could not be created. lasterror: the reason code of the last failure.
int runaboutdialog();
int lasterror();

// ---- Off-screen bitmap --------------------------------------------------------------------

struct Bitmap;                     // a pixel buffer the size given at creation
struct Colour {
    std::uint8_t red, green, blue;
};
inline constexpr Colour darkgrey{64, 64, 64};  // the stock dark grey brush

Bitmap* createbitmap(int width, int height);
void deletebitmap(Bitmap* b);
void selectbrush(Bitmap* b, Colour brush);
// Fills the rectangle (right and bottom exclusive) with the selected brush.
void patternfill(Bitmap* b, const Rect& r);
// An ellipse filling the box (right and bottom exclusive), filled with the selected brush and
// outlined by a one-pixel black pen.
void ellipse(Bitmap* b, const Rect& box);
// A circle's outline of the given thickness inside the box, in colour; the inside is left alone.
void ring(Bitmap* b, const Rect& box, Colour colour, int thickness);
// One line of text in colour, in a bold face, centred in the box: its capitals as tall as the box,
// or smaller where the text would be wider than the box. Nothing lands outside the box.
void drawtext(Bitmap* b, const Rect& box, const char* text, Colour colour);
// Copies width x height pixels from (0, 0) of the bitmap to (0, 0) of the client area (paint).
void blitbitmap(Bitmap* b, int width, int height);

// ---- The graph of a reviewed game (platform/qt/graph.cpp) ----------------------------------

struct GraphPicture {
    // One point a position of the game, its height the exact score from yellow's view, -maxvalue
    // (red wins at once) to +maxvalue (yellow wins at once), 0 a draw on the middle line.
    struct Point {
        int position;  // moves played, 0 the empty board
        int value;
        int mark;      // 0 none, 1 a mistake ("?"), 2 a blunder ("??") of the move that led here
        int colour;    // of that move's player: +1 yellow, -1 red
    };
    int positions = 0;                // the game's moves: the x axis runs from 0 to positions
    int maxvalue = 18;
    int current = -1;                 // the position the board shows (a vertical marker), or -1
    std::vector<Point> points;        // those known, by position
    std::vector<std::string> lines;   // above the graph: a summary line for each player
    std::string above, below;         // the words of the upper and the lower half ("Yellow wins")
    bool highcontrast = false;        // the High Contrast colours (a black ground)
};

// The graph with its lines as a PNG image of width x height pixels, written as savefile writes
// (the file replaced only once the image is whole). Works without a display: without a running
// toolkit the layer starts one on its offscreen platform. False, with the reason in words.
bool savegraphimage(const std::string& name, const GraphPicture& graph, int width, int height, std::string& reason);

// The review's panel below the board, above the status bar: the graph (its summary lines on top)
// and its buttons, Practise (cmdpractise), Save Graph (cmdsavegraph) and Close Review
// (cmdreviewclose); nullptr
// hides it. Shown again with a new picture, it is drawn anew.
void showreviewpanel(const GraphPicture* graph);
// Its height in the client area while it is shown, else 0.
int reviewpanelheight();

// ---- The Statistics window (platform/qt/statistics.cpp) ------------------------------------

// One opponent's line: its name as the menus show it, and the games against it.
struct StatisticsRow {
    std::string opponent;
    long wins, draws, losses, abandoned;
};
// Shows the results in a modal window: a table that sorts by any column whose header is clicked,
// Reset, which asks first and then shows the rows that onresetstatistics returns, and Close.
void showstatisticswindow(const std::vector<StatisticsRow>& rows);

// ---- Screen -------------------------------------------------------------------------------

int screenwidth();
int screenheight();

// ---- Files and folders (platform/files.cpp) ------------------------------------------------

// Replaces the file name with contents, or leaves it exactly as it was: the text goes into a new
// file in the same folder that takes the name only once it is complete and on disk. Through a
// symbolic link the file it names is replaced, or made when there is none yet; a loop of links is
// refused. A replaced file keeps its permissions. False, with the reason in words, when the file
// was not replaced. Works without /proc, too.
bool savefile(const std::string& name, const std::string& contents, std::string& reason);

// Reads a regular file of at most limit bytes. Never blocks on a FIFO or a device: anything but
// a regular file, and a larger file, is refused with the reason in words.
bool readsmallfile(const std::string& name, std::size_t limit, std::string& contents, std::string& reason);

// The user's folders for settings and for state such as logs ($XDG_CONFIG_HOME, default
// ~/.config; $XDG_STATE_HOME, default ~/.local/state), the data folders to search
// ($XDG_DATA_HOME, then $XDG_DATA_DIRS), and the folder of the running program. Empty when
// unknown.
std::string configfolder();
std::string statefolder();
std::vector<std::string> datafolders();
std::string executablefolder();

// ---- Threads ------------------------------------------------------------------------------

// Starts proc on a new thread at below-normal priority. Returns false if it cannot be created
// (errno says why).
// The thread object is kept by the layer; jointhread waits for the last one started to end.
bool startthread(void (*proc)());
void jointhread();
bool threadrunning();
// One more thread of the same kind, apart from that worker, for work in the background that lasts
// as long as the front end wants (any number of tasks). joinbackground waits for it to end.
bool startbackground(void (*proc)());
void joinbackground();
// The processors this process may run on (its CPU affinity), at least 1: what "all cores" means
// for the engine's threads and the solver's alike. Any thread.
int allcores();
// The machine's physical memory in bytes, 0 when it cannot be told: the measure of the tables a
// program may take. Any thread.
std::size_t physicalmemory();

// ---- Handlers the front end provides (frontend/mainwindow.cpp) ----------------------------

void oncreate();
void ondestroy();
void onsize(int width, int height);         // new client size
void onsizing(Rect& outer);                 // while the user drags an edge: may change outer
void onpaint();
void oncommand(int id);                     // low 16 bits of the command id
void ontimer(int id);
void onleftbutton(int x, int y);            // client coordinates
void onmousemove(int x, int y);             // the pointer moved over the client area
void onmouseleave();                        // the pointer left it
void ondroppedfiles(const std::vector<std::string>& names);
const char* ontooltip(int id);              // text for a toolbar button, or nullptr
const char* onboardtooltip(int x, int y);   // text for the board at a point of the client area, or nullptr
void ongraphclick(int position);            // a click on the review's graph, at a position of the game
const char* ongraphtooltip(int position);   // text for the graph's position under the pointer, or nullptr
void onprivate(int code, std::int64_t value);
void onopenfailed(const char* target);      // opendocument(target) answered success, but its opener failed
std::vector<StatisticsRow> onresetstatistics();  // Reset in the Statistics window, confirmed
