// SPDX-License-Identifier: GPL-3.0-or-later
#include "prove.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "analyse.h"
#include "platform.h"
#include "solver/book.h"
#include "solver/solver.h"

namespace {

using dropstone::solver::Position;
using dropstone::solver::Result;
using dropstone::solver::Solver;

std::unique_ptr<Solver> solver;
std::shared_ptr<const dropstone::solver::Book> book;  // loaded before any worker is started

// The first 60 positions of the medium opening set (Test_L1_R2).
const char* const benchpositions[] = {
    "32751571231557", "335662333565", "2416615552", "157564142155", "1616621455211", "2541266355551",
    "5371555645", "23156612526", "13134411534775", "23766176641753", "54676552255627", "274121776146",
    "663152175", "67331624326767", "7265453", "266674777", "634766171", "134467261",
    "55575766112413", "447276333363", "64715616", "7477544411743", "142742571451", "6243671441",
    "3544242671", "7755745", "411731143", "22321461", "474362661", "322624175564",
    "75734233473735", "15376464262", "2311346732677", "447367174615", "432746672257", "577117746741",
    "13555111322723", "4126317614224", "241724774162", "1742373", "755613773167", "16544116424466",
    "3631476266312", "4312134", "326672616", "7357561511", "31161642", "4463756412",
    "72172122574", "7332672233", "277667362", "655136373", "13232137725333", "644216276",
    "331415447", "2374131", "56324764547", "615571255", "15225725", "6354232171361",
};
// The bench's table, whatever --hash says: the node count depends on it.
constexpr std::size_t benchtablebytes = std::size_t{64} << 20;

}  // namespace

std::unique_ptr<Solver> newsolver(int threads, std::size_t tablebytes) {
    Solver::Options o;
    o.tablebytes = tablebytes ? tablebytes : defaulttablebytes();
    o.threads = threads;
    o.mapthreads = allcores();
    std::string why;
    try {
        return std::make_unique<Solver>(o);
    } catch (const std::system_error& e) {
        why = e.code().message();
    } catch (const std::bad_alloc&) {
        why = std::strerror(ENOMEM);
    }
    std::fprintf(stderr, "dropstone-analyse: cannot allocate the table of %zu MiB: %s\n", o.tablebytes >> 20, why.c_str());
    return nullptr;
}

Solver* provingsolver(const ProveOptions& options) {
    if (!solver) {
        solver = newsolver(options.threads, options.tablebytes);
        if (solver) solver->usebook(book);
    }
    return solver.get();
}

namespace {

// A stop token that a signal sets: the solver calls back about four times a second, and the
// callback passes the signal on (a signal handler may not do it itself).
struct SignalStop {
    std::stop_source source;
    void check() {
        if (interrupted.load(std::memory_order_relaxed)) source.request_stop();
    }
};

void printresult(const Position& p, const Result& r, std::FILE* out) {
    if (r.score == 0) std::fputs("result draw\n", out);
    else
        std::fprintf(out, "result %s on move %d\n", r.score > 0 ? "win" : "loss",
                     dropstone::solver::endofgame(r.score, p.plies()));
    std::fprintf(out, "score %d\nbestmove %d\n", r.score, r.bestmove + 1);
}

}  // namespace

bool loadbook(const std::string& path) {
    book = nullptr;
    if (path.empty()) return false;
    auto b = std::make_shared<dropstone::solver::Book>();
    if (const std::string why = b->load(path); !why.empty()) {
        std::fprintf(stderr, "dropstone-analyse: the opening book %s: %s; proving without it\n", path.c_str(), why.c_str());
        return false;
    }
    book = std::move(b);
    if (solver) solver->usebook(book);
    return true;
}

namespace {

// The most one table may take: a quarter of the memory (0 when the system does not say).
std::size_t tableshare() { return physicalmemory() / 4; }

}  // namespace

std::size_t defaulttablebytes() {
    const std::size_t bytes = std::size_t{256} << 20, share = tableshare();
    return share > 0 ? std::min(bytes, share) : bytes;
}

std::size_t maxhashmegabytes() {
    const std::size_t share = tableshare();
    if (share == 0) return 1024;
    return std::max<std::size_t>(1, share >> 20);
}

std::size_t workerhashmegabytes(int jobs, std::size_t most) {
    assert(jobs >= 1);
    const std::size_t share = most / static_cast<std::size_t>(jobs);
    return std::max<std::size_t>(1, std::min(defaulttablebytes() >> 20, share));
}

int proveposition(const std::string& text, const ProveOptions& options, std::FILE* out) {
    const auto p = Position::frommoves(text);
    std::fprintf(out, "position %s\n", text.c_str());
    std::fflush(out);
    Solver* const made = provingsolver(options);
    if (!made) return 1;
    Solver& s = *made;
    SignalStop stop;
    stop.check();
    const auto poll = [&](const dropstone::solver::Progress&) { stop.check(); };
    const Result r = s.solve(*p, stop.source.get_token(), poll);
    std::uint64_t nodes = r.nodes;
    double seconds = r.seconds;
    std::string moves;
    bool complete = r.complete;
    if (complete) {
        printresult(*p, r, out);
        if (options.moves) {
            const Solver::MoveValues values = s.movevalues(*p, stop.source.get_token(), poll);
            nodes += values.nodes;
            seconds += values.seconds;
            complete = values.complete;
            moves = "moves";
            for (const auto& v : values.score) moves += v ? " " + std::to_string(*v) : " -";
        }
    } else {
        std::fprintf(out, "stopped score %d to %d\n", r.lower, r.upper);
    }
    if (!complete && r.complete) std::fputs("stopped\n", out);
    std::fprintf(out, "nodes %" PRIu64 " time %.3f\n", nodes, seconds);
    if (complete && !moves.empty()) std::fprintf(out, "%s\n", moves.c_str());
    std::fflush(out);
    return complete ? 0 : interruptedstatus;
}

int provebench(int threads) {
    const std::unique_ptr<Solver> made = newsolver(threads, benchtablebytes);
    if (!made) return 1;
    Solver& s = *made;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t nodes = 0;
    SignalStop stop;
    for (const char* moves : benchpositions) {
        const auto p = Position::frommoves(moves);
        const Result r = s.solve(*p, stop.source.get_token(), [&](const dropstone::solver::Progress&) { stop.check(); });
        if (!r.complete) return interruptedstatus;
        nodes += r.nodes;
        std::printf("%-40s score %3d nodes %12" PRIu64 " time %.3f\n", moves, r.score, r.nodes, r.seconds);
        if (outputfailed()) return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("bench nodes %" PRIu64 " time %.2f knps %.0f hash %zu MiB threads %d\n", nodes, seconds,
                seconds > 0 ? nodes / seconds / 1000 : 0.0, (s.tablebytes() + (1 << 19)) >> 20, s.threads());
    return outputfailed() ? 1 : 0;
}
