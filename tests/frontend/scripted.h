// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted platform layer for tests of the front end: every function of platform.h except the
// threads (platform/threads.cpp), with nothing shown on a screen.
//
//   Menu          check and enable state per id in a map (unknown ids: enabled, unchecked).
//   Message boxes recorded as (text, caption) in boxes(), those of endofgamebox with the board's
//                 box; nothing waits for a click.
//   Open / Save   answered from a queue: answerdialog(name) or canceldialog(); an empty queue
//                 cancels. Each call is logged in dialogs() with its kind and filters.
//   opendocument  answers the next queued result (answeropen), else 2 when the target is not an
//                 existing file (web addresses and page.htm#section of an existing page count as
//                 existing), else 33. Targets in documents().
//   Help window   showhelpwindow logs its page in helpwindows() and answers helpwindowresult.
//   About         runaboutdialog answers aboutresult (0), lasterror answers lasterrorcode (0).
//   Posting       postcommand and postprivate (any thread) fill one queue in posting order;
//                 posted() lists what was posted (commands as their id, private messages as
//                 -code) since the last clearlogs. pump() runs the queue on the calling thread,
//                 through oncommand / onprivate, until it is empty, including what the handlers
//                 post meanwhile. waitpump() first waits until something is posted (for a message
//                 from a worker thread), then pumps. postquit records quitvalue().
//   Window        createmainwindow (unless createresult is false) keeps the frame and the title
//                 (setwindowtitle changes it; windowtitle() tells it), takes the client
//                 area as the frame less a 20-pixel menu bar, runs oncreate and returns true;
//                 showwindow runs onsize with that client size. setclientsize(w, h) sets the
//                 client size and runs onsize(w, h).
//                 messageloop pumps until postquit or an empty queue and returns the quit value
//                 (0 if none).
//   Bitmap        a real pixel buffer: patternfill fills, ellipse fills the box by a simple
//                 rasteriser and outlines it with 1-pixel black; blitbitmap counts its calls.
//                 drawtext fills the middle of its box in the text's colour (a stand-in for the
//                 letters: a third of the box's height, 6 pixels a byte wide, at most the box) and
//                 keeps the text with its box; a fill or an ellipse over the middle of that box
//                 takes it away again. texts(b) lists those still on the bitmap, oldest first.
//   Clipboard     the string clipboard, which clipboardtext answers and setclipboardtext sets.
//   Timers        recorded in timers, never run; animates() answers animating (false: no frames
//                 are drawn; true: discs fall in real time, and a test runs the fall timer).
//   Screen        1024 x 768; statusbarheight 18; status bar text and part edges recorded;
//                 statusbarwidth the client width; statustextwidth 6 pixels a byte; the board's
//                 accessible name and description recorded.
//
// reset() returns all of it to the start state; clearlogs() empties only the logs (boxes,
// dialogs, documents, posted, status texts, counters) and keeps scripts and the menu.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"

namespace scripted {

struct Box {
    std::string text;
    std::string caption;
    bool endofgame = false;  // shown by endofgamebox, beside the board
    Rect board{0, 0, 0, 0};
};

struct Text {
    Rect box;
    std::string text;
    Colour colour;
};

struct DialogCall {
    bool save;  // false: Open
    std::vector<std::pair<std::string, std::string>> filters;
};

void reset();
void clearlogs();

// Scripts.
void answerdialog(const std::string& name);
void canceldialog();
void answeropen(int result);   // next opendocument result (queued)
extern int aboutresult;
extern bool helpwindowresult;  // showhelpwindow's answer (true)
extern int lasterrorcode;
extern bool createresult;
extern bool sizedbysystem;                   // windowsizedbysystem's answer
extern std::function<void(const Box&)> onbox;  // runs while a message box is "open"
// The rows of each Statistics window shown, and whether the next one presses Reset (confirmed).
extern std::vector<std::vector<StatisticsRow>> statisticswindows;
extern bool resetstatisticswindow;
std::string boardaccessiblename();
std::string boarddescription();

// Logs (main thread reads them between pumps).
const std::vector<Box>& boxes();
const std::vector<DialogCall>& dialogs();
const std::vector<std::string>& documents();
const std::vector<std::string>& helpwindows();  // the pages showhelpwindow was asked for
std::vector<int> posted();
std::optional<int> quitvalue();
int invalidations();
int blits();
// Text last set for a status bar part ("" if never), and how often any part was set.
std::string statusbartext(int part);
int statusbarsets();
// The right edges of the status bar's parts, as last set.
std::vector<int> statusbarparts();
// The texts on a bitmap, as drawtext left them.
std::vector<Text> texts(const Bitmap* b);
// The review's panel as last shown; null while it is hidden.
const GraphPicture* reviewpanel();
// The main window's title, as made or last set.
std::string windowtitle();
extern std::map<int, int> timers;  // running timers: id -> period
extern std::string clipboard;       // what clipboardtext answers and setclipboardtext sets
extern bool animating;              // animates()'s answer (false): true, and discs fall
extern bool pixels;                 // drawing sets the bitmaps' pixels (true); false keeps only the
                                    // texts and blits, for long runs that never look at a pixel

// Events and the queue.
void setclientsize(int width, int height);
int pump();                      // returns the number of queued items run
int waitpump(int seconds = 60);  // waits for a posting (at most seconds), then pumps
bool queueempty();

}  // namespace scripted
