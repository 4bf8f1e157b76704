// SPDX-License-Identifier: GPL-3.0-or-later
#include "findmove.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hashtable.h"
#include "parallel.h"
#include "search.h"
#include "threats.h"

std::mutex statuslock;
void (*reportline)(const char* line) = nullptr;
std::FILE* searchlog = nullptr;
std::string searchlogname = defaultsearchlog;
std::string searchlogfault;

void setstatustext(char* buffer, const char* line) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(statuslock);
    std::snprintf(buffer, statustextsize, "%s", line);
}

void copystatustext(const char* buffer, char* out) {
    std::lock_guard<std::mutex> hold(statuslock);
    std::memcpy(out, buffer, statustextsize);
    out[statustextsize - 1] = '\0';
}

void setsearchthreads(int n) { searchthreads = std::clamp(n, 1, maxsearchthreads); }

namespace {
bool searchlogopened = false;  // opensearchlog has run
const char notregular[] = "it is not a regular file";

// Sets searchlogfault for code, in words that say what the name is when it is no file to log in.
void setlogfault(int code) {
    struct stat st;
    std::string reason = std::strerror(code);
    if (lstat(searchlogname.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) reason = "it is a symbolic link";
        else if (!S_ISREG(st.st_mode)) reason = notregular;
    }
    searchlogfault = searchlogname + ": " + reason;
}
}  // namespace

bool opensearchlog() {
    // Without a log the search runs all the same; the lines just go nowhere.
    searchlogopened = true;
    searchlog = nullptr;
    searchlogfault.clear();
    if (searchlogname.empty()) return true;
    // A symbolic link planted in a shared folder must not redirect the log into another file, and a
    // FIFO must not block the search: only a regular file, reached without a final link, is a log.
    const int fd = open(searchlogname.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0666);
    if (fd < 0) {
        setlogfault(errno);
        return false;
    }
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular || fcntl(fd, F_SETFL, 0) != 0 || !(searchlog = fdopen(fd, "w"))) {
        const int code = errno;
        close(fd);
        searchlogfault = searchlogname + ": " + (regular ? std::strerror(code) : notregular);
        return false;
    }
    return true;
}

bool flushsearchlog() {
    if (!searchlog) return searchlogfault.empty();
    if (std::fflush(searchlog) == 0 && !std::ferror(searchlog)) return true;
    setlogfault(errno);
    std::fclose(searchlog);
    searchlog = nullptr;
    return false;
}

void initengine() {
    if (!searchlogopened) opensearchlog();
    buildlinetable();
    buildcelllines();
    buildkeytable();
    engineready = 1;
}

namespace {
std::int64_t clockms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The column a search falls back on before any iteration finished: the first of the column order with room.
int fallbackmove(const Position& p) {
    Bitboard moves[7];
    if (generatemoves(p, moves) == 0) return 4;
    return std::countr_zero(moves[0]) / 8 + 1;
}

// The move number of a root move: its column plus 1, the columns tested from 0; 0 for no move.
int movenumberof(Bitboard move) {
    for (int c = 0; c < 7; ++c)
        if (move & (Bitboard{0x3F} << (8 * c))) return c + 1;
    return 0;
}
}  // namespace

void printboard(const Position& p, std::FILE* log) {
    if (!log) return;
    std::fputs("\n\n", log);
    std::fputs(p.tomove == 2 ? "yellow to move\n" : "red to move\n", log);
    for (int r = 5; r >= 0; --r) {
        for (int c = 0; c < 7; ++c) {
            const Bitboard b = cellbit(c, r);
            std::fputs(p.red & b ? " r " : p.yellow & b ? " y " : " . ", log);
        }
        std::fputs("\n", log);
    }
    std::fputs("\n\n", log);
}

namespace {
// Appends text, or a number as printf's "%i" / "%.Nf" writes it in the C locale: the report line is a
// fixed format, and the game's locale (a decimal comma, say) must not reach it.
struct LineWriter {
    char* at;
    char* end;
    void text(const char* s) {
        while (*s && at < end) *at++ = *s++;
    }
    void number(std::int64_t v) { at = std::to_chars(at, end, v).ptr; }
    void number(double v, int decimals) { at = std::to_chars(at, end, v, std::chars_format::fixed, decimals).ptr; }
};
}  // namespace

void formatreport(char* line, int depth, int maxdepth, int movenumber, int value, std::int64_t nodecount,
                  double elapsed, std::int64_t hits, std::int64_t misses) {
    const std::int64_t probes = hits + misses;
    const float hash = probes ? static_cast<float>(100 * hits) / static_cast<float>(probes) : 0.0f;
    const float speed = elapsed > 0.0 ? static_cast<float>(nodecount / elapsed) / 1000.0f : 0.0f;
    // The longest line is far below the buffer's size; to_chars never writes past end.
    LineWriter w{line, line + statustextsize - 1};
    w.text("depth ");
    w.number(depth);
    w.text("/");
    w.number(maxdepth);
    w.text(" move ");
    w.number(movenumber);
    w.text(" value ");
    w.number(value);
    w.text(" nodes ");
    w.number(nodecount);
    w.text(" time ");
    w.number(elapsed, 2);
    w.text(" hash ");
    w.number(static_cast<double>(hash), 1);
    w.text(" ");
    w.number(static_cast<double>(speed), 1);
    w.text("kN/s");
    *w.at = '\0';
}

void iterativedeepening(Position& p, double timelimit, int& movenumber, char* statustext, SearchResult& result) {
    const int threads = std::clamp(searchthreads.load(std::memory_order_relaxed), 1, maxsearchthreads);
    newsearch(p);
    const std::int64_t start = clockms();
    const int empty = 42 - bitcount(p.yellow | p.red);
    printboard(p, searchlog);
    movenumber = fallbackmove(p);
    result = SearchResult{movenumber - 1, 0, 0, false, empty < 1};
    if (empty < 1) return;

    // One thread searches on the engine's globals, exactly as ever; more share the table.
    int (*const root)(Position&, int, int, int) = threads > 1 ? parallelalphabeta : alphabeta;
    if (threads > 1) parallelbegin(p, threads);
    int centre = 0;
    for (int depth = 1;;) {
        int v = root(p, depth, centre - 1, centre + 1);
        if (v >= centre + 1) v = root(p, depth, centre - 1, 1000);
        else if (v <= centre - 1) v = root(p, depth, -1000, centre + 1);
        centre = v;

        const double elapsed = static_cast<double>(clockms() - start) / 1000.0;
        const bool stopped = stopsearch.load(std::memory_order_relaxed) != 0;
        if (!stopped) movenumber = movenumberof(bestmove);

        char line[statustextsize];
        formatreport(line, depth, maxply, movenumber, v, nodes, elapsed, hashhits, hashmisses);
        const bool proven = !stopped && (std::abs(v) > proofthreshold || depth >= empty - 1);
        result = SearchResult{movenumber - 1, depth, v, stopped, proven};
        setstatustext(statustext, line);
        if (searchlog) {
            std::fprintf(searchlog, "\n%s", line);
            flushsearchlog();
        }
        if (reportline) reportline(line);

        if (elapsed > timelimit) break;
        if (std::abs(v) > proofthreshold) break;
        if (stopsearch.load(std::memory_order_relaxed)) break;
        depth += 2;
        if (depth > empty) break;
    }
    if (threads > 1) parallelend();
}

int findmove(const int board[42], int colour, double timelimit, char* statustext, int randomnessarg,
             SearchResult& result) {
    randomness = randomnessarg;
    if (engineready == 0) initengine();
    Position p = boardtoposition(board, colour);
    int movenumber = 0;
    iterativedeepening(p, timelimit, movenumber, statustext, result);
    return movenumber - 1;
}

int findmove(const int board[42], int colour, double timelimit, char* statustext, std::atomic<int>* /*stop*/,
             int /*searchwin*/, int randomness, int /*optionb*/, int /*analysis*/) {
    SearchResult result;
    return findmove(board, colour, timelimit, statustext, randomness, result);
}
