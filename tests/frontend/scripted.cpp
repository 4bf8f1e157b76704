// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted platform layer: see scripted.h.
#include "scripted.h"

#include "testseam.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/stat.h>

namespace {

// An in-memory platform layer lets tests drive the program without a real window. Calls from the
// program are logged or kept as state, which the functions in namespace scripted read back, while
// questions to the user are answered from queues that a test fills beforehand. Posted commands and
// private messages wait in one queue until pump hands them, in order, to oncommand or onprivate on
// the calling thread. Drawing goes to a pixel array and a list of texts. The message queue and the
// menu state have a mutex each; the other state has none and belongs to the thread that runs the
// test. Calling reset between tests empties the queues and logs and restores the scripted
// defaults.
struct Posting {
    bool command;
    int code;
    std::int64_t value;
};

// Guards both queue and postedlog, which post changes together.
std::mutex queuelock;
std::condition_variable queuechanged;
std::deque<Posting> queue;
// Keeps what was posted even after pump has handled it: a command as its code, a private message
// as its negated code.
std::vector<int> postedlog;

// Guards the three maps below. An id missing from them reads as unchecked, or as enabled.
std::mutex menulock;
std::map<int, bool> checkedmap;
std::map<int, bool> enabledmap;
std::map<int, bool> buttonmap;

// Answers for the file dialogs, first in, first out. An empty optional is a cancelled dialog, and
// so is a queue that has run out.
std::deque<std::optional<std::string>> dialogscript;
std::deque<int> openscript;
std::vector<scripted::Box> boxlog;
std::vector<scripted::DialogCall> dialoglog;
std::vector<std::string> documentlog;
std::vector<std::string> helplog;
std::optional<int> quit;
int invalidatecount = 0;
int blitcount = 0;
std::map<int, std::string> statustexts;
std::vector<int> partedges;
int statussets = 0;
std::string boardname;
std::string boarddescriptiontext;

Rect outerrect{0, 0, 0, 0};
std::string titletext;
int clientw = 0;
int clienth = 0;

bool existingfile(const char* target) {
    // Anything with a scheme counts as existing, so no test depends on a network.
    if (std::string(target).find("://") != std::string::npos) return true;
    struct stat st;
    if (stat(target, &st) == 0) return true;
    // "page.htm#section" as the real layer takes it: a place in a local page.
    const std::string name = target;
    const std::size_t hash = name.rfind('#');
    // The last '#' splits off the section: "page.htm#section" is looked up as "page.htm". A target
    // that begins with its only '#' names no file and fails.
    return hash != std::string::npos && hash > 0 && stat(name.substr(0, hash).c_str(), &st) == 0;
}

// Copies the descriptions and patterns into the log, so the entry does not depend on the caller's
// filter array.
scripted::DialogCall logdialog(bool save, const FileFilter* filters, int count) {
    scripted::DialogCall call{save, {}};
    for (int i = 0; i < count; i++) call.filters.emplace_back(filters[i].description, filters[i].pattern);
    return call;
}

// Takes one scripted answer per dialog, a cancel included. The name is written only on success, so
// a cancelled dialog leaves the caller's text as it was.
bool answer(std::string& name) {
    if (dialogscript.empty()) return false;
    std::optional<std::string> a = dialogscript.front();
    dialogscript.pop_front();
    if (!a) return false;
    name = *a;
    return true;
}

void post(Posting p) {
    {
        std::lock_guard<std::mutex> lock(queuelock);
        queue.push_back(p);
        postedlog.push_back(p.command ? p.code : -p.code);
    }
    // Notifies after the lock is released, so a thread woken in waitpump does not at once block on
    // the mutex.
    queuechanged.notify_all();
}

std::optional<GraphPicture> panelpicture;  // the review panel as last shown
}  // namespace

// Pixels are stored row by row, so (x, y) is at y * width + x. Texts are kept beside them as
// strings with their boxes, which lets a test read what was drawn without looking at pixels.
struct Bitmap {
    int width;
    int height;
    Colour brush;
    std::vector<Colour> pixels;
    std::vector<scripted::Text> texts;
};

namespace scripted {

int aboutresult = 0;
bool helpwindowresult = true;
std::vector<std::vector<StatisticsRow>> statisticswindows;
// Asks the next statistics window to behave as if its reset was pressed; that window clears the
// flag again.
bool resetstatisticswindow = false;
int lasterrorcode = 0;
bool createresult = true;
bool sizedbysystem = false;
// Called while a message box would be open, so a test can look at the program's state at that
// moment.
std::function<void(const Box&)> onbox;
std::string boardaccessiblename() { return boardname; }
std::string boarddescription() { return boarddescriptiontext; }
// Running timers by id, with their milliseconds. Nothing here fires them; a test reads the map.
std::map<int, int> timers;
std::string clipboard;
bool animating = false;
// When false, the drawing functions skip the pixel loops, but texts are still recorded and
// covered.
bool pixels = true;

// Forgets what was recorded but leaves waiting messages and unused scripted answers in place, so a
// test can call it midway.
void clearlogs() {
    {
        std::lock_guard<std::mutex> lock(queuelock);
        postedlog.clear();
    }
    boxlog.clear();
    dialoglog.clear();
    documentlog.clear();
    helplog.clear();
    quit.reset();
    invalidatecount = 0;
    blitcount = 0;
    statustexts.clear();
    statussets = 0;
}

void reset() {
    {
        // The lock must end with this block: clearlogs takes the same mutex, and a std::mutex may
        // not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(queuelock);
        queue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(menulock);
        checkedmap.clear();
        enabledmap.clear();
        buttonmap.clear();
    }
    clearlogs();
    dialogscript.clear();
    openscript.clear();
    aboutresult = 0;
    helpwindowresult = true;
    statisticswindows.clear();
    resetstatisticswindow = false;
    lasterrorcode = 0;
    createresult = true;
    sizedbysystem = false;
    onbox = nullptr;
    timers.clear();
    clipboard.clear();
    animating = false;
    pixels = true;
    outerrect = {0, 0, 0, 0};
    clientw = clienth = 0;
    panelpicture.reset();
}

void answerdialog(const std::string& name) { dialogscript.emplace_back(name); }
void canceldialog() { dialogscript.emplace_back(std::nullopt); }
void answeropen(int result) { openscript.push_back(result); }

const std::vector<Box>& boxes() { return boxlog; }
const std::vector<DialogCall>& dialogs() { return dialoglog; }
const std::vector<std::string>& documents() { return documentlog; }
const std::vector<std::string>& helpwindows() { return helplog; }
// Returns a copy made under the lock, so the caller can go through it while other threads post.
std::vector<int> posted() {
    std::lock_guard<std::mutex> lock(queuelock);
    return postedlog;
}
std::optional<int> quitvalue() { return quit; }
int invalidations() { return invalidatecount; }
int blits() { return blitcount; }
std::string statusbartext(int part) {
    auto it = statustexts.find(part);
    return it == statustexts.end() ? std::string() : it->second;
}
int statusbarsets() { return statussets; }
std::vector<int> statusbarparts() { return partedges; }
std::string windowtitle() { return titletext; }
std::vector<Text> texts(const Bitmap* b) { return b ? b->texts : std::vector<Text>{}; }

void setclientsize(int width, int height) {
    // The new size is stored before onsize runs, so a handler that asks clientsize gets the same
    // numbers.
    clientw = width;
    clienth = height;
    onsize(width, height);
}

bool queueempty() {
    std::lock_guard<std::mutex> lock(queuelock);
    return queue.empty();
}

// Runs until the queue is empty, which includes messages that the handlers themselves post, and
// returns how many were handled. A handler that posts a new message each time would keep it from
// returning.
int pump() {
    int count = 0;
    for (;;) {
        Posting p;
        {
            // The message is copied out and removed under the lock, and its handler runs after the
            // lock is gone. A handler that posts would otherwise wait for a mutex its own thread
            // holds.
            std::lock_guard<std::mutex> lock(queuelock);
            if (queue.empty()) return count;
            p = queue.front();
            queue.pop_front();
        }
        count++;
        // A command is cut to its low 16 bits, so 0x10005 arrives as 5, while the posted log keeps
        // the full code.
        if (p.command)
            oncommand(p.code & 0xFFFF);
        else
            onprivate(p.code, p.value);
    }
}

int waitpump(int seconds) {
    {
        std::unique_lock<std::mutex> lock(queuelock);
        // The predicate covers a message posted before the wait began, which returns at once, and
        // spurious wakeups. On a timeout the queue is still empty and pump returns 0. The block
        // ends first because pump locks the same mutex.
        queuechanged.wait_for(lock, std::chrono::seconds(seconds), [] { return !queue.empty(); });
    }
    return pump();
}

}  // namespace scripted

// ---- Program and window -------------------------------------------------------------------

std::vector<std::string> platforminit(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool createmainwindow(const char* title, int x, int y, int width, int height) {
    // A scripted failure returns before anything is recorded and before oncreate runs.
    if (!scripted::createresult) return false;
    titletext = title;
    outerrect = {x, y, x + width, y + height};
    // The client area lies below a 20-pixel menu bar; onsize follows when the window is shown.
    clientw = width;
    // A window of 640 by 480 gets a client area of 640 by 460. It is set before oncreate, which
    // may already ask for it.
    clienth = height - 20;
    oncreate();
    return true;
}

// Changes the outer rectangle alone; the client size stays and onsize is not called. A test that
// wants a resize uses setclientsize.
void setwindowrect(const Rect& outer) { outerrect = outer; }
Rect windowrect() { return outerrect; }
void clientsize(int& width, int& height) {
    width = clientw;
    height = clienth;
}
void showwindow() { onsize(clientw, clienth); }
void setwindowtitle(const char* title) { titletext = title; }
void invalidatewindow() { invalidatecount++; }
void acceptdroppedfiles() {}

// Unlike a real message loop this one also ends when there is nothing left to handle, so a test
// cannot hang in it. A quit value is looked at between two pumps, not between two messages.
int messageloop() {
    while (!quit && scripted::pump() > 0) {
    }
    return quit.value_or(0);
}

void postquit(int value) { quit = value; }
void postcommand(int id) { post({true, id, 0}); }
void postprivate(int code, std::int64_t value) { post({false, code, value}); }

// ---- Menu, keys, toolbar, status bar ------------------------------------------------------

void checkmenuitem(int id, bool checked) {
    std::lock_guard<std::mutex> lock(menulock);
    checkedmap[id] = checked;
}
void enablemenuitem(int id, bool enabled) {
    std::lock_guard<std::mutex> lock(menulock);
    enabledmap[id] = enabled;
}
void enablebutton(int id, bool enabled) {
    std::lock_guard<std::mutex> lock(menulock);
    buttonmap[id] = enabled;
}
bool buttonenabledstate(int id) {
    std::lock_guard<std::mutex> lock(menulock);
    auto it = buttonmap.find(id);
    // A button that was never set counts as enabled, just like a menu item; a check mark, by
    // contrast, must have been set.
    return it == buttonmap.end() || it->second;
}
bool menuitemchecked(int id) {
    std::lock_guard<std::mutex> lock(menulock);
    auto it = checkedmap.find(id);
    return it != checkedmap.end() && it->second;
}
bool menuitemenabled(int id) {
    std::lock_guard<std::mutex> lock(menulock);
    auto it = enabledmap.find(id);
    return it == enabledmap.end() || it->second;
}

std::string clipboardtext() { return scripted::clipboard; }
void setclipboardtext(const char* text) { scripted::clipboard = text; }

void loadaccelerators() {}
void createtoolbar(const ToolbarButton*, int) {}
void createstatusbar() {}
void setstatusparts(const int* rightedges, int count) { partedges.assign(rightedges, rightedges + count); }
void setstatusbartext(int part, const char* text) {
    statustexts[part] = text;
    statussets++;
}
int statusbarheight() { return 18; }

// The review's panel: the picture last shown, none while hidden; a PNG image is a file that
// names the graph's points, for the tests to read.
void showreviewpanel(const GraphPicture* graph) {
    // Keeps a copy, so later changes to the caller's picture show up only when the panel is shown
    // again. Null hides the panel.
    if (graph) panelpicture = *graph;
    else panelpicture.reset();
}
int reviewpanelheight() { return panelpicture ? 100 : 0; }
// Points into the stored picture, so the pointer must not be used after the panel is hidden or
// reset.
const GraphPicture* scripted::reviewpanel() { return panelpicture ? &*panelpicture : nullptr; }
// Writes text in place of an image: size first, then position and value of each point. Two points
// at 800 by 360 give "graph 800x360 0:1 1:0". Failures come from savefile with its reason.
bool savegraphimage(const std::string& name, const GraphPicture& graph, int width, int height, std::string& reason) {
    std::string text = "graph " + std::to_string(width) + "x" + std::to_string(height);
    for (const auto& p : graph.points) text += " " + std::to_string(p.position) + ":" + std::to_string(p.value);
    return savefile(name, text + "\n", reason);
}
int statusbarwidth() { return clientw; }
// Six pixels per byte, so "Yellow" is 36 wide on any machine; drawtext uses the same measure.
int statustextwidth(const char* text) { return 6 * static_cast<int>(std::string(text).size()); }
bool windowsizedbysystem() { return scripted::sizedbysystem; }
void setboarddescription(const char* name, const char* description) {
    boardname = name;
    boarddescriptiontext = description;
}

// ---- Timer --------------------------------------------------------------------------------

void starttimer(int id, int milliseconds) { scripted::timers[id] = milliseconds; }
void killtimer(int id) { scripted::timers.erase(id); }
bool animates() { return scripted::animating; }

// ---- Message boxes, dialogs, documents ----------------------------------------------------

void messagebox(const char* text, const char* caption) {
    // Logged before onbox runs, so the callback already finds this box in boxes().
    boxlog.push_back({text, caption});
    if (scripted::onbox) scripted::onbox(boxlog.back());  // while the box would be open
}

void endofgamebox(const char* text, const char* caption, const Rect& board) {
    boxlog.push_back({text, caption, true, board});
    if (scripted::onbox) scripted::onbox(boxlog.back());
}

bool openfiledialog(const FileFilter* filters, int count, std::string& name) {
    dialoglog.push_back(logdialog(false, filters, count));
    return answer(name);
}

bool savefiledialog(const FileFilter* filters, int count, std::string& name) {
    dialoglog.push_back(logdialog(true, filters, count));
    return answer(name);
}

int opendocument(const char* target) {
    documentlog.emplace_back(target);
    // A scripted result comes before the look at the target, so a test can make an existing
    // document fail. Without one, the result is 33 for an existing target and 2 for any other.
    if (!openscript.empty()) {
        const int result = openscript.front();
        openscript.pop_front();
        return result;
    }
    return existingfile(target) ? 33 : 2;
}

void showstatisticswindow(const std::vector<StatisticsRow>& rows) {
    scripted::statisticswindows.push_back(rows);
    // The rows that onresetstatistics returns are logged as a second window, so a test finds the
    // state before and after the reset side by side.
    if (scripted::resetstatisticswindow) scripted::statisticswindows.push_back(onresetstatistics());
    scripted::resetstatisticswindow = false;
}

bool showhelpwindow(const char* page) {
    helplog.emplace_back(page);
    return scripted::helpwindowresult;
}

int runaboutdialog() { return scripted::aboutresult; }
int lasterror() { return scripted::lasterrorcode; }

// ---- Off-screen bitmap --------------------------------------------------------------------

Bitmap* createbitmap(int width, int height) {
    // Starts all black. The caller owns the bitmap and gives it back through deletebitmap. Width
    // is widened to size_t before the multiplication, so the product is not computed in int.
    return new Bitmap{width, height, Colour{0, 0, 0}, std::vector<Colour>(static_cast<size_t>(width) * height, Colour{0, 0, 0}), {}};
}
void deletebitmap(Bitmap* b) { delete b; }
void selectbrush(Bitmap* b, Colour brush) { b->brush = brush; }

namespace {
void setpixel(Bitmap* b, int x, int y, Colour c) {
    // Clips to the bitmap, so the shapes may reach over its edge without writing outside the
    // array.
    if (x >= 0 && y >= 0 && x < b->width && y < b->height) b->pixels[static_cast<size_t>(y) * b->width + x] = c;
}

// Drawing over the middle of a text's box covers the text.
void covertexts(Bitmap* b, const Rect& r) {
    std::erase_if(b->texts, [&](const scripted::Text& t) {
        const int x = (t.box.left + t.box.right) / 2, y = (t.box.top + t.box.bottom) / 2;
        // Left and top belong to the rectangle, right and bottom do not, as in the fill loops. A
        // text whose box runs from 0 to 10 has its middle at 5 and survives a fill that ends at 5.
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}
}  // namespace

void patternfill(Bitmap* b, const Rect& r) {
    // Comes before the check for pixels, so the list of texts is the same whether pixels are drawn
    // or not.
    covertexts(b, r);
    if (!scripted::pixels) return;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) setpixel(b, x, y, b->brush);
}

void ellipse(Bitmap* b, const Rect& box) {
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    // An empty or reversed box has no radius to divide by and draws nothing.
    if (rx <= 0 || ry <= 0) return;
    covertexts(b, box);
    if (!scripted::pixels) return;
    // A pixel belongs to the ellipse when its centre does; it is outline when a 4-neighbour does not.
    auto inside = [&](int x, int y) {
        // Measures from the pixel's centre, hence the 0.5. In a 4 by 4 box, pixel (0, 0) gives
        // 0.5625 + 0.5625 = 1.125 and lies outside, (1, 0) gives 0.625 and is outline because the
        // pixel above it is outside, and (1, 1) with its four neighbours inside takes the brush.
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    for (int y = box.top; y < box.bottom; y++) {
        for (int x = box.left; x < box.right; x++) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            setpixel(b, x, y, edge ? Colour{0, 0, 0} : b->brush);
        }
    }
}

// Draws a circle in the middle of the box, sized by the shorter side. Unlike the filled shapes it
// leaves recorded texts alone.
void ring(Bitmap* b, const Rect& box, Colour colour, int thickness) {
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double outer = std::min(box.right - box.left, box.bottom - box.top) / 2.0;
    const double inner = outer - thickness;
    if (outer <= 0 || !scripted::pixels) return;
    for (int y = box.top; y < box.bottom; y++)
        for (int x = box.left; x < box.right; x++) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The band includes the outer radius and excludes the inner one: a box 10 wide with
            // thickness 2 colours distances above 3 and up to 5.
            if (d <= outer && d > inner) setpixel(b, x, y, colour);
        }
}

void drawtext(Bitmap* b, const Rect& box, const char* text, Colour colour) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (!b || !text || !*text || width < 2 || height < 2) return;
    // The text is drawn as a solid bar, six pixels per byte but no wider than the box, and a third
    // of its height. "Red" in a 60 by 30 box becomes 18 by 10, starting 21 from the left and 10
    // from the top.
    const int w = std::min(width, 6 * static_cast<int>(std::string(text).size())), h = std::max(1, height / 3);
    const int x = box.left + (width - w) / 2, y = box.top + (height - h) / 2;
    if (scripted::pixels)
        for (int row = y; row < y + h; row++)
            for (int column = x; column < x + w; column++) setpixel(b, column, row, colour);
    // A text drawn again in exactly the same box replaces the earlier one, so redrawing does not
    // pile up entries.
    std::erase_if(b->texts, [&](const scripted::Text& t) {
        return t.box.left == box.left && t.box.top == box.top && t.box.right == box.right && t.box.bottom == box.bottom;
    });
    b->texts.push_back({box, text, colour});
}

void blitbitmap(Bitmap*, int, int) { blitcount++; }

Colour bitmappixel(const Bitmap* b, int x, int y) {
    // Outside the bitmap the answer is black, the same as an untouched pixel, so a test cannot
    // tell the two apart.
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return Colour{0, 0, 0};
    return b->pixels[static_cast<size_t>(y) * b->width + x];
}

// ---- Screen -------------------------------------------------------------------------------

int screenwidth() { return 1024; }
int screenheight() { return 768; }
