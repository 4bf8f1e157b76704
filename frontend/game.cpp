// The game record: cells, column heights, the move list with take back and forward, saved games.
//
// Only the main thread changes the record (the engine's column comes back to it as a posted
// message), so nothing here takes a lock. Reset, Take Back and Forward advance gamegeneration and
// cancel a running search first, so its late column is thrown away by turns.cpp.
#include "game.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"
#include "render.h"
#include "search.h"
#include "turns.h"

int board[42];
int heights[7];
int movelist[42];
int movecount;
int replaylimit;
int computercolor = -1;
int humancolor = 1;
std::atomic<int> thinking{0};
std::atomic<int> gamegeneration{0};

namespace {

const FileFilter savefilters[2] = {{"four in a row games *.c4", " *.c4"}, {" all files *.*", " *.*"}};
const FileFilter loadfilters[1] = {{"four in a row games *.c4", " *.c4"}};

void redraw() {
    drawboard(false);
    invalidatewindow();
}

// The board is about to change under a search that may be running: turns.cpp stops it, throws
// its column away and gives the move back to the person; the new generation marks the board.
void boardreplaced() {
    ++gamegeneration;
    cancelsearch();
}

// New Game's reset of the board and the colours, which Load does too.
void resetboardandcolours() {
    resetgame();
    computercolor = -1;
    humancolor = 1;
}

// Sums the four cells from (c0, r0) in steps of (dc, dr).
bool fourinline(const int cells[42], int c0, int r0, int dc, int dr) {
    int sum = 0;
    for (int k = 0; k < 4; k++) sum += cells[6 * (c0 + k * dc) + r0 + k * dr];
    return sum == 4 || sum == -4;
}

bool isdigitin(int ch, int base) {
    if (base == 16) return std::isxdigit(ch) != 0;
    if (base == 8) return ch >= '0' && ch <= '7';
    return ch >= '0' && ch <= '9';
}

int digitvalue(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    return std::tolower(ch) - 'a' + 10;
}

// fscanf's "%i", plus the characters it consumed (up to 24 of them, for messages). Like glibc, a
// "0x" without hex digits reads 0 and consumes the x; a sign without digits is no number.
bool scanintegertext(std::FILE* f, long long& value, std::string& text) {
    text.clear();
    int ch;
    do ch = std::fgetc(f);
    while (ch != EOF && std::isspace(ch));
    auto take = [&](int c) {
        if (text.size() < 24) text += static_cast<char>(c);
        else if (text.size() == 24) text += "...";
    };
    bool negative = false;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        take(ch);
        ch = std::fgetc(f);
    }
    int base = 10;
    bool digits = false;
    if (ch == '0') {
        take(ch);
        digits = true;
        ch = std::fgetc(f);
        if (ch == 'x' || ch == 'X') {
            take(ch);
            ch = std::fgetc(f);
            base = 16;
        } else {
            base = 8;
        }
    }
    unsigned long long magnitude = 0;
    bool clamped = false;
    while (ch != EOF && isdigitin(ch, base)) {
        take(ch);
        digits = true;
        const unsigned d = static_cast<unsigned>(digitvalue(ch));
        if (magnitude > (static_cast<unsigned long long>(LLONG_MAX) - d) / static_cast<unsigned>(base))
            clamped = true;
        else
            magnitude = magnitude * static_cast<unsigned>(base) + d;
        ch = std::fgetc(f);
    }
    if (ch != EOF) std::ungetc(ch, f);
    if (!digits) return false;
    if (clamped) value = negative ? LLONG_MIN : LLONG_MAX;
    else value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

std::string errnotext(int error) { return std::strerror(error); }

// The saved-game format: the 42 entries, each "%i ", nothing else. False on a write error.
bool writeentries(std::FILE* f) {
    for (const int m : movelist)
        if (std::fprintf(f, "%i ", m) < 0) return false;
    return std::fflush(f) == 0;
}

// Load's steps after the reset: read the file and report what went wrong.
void loadandreport(const std::string& name) {
    std::string error;
    if (!loadgamefile(name, error)) messagebox(error.c_str(), "Load Game");
}

}  // namespace

bool scaninteger(std::FILE* f, long long& value) {
    std::string text;
    return scanintegertext(f, value, text);
}

void swapcolours() {
    computercolor = -computercolor;
    humancolor = -humancolor;
}

void startafresh() {
    resetboardandcolours();  // resetgame also sets movecount to 0
    replaylimit = 0;
}

int checkgameover(const int cells[42]) {
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 0; r0 <= 5; r0++)
            if (fourinline(cells, c0, r0, 1, 0)) return 1;
    for (int c0 = 0; c0 <= 6; c0++)
        for (int r0 = 0; r0 <= 2; r0++)
            if (fourinline(cells, c0, r0, 0, 1)) return 1;
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 0; r0 <= 2; r0++)
            if (fourinline(cells, c0, r0, 1, 1)) return 1;
    for (int c0 = 0; c0 <= 3; c0++)
        for (int r0 = 3; r0 <= 5; r0++)
            if (fourinline(cells, c0, r0, 1, -1)) return 1;
    int filled = 0;
    for (int i = 0; i < 42; i++) filled += cells[i] != 0;
    return filled == 42 ? 2 : 0;
}

int dropdisc(int column, int colour) {
    if (column < 0 || column > 6 || heights[column] >= 6) return -1;
    board[6 * column + heights[column]] = colour;
    heights[column]++;
    const int r = checkgameover(board);
    redraw();
    return r;
}

void recordmove(int column) {
    if (movecount < 0 || movecount >= 42) return;  // never past the end of the list
    movelist[movecount] = column;
    movecount++;
    replaylimit = movecount;
}

void takedisc(int column) {
    if (column < 0 || column > 6 || heights[column] <= 0) return;
    heights[column]--;
    board[6 * column + heights[column]] = 0;
}

bool replaydisc(int column, int colour) {
    if (column < 0 || column > 6 || heights[column] >= 6) return false;
    board[6 * column + heights[column]] = colour;
    heights[column]++;
    return true;
}

void resetgame() {
    boardreplaced();
    // A search still winding down keeps its stop request; with none, no stale request is left.
    stopsearch = threadrunning() ? 1 : 0;
    std::memset(board, 0, sizeof board);
    std::memset(heights, 0, sizeof heights);
    movecount = 0;
    thinking = 0;
    drawboard(true);
    invalidatewindow();
    for (int part = 0; part < 5; part++) setstatusbartext(part, "");
}

void newgame() {
    startafresh();
    for (int& m : movelist) m = -1;
}

void takeback() {
    if (movecount <= 0 || movecount > 42) return;
    boardreplaced();
    swapcolours();
    movecount--;
    takedisc(movelist[movecount]);
    redraw();
}

void forward() {
    if (movecount >= replaylimit || movecount < 0 || movecount >= 42) return;
    const int column = movelist[movecount];
    // A list may name a column more often than it has cells: such a move replays nothing.
    if (column < 0 || column > 6 || heights[column] >= 6) return;
    boardreplaced();  // first: a cancelled search gives the person the side to move
    replaydisc(column, humancolor);
    swapcolours();
    movecount++;
    redraw();
}

void savegame() {
    std::string name;
    if (!savefiledialog(savefilters, 2, name)) return;
    std::string error;
    if (!savegamefile(name, error)) messagebox(error.c_str(), "Save Game");
}

void loadgame() {
    resetboardandcolours();  // before the dialog: a cancelled one leaves the empty board
    std::string name;
    if (!openfiledialog(loadfilters, 1, name)) return;
    loadandreport(name);
}

void droppedfiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    const std::string name = names.front();  // the whole name, however long; further files are ignored
    resetboardandcolours();
    loadandreport(name);
}

bool loadgamefile(const std::string& name, std::string& error) {
    std::FILE* f = std::fopen(name.c_str(), "r");
    if (!f) {
        error = "Dropstone could not open the file\n" + name + ":\n" + errnotext(errno);
        return false;
    }
    // Read into a copy: a file holding anything but columns and -1 is refused whole, so the move
    // list never holds a value that would index outside board or heights.
    int entries[42];
    std::memcpy(entries, movelist, sizeof entries);
    for (int i = 0; i < 42; i++) {
        long long value;
        std::string text;
        if (!scanintegertext(f, value, text)) break;  // like fscanf: the rest keep their values
        if (value < -1 || value > 6) {
            std::fclose(f);
            error = "The file " + name + " is not a saved game:\nits entry " + std::to_string(i + 1) +
                    " holds " + text + ", not a column 0 to 6 or -1.";
            return false;
        }
        entries[i] = static_cast<int>(value);
    }
    const bool readerror = std::ferror(f) != 0;
    const int readerrno = errno;
    std::fclose(f);
    if (readerror) {
        error = "Dropstone could not read the file\n" + name + ":\n" + errnotext(readerrno);
        return false;
    }
    std::memcpy(movelist, entries, sizeof movelist);
    replaylimit = 42;
    for (int i = 0; i < 42; i++) {
        if (movelist[i] == -1) {
            replaylimit = i;
            break;
        }
    }
    movecount = 0;
    return true;
}

bool savegamefile(const std::string& name, std::string& error) {
    auto fail = [&](int code) {
        error = "Dropstone could not save the game in\n" + name + ":\n" + errnotext(code);
        return false;
    };
    // Through a link, the game goes into the file it points at.
    std::string target = name;
    if (char* real = realpath(name.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && access(target.c_str(), W_OK) != 0) return fail(errno);

    // Written beside the target and renamed over it, so a failure never leaves a cut-off game in
    // place of a good one. The new file gets the umask's mode like any other; a replaced one keeps its own.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temp = target + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int code = errno;
        // A folder that takes no new files, holding a file that may be written: write it in place.
        if (exists && (code == EACCES || code == EROFS || code == EPERM)) {
            std::FILE* f = std::fopen(target.c_str(), "w");
            if (!f) return fail(errno);
            const bool ok = writeentries(f);
            const int werr = errno;
            if (std::fclose(f) != 0 || !ok) return fail(ok ? errno : werr);
            return true;
        }
        return fail(code);
    }
    if (exists) fchmod(fd, old.st_mode & 07777);
    std::FILE* f = fdopen(fd, "w");
    if (!f) {
        const int code = errno;
        close(fd);
        unlink(temp.c_str());
        return fail(code);
    }
    bool ok = writeentries(f) && fsync(fileno(f)) == 0;
    int code = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return fail(code);
    }
    return true;
}
