// SPDX-License-Identifier: GPL-3.0-or-later
// The solver for the front end: the analysis thread that proves the moves of the wanted position
// one column after the other, and the engine thread's proofs.
//
// Locks: solverlock is held by whoever uses the solver (the analysis thread for one column, the
// engine thread for one proof); the main thread never takes it but at exit. statelock guards what
// the threads tell each other, and is held for a few instructions at a time only, so the main
// thread never waits for it long.
#include "values.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include <sched.h>

#include "folders.h"
#include "language.h"
#include "platform.h"
#include "settings.h"
#include "solver/book.h"
#include "solver/solver.h"

namespace {

namespace solver = dropstone::solver;

// ---- The solver, its book and its table: under solverlock ----

std::mutex solverlock;
std::unique_ptr<solver::Solver> shared;
int sharedthreads = 0;  // the thread count it was made with
std::atomic<int> solverthreadcount{0};  // its threads, read without the lock
std::shared_ptr<const solver::Book> book;
bool booklooked = false;  // the book has been looked for since the solver was let go

// ---- What the threads tell each other: under statelock ----

std::mutex statelock;
std::condition_variable statechanged;
struct Shared {
    std::string moves;       // the position whose values are wanted
    bool wanted = false;
    int serial = 0;          // numbers the wanted positions
    int finished = 0;        // the serial of the last position whose every column was proved
    int holds = 0;           // the engine thread searches: the analysis waits
    bool quitting = false;
    std::stop_source stop;   // stops the analysis's proof now running
    std::stop_source proof;  // stops the engine thread's proof
    std::string bookfault;
};
Shared state;

// ---- The main thread's ----

std::optional<std::string> wanted;  // as last asked for
int wantedserial = 0;
std::array<std::optional<int>, boardcolumns> proven;
bool threadstarted = false;

// The message of a proven column: the serial of its position, the column and the score.
std::int64_t packvalue(int serial, int column, int score) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(serial)) << 32 |
                                     static_cast<std::uint32_t>(column) << 8 | static_cast<std::uint32_t>(score + 64));
}

// Replaces source with a fresh one and stops the old one, outside statelock (the solver's stop
// callback takes the solver's own lock).
void stopsource(std::stop_source& source, std::unique_lock<std::mutex>& lock) {
    std::stop_source old = std::exchange(source, std::stop_source());
    lock.unlock();
    old.request_stop();
}

// Reads the book once for each solver's life; one that is there but cannot be used is said.
void lookforbook() {
    if (booklooked) return;
    booklooked = true;
    book = nullptr;
    const std::string path = pagepath(bookname);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;  // no book: the searches go deeper
    auto b = std::make_shared<solver::Book>();
    if (const std::string why = b->load(path); !why.empty()) {
        {
            std::lock_guard lock(statelock);
            state.bookfault = path + ": " + why;
        }
        postprivate(booknoticemessage, 0);
        return;
    }
    book = std::move(b);
}

// The solver's table: enough for the proofs of a game, where the book answers the early positions.
constexpr std::size_t tablebytes = std::size_t{64} << 20;

// The shared solver with threads, made anew when it has other threads. Under solverlock.
solver::Solver& solverwith(int threads) {
    lookforbook();
    if (!shared || sharedthreads != threads) {
        shared.reset();  // its table goes before the next one is made
        solver::Solver::Options options;
        options.tablebytes = tablebytes;
        options.threads = threads;
        shared = std::make_unique<solver::Solver>(options);
        sharedthreads = threads;
        solverthreadcount = shared->threads();
    }
    shared->usebook(book);
    return *shared;
}

// The score of playing column in p for p's side to move, or none when stopped.
std::optional<int> columnscore(const solver::Position& p, int column, std::stop_token stop) {
    solver::Position child = p;
    child.playcolumn(column);
    if (child.lastmovewon()) return solver::winscore(p.plies() + 1);
    if (child.full()) return 0;
    std::lock_guard lock(solverlock);
    const solver::Result r = solverwith(useallcores ? allcores() : 1).solve(child, stop);
    if (!r.complete) return std::nullopt;
    return -r.score;
}

// Proves the columns of moves that are not done yet, each posted as soon as it is proved. False
// when stopped before the last.
bool provecolumns(const std::string& moves, int serial, std::stop_token stop, std::array<bool, boardcolumns>& done) {
    const std::optional<solver::Position> p = solver::Position::frommoves(moves);
    if (!p || p->full() || p->lastmovewon()) return true;  // nothing to prove
    // The centre first, where the best moves mostly are.
    for (int column : solver::centrefirst) {
        if (done[column] || !p->canplay(column)) continue;
        if (stop.stop_requested()) return false;
        const std::optional<int> score = columnscore(*p, column, stop);
        if (!score) return false;
        done[column] = true;
        postprivate(valuemessage, packvalue(serial, column, *score));
    }
    return true;
}

void analysisthread() {
    int serial = 0;
    std::array<bool, boardcolumns> done{};  // the columns of serial already posted
    for (;;) {
        std::string moves;
        std::stop_token stop;
        {
            std::unique_lock lock(statelock);
            statechanged.wait(lock, [] {
                return state.quitting || (state.wanted && state.holds == 0 && state.finished != state.serial);
            });
            if (state.quitting) return;
            if (state.serial != serial) done = {};
            serial = state.serial;
            moves = state.moves;
            stop = state.stop.get_token();
        }
        if (!provecolumns(moves, serial, stop, done)) continue;
        std::lock_guard lock(statelock);
        state.finished = serial;
    }
}

// Appends a number as the status lines write it, whatever the locale: "%.Nf" in the C locale.
std::string fixed(double v, int decimals) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// "850 nodes, 0.02 s", "12.3 k nodes, ...", "12.3 M nodes, ...", "1.2 G nodes, ...".
std::string effort(const Proof& p) {
    const double n = static_cast<double>(p.nodes);
    const std::string seconds = fixed(p.seconds, 2);
    if (p.nodes < 1000)
        // TRANSLATORS: the work of a proof in the status bar: %1 the number of positions searched
        // (in thousands, millions or billions: k, M, G), %2 the seconds it took.
        return fillin(P_("%1 node, %2 s", "%1 nodes, %2 s", static_cast<unsigned long>(p.nodes)),
                      {std::to_string(p.nodes), seconds});
    if (p.nodes < 1000000) return fillin(_("%1 k nodes, %2 s"), {fixed(n / 1e3, 1), seconds});
    if (n < 1e9) return fillin(_("%1 M nodes, %2 s"), {fixed(n / 1e6, 1), seconds});
    return fillin(_("%1 G nodes, %2 s"), {fixed(n / 1e9, 1), seconds});
}

// What the bounds of a proof say, for the side to move (yellow or not); "" for nothing yet.
std::string boundwords(const Proof& p, bool yellow) {
    // TRANSLATORS: what a proof has shown so far, in the status bar ("proving: %1 — ...").
    if (p.lower > 0) return yellow ? _("yellow wins") : _("red wins");
    if (p.upper < 0) return yellow ? _("red wins") : _("yellow wins");
    if (p.lower >= 0) return yellow ? _("yellow draws or wins") : _("red draws or wins");
    if (p.upper <= 0) return yellow ? _("yellow draws or loses") : _("red draws or loses");
    return "";
}

}  // namespace

// ---- Move values ----------------------------------------------------------------------------

void wantvalues(const std::optional<std::string>& moves) {
    if (moves == wanted) return;
    wanted = moves;
    proven = {};
    {
        std::unique_lock lock(statelock);
        state.serial++;
        wantedserial = state.serial;
        state.wanted = moves.has_value();
        state.moves = moves.value_or("");
        stopsource(state.stop, lock);
    }
    statechanged.notify_all();
    if (moves && !threadstarted) {
        // The thread waits for work until the program ends, and is ended before anything it uses.
        [[maybe_unused]] static const int hooked = std::atexit(endanalysis);
        threadstarted = startbackground(analysisthread);
    }
}

std::optional<int> movevalue(int column) {
    if (column < 0 || column >= boardcolumns) return std::nullopt;
    return proven[column];
}

bool valuearrived(std::int64_t value) {
    const auto v = static_cast<std::uint64_t>(value);
    const int serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32));
    const int column = static_cast<int>(v >> 8 & 0xFF), score = static_cast<int>(v & 0xFF) - 64;
    if (!wanted || serial != wantedserial || column >= boardcolumns) return false;
    proven[column] = score;
    return true;
}

std::string bookfault() {
    std::lock_guard lock(statelock);
    return state.bookfault;
}

void endanalysis() {
    {
        std::unique_lock lock(statelock);
        state.quitting = true;
        stopsource(state.stop, lock);
    }
    statechanged.notify_all();
    joinbackground();
    threadstarted = false;
    wanted.reset();
    proven = {};
    {
        std::lock_guard lock(statelock);
        state.quitting = false;
        state.wanted = false;
        state.finished = state.serial;
        state.bookfault.clear();
    }
    std::lock_guard lock(solverlock);
    shared.reset();
    sharedthreads = 0;
    solverthreadcount = 0;
    book = nullptr;
    booklooked = false;
}

int bestcolumn(const std::array<std::optional<int>, boardcolumns>& scores) {
    int best = -1;
    for (int column : solver::centrefirst)
        if (scores[column] && (best < 0 || *scores[column] > *scores[best])) best = column;
    return best;
}

int discstofour(int score, int plies) {
    if (score == 0) return 0;
    const int end = solver::endofgame(score, plies);
    // The mover's discs are plies + 1, plies + 3, ...; the opponent's plies + 2, plies + 4, ...
    return score > 0 ? (end - plies + 1) / 2 : (end - plies) / 2;
}

int solverthreads() { return solverthreadcount; }

int allcores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// ---- Proofs for the engine thread -----------------------------------------------------------

void holdanalysis() {
    {
        std::unique_lock lock(statelock);
        state.holds++;
        stopsource(state.stop, lock);
    }
    std::lock_guard wait(solverlock);  // the analysis's proof has ended
}

void releaseanalysis() {
    {
        std::lock_guard lock(statelock);
        state.holds--;
    }
    statechanged.notify_all();
}

void startproof() {
    std::lock_guard lock(statelock);
    state.proof = std::stop_source();
}

void stopproof() {
    std::stop_source proof;
    {
        std::lock_guard lock(statelock);
        proof = state.proof;  // the same stop state: the proof started last, or the next one's
    }
    proof.request_stop();
}

Proof provemove(const std::string& moves, const std::function<void(const Proof&)>& progress) {
    Proof proof;
    const std::optional<solver::Position> p = solver::Position::frommoves(moves);
    if (!p || p->full() || p->lastmovewon()) return proof;
    std::stop_token stop;
    {
        std::lock_guard lock(statelock);
        stop = state.proof.get_token();
    }
    const auto report = [&](const solver::Progress& now) {
        proof.lower = now.lower;
        proof.upper = now.upper;
        proof.nodes = now.nodes;
        proof.seconds = now.seconds;
        if (progress) progress(proof);
    };
    std::lock_guard lock(solverlock);
    const solver::Result r = solverwith(allcores()).solve(*p, stop, report);
    proof.complete = r.complete;
    proof.score = r.score;
    proof.lower = r.lower;
    proof.upper = r.upper;
    proof.bestmove = r.bestmove;
    proof.nodes = r.nodes;
    proof.seconds = r.seconds;
    return proof;
}

std::string provenline(const Proof& p, int plies, int colour) {
    const std::string best = std::to_string(p.bestmove + 1), work = effort(p);
    // TRANSLATORS: the solver's proof, in the status bar and the search log: who wins on which
    // move (%1, the number of the disc that completes the four), the best column (%2, 1 to 7),
    // and its work (%3).
    if (p.score == 0) return fillin(_("proven: draw — best %1 — %2"), {best, work});
    const std::string move = std::to_string(solver::endofgame(p.score, plies));
    const bool yellowwins = (p.score > 0) == (colour == 1);
    return fillin(yellowwins ? _("proven: yellow wins on move %1 — best %2 — %3") : _("proven: red wins on move %1 — best %2 — %3"),
                  {move, best, work});
}

std::vector<std::string> widestprooflines() {
    Proof p;
    p.nodes = 999999999999;  // "1000.0 G nodes"
    p.seconds = 99999.99;
    p.bestmove = 6;
    std::vector<std::string> lines;
    for (int colour : {1, -1}) {
        for (const auto& [lower, upper] : {std::pair{-100, 100}, {1, 100}, {-100, -1}, {0, 100}, {-100, 0}}) {
            p.lower = lower;
            p.upper = upper;
            lines.push_back(provingline(p, colour, false));
            lines.push_back(provingline(p, colour, true));
        }
        for (int score : {0, 1, -1}) {
            p.score = score;
            lines.push_back(provenline(p, boardcells - 2, colour));
        }
    }
    return lines;
}

std::string provingline(const Proof& p, int colour, bool stopped) {
    const std::string known = boundwords(p, colour == 1), work = effort(p);
    // TRANSLATORS: the solver's proof while it runs (proving) or after it was stopped before its
    // end: what is shown so far (%1), and its work (%2).
    if (known.empty()) return fillin(stopped ? _("stopped — %1") : _("proving — %1"), {work});
    return fillin(stopped ? _("stopped: %1 — %2") : _("proving: %1 — %2"), {known, work});
}
