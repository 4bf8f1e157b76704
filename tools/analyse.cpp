#include "analyse.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "findmove.h"
#include "search.h"

namespace {

constexpr double expertseconds = 3.0;
constexpr double infiniteseconds = 8600000.0;

const char usage[] =
    "usage: dropstone-analyse [--time SECONDS | --solve] [--randomness N] [POSITION ...]\n"
    "       dropstone-analyse --bench\n"
    "A POSITION lists the moves from the empty board, one digit 1 to 7 per move (1 is the\n"
    "leftmost column), yellow first; \"-\" is the empty board. Without POSITION arguments the\n"
    "positions are read from standard input, one per line (the first word of each line).\n";

// Middle-game and end-game positions of the public benchmark sets, solved in one run.
const char* const benchpositions[] = {
    // middle game
    "3552216442112666465331334", "662345213441111153636573637", "33364443322455142766271521",
    "412225413143117765342322", "4455324733456253333512665", "2245264412637763322734",
    "562245322611533441666757", "44566631534357745313136", "31112256455772142557216", "4442445324736634617373356",
    // end game
    "2252576253462244111563365343671351441", "7422341735647741166133573473242566",
    "23163416124767223154467471272416755633", "65214673556155731566316327373221417",
    "54155172547773266353222474341", "1251167711222222551617114445666", "2636777512337116616324334454",
    "6763525445533364216112221615153", "1354215126677726334221441", "2666634747412527337772",
};

std::atomic<int> stopflag{0};

void printline(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int analyse(const std::string& text, double seconds, int randomness) {
    int board[42];
    int colour;
    const std::string fault = parseposition(text, board, colour);
    if (!fault.empty()) {
        std::fprintf(stderr, "dropstone-analyse: position %s: %s\n", text.c_str(), fault.c_str());
        return 2;
    }
    std::printf("position %s\n", text.c_str());
    std::fflush(stdout);
    char status[statustextsize] = "";
    reportline = printline;
    const int column = findmove(board, colour, seconds, status, &stopflag, 0, randomness, 1, 0);
    reportline = nullptr;
    std::printf("bestmove %d\n", column + 1);
    std::fflush(stdout);
    return 0;
}

int bench() {
    using clock = std::chrono::steady_clock;
    std::int64_t total = 0;
    double seconds = 0.0;
    for (const char* text : benchpositions) {
        int board[42];
        int colour;
        if (!parseposition(text, board, colour).empty()) return 2;
        char status[statustextsize] = "";
        const auto start = clock::now();
        findmove(board, colour, infiniteseconds, status, &stopflag, 0, 0, 1, 0);
        const double t = std::chrono::duration<double>(clock::now() - start).count();
        total += nodes;
        seconds += t;
        std::printf("%-40s nodes %12" PRId64 " time %.3f\n", text, nodes, t);
        std::fflush(stdout);
    }
    std::printf("bench nodes %" PRId64 " time %.3f knps %.0f\n", total, seconds,
                seconds > 0 ? total / seconds / 1000.0 : 0.0);
    return 0;
}

bool readnumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0.0 && out <= 1e9;
}

bool readint(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 1000) return false;
    out = static_cast<int>(v);
    return true;
}

int usageerror() {
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace

std::string parseposition(const std::string& moves, int board[42], int& colour) {
    for (int i = 0; i < 42; ++i) board[i] = 0;
    int heights[7] = {};
    Bitboard discs[2] = {0, 0};  // yellow, red
    int count = 0;
    if (moves != "-") {
        if (moves.empty()) return "empty position (use - for the empty board)";
        for (const char ch : moves) {
            if (ch < '1' || ch > '7') return std::string("bad character '") + ch + "' (columns are 1 to 7)";
            const int c = ch - '1';
            if (heights[c] == 6) return "a disc into full column " + std::string(1, ch);
            const int side = count % 2;
            board[6 * c + heights[c]] = side == 0 ? 1 : -1;
            discs[side] |= cellbit(c, heights[c]);
            ++heights[c];
            ++count;
        }
    }
    for (const Bitboard m : discs)
        for (const int d : {1, 7, 8, 9})
            if (m & (m >> d) & (m >> 2 * d) & (m >> 3 * d))
                return std::string(m == discs[0] ? "yellow" : "red") + " already has four in a line";
    if (count == 42) return "the board is full";
    colour = count % 2 == 0 ? 1 : -1;
    return "";
}

int analysemain(int argc, char** argv) {
    double seconds = expertseconds;
    int randomness = 0;
    bool timed = false, solve = false, benchmode = false;
    std::vector<std::string> positions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--time") {
            if (i + 1 >= argc || !readnumber(argv[++i], seconds)) return usageerror();
            timed = true;
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--randomness") {
            if (i + 1 >= argc || !readint(argv[++i], randomness)) return usageerror();
        } else if (arg == "--bench") {
            benchmode = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageerror();
        } else {
            positions.push_back(arg);
        }
    }
    if (timed && solve) return usageerror();
    if (benchmode) {
        if (timed || solve || !positions.empty()) return usageerror();
        return bench();
    }
    if (solve) seconds = infiniteseconds;

    int status = 0;
    if (!positions.empty()) {
        for (const auto& p : positions)
            if (analyse(p, seconds, randomness) != 0) status = 2;
        return status;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (analyse(first, seconds, randomness) != 0) status = 2;
    }
    return status;
}
