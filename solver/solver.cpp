// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "search.h"

namespace dropstone::solver {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// How often a long search reports its progress.
constexpr auto tickinterval = std::chrono::milliseconds(250);

}  // namespace

Solver::Solver(const Options& options)
    : table(options.tablebytes), mapthreads(std::max({options.threads, options.mapthreads, 1})) {
    assert(options.threads >= 1);
    const int n = std::max(options.threads, 1);
    // On every core, while the first searches already run: even one searching thread is then
    // spared most of the faults, and a short search does not wait for a large table.
    table.startmapin(mapthreads);
    if (n > 1) paths = std::make_unique<Paths>(n);
    for (int i = 0; i < n; ++i)
        searches.push_back(std::make_unique<Search>(table, stopflag, paths.get(), i));
    for (int i = 0; i < n; ++i) pool.emplace_back(&Solver::work, this, static_cast<std::size_t>(i));
}

// Workers look at quitting only between jobs. It is set under the mutex so that no worker can test
// it, miss the change and then sleep through the wake-up.
Solver::~Solver() {
    {
        std::lock_guard lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    for (std::thread& t : pool) t.join();
}

void Solver::clear() {
    const std::lock_guard caller(calls);
    table.stopmapin();
    table.clear();
    table.startmapin(mapthreads);
}

// The counters are never reset here, so callers measure a solve as the difference of two readings.
// During a search the sum is only a momentary one.
std::uint64_t Solver::nodes() const {
    std::uint64_t n = 0;
    for (const auto& s : searches) n += s->nodes();
    return n;
}

void Solver::usebook(std::shared_ptr<const Book> b) {
    const std::lock_guard caller(calls);
    if (b && b->empty()) b = nullptr;
    opening = std::move(b);
    for (const auto& s : searches) s->usebook(opening.get());
}

namespace {

// The windows of a solve, tested by test(alpha, move) as Search::test does, each a null window.
// A window costs the more the nearer its alpha lies to the score: a fast win or loss is cheap to
// prove or refute. So the interval is halved with its point pushed out toward the ends first (as
// in Pons' solver). Once that point would come near 0, where the hard positions' scores lie, the
// one question they need is asked instead (does the mover win at all?), and from then on each
// window steps just beside the bound the last one proved, which the fail-soft value usually makes
// the score itself: the empty board takes two windows. Stops when test returns `stopped`.
template <class Test, class Report>
void windows(const Position& p, Result& r, Test&& test, Report&& report) {
    constexpr int nearzero = 5;
    // Callers come here only after answerwithoutsearch found no immediate win, so the mover's
    // first possible winning disc is number plies + 3. With 41 discs both bounds are 0 and no
    // window is tested.
    r.upper = winscore(p.plies() + 3);
    int move = -1;
    bool stepping = false;
    int next = 1;  // when stepping, the next window tests score >= next
    while (r.lower < r.upper) {
        int alpha;
        if (stepping) {
            alpha = next - 1;
        } else {
            // From -18 to 18 the midpoint 0 is pushed out to -9. With -8 to 9 left, the midpoint 0
            // becomes -4, which is within nearzero, so alpha is set to 0 and stepping begins.
            alpha = r.lower + (r.upper - r.lower) / 2;
            if (alpha <= 0 && r.lower / 2 < alpha) alpha = r.lower / 2;
            else if (alpha >= 0 && r.upper / 2 > alpha) alpha = r.upper / 2;
            if (alpha > -nearzero && alpha < nearzero && r.lower <= 0 && 0 < r.upper) {
                alpha = 0;
                stepping = true;
            }
        }
        // With alpha in this range either outcome shrinks the interval: v > alpha raises lower, v
        // <= alpha reduces upper. This is what makes the loop end.
        alpha = std::clamp(alpha, r.lower, r.upper - 1);
        int m = -1;
        const int v = test(alpha, m);
        // Must come before the comparison: stopped is 1000 and would pass for a proved lower
        // bound.
        if (v == stopped) break;
        if (v > alpha) {
            r.lower = v;
            move = m;
            // The next alpha is then v, asking whether the score is higher still. After a failure
            // it is v - 1, asking whether the new upper bound is reached.
            next = v + 1;
        } else {
            r.upper = v;
            next = v;
        }
        report();
    }
    if (r.lower == r.upper) {
        // Only a window that raises lower names a move, so the last one kept proves the final
        // score.
        r.bestmove = move;
        // Never above the worst: every move loses at once, any will do.
        for (int c = 0; c < columns && r.bestmove < 0; ++c)
            if (p.canplay(c)) r.bestmove = c;
    }
}

void finish(Result& r) {
    r.complete = r.lower == r.upper;
    if (r.complete) r.score = r.lower;
}

}  // namespace

std::optional<int> Solver::bookvalue(const Position& p, int column) const {
    if (!opening || p.plies() != opening->plies()) return std::nullopt;
    const auto e = opening->lookup(p);
    if (!e || e->move != column) return std::nullopt;
    return e->score;
}

// Handles what Search::test does not accept, a win on the next disc, before asking the book. The
// lowest winning bit gives the leftmost winning column: bit 23 is row 2 of column 3, and 23 / 7 =
// 3. A position absent from the book goes to the search.
std::optional<Result> Solver::answerwithoutsearch(const Position& p) const {
    Result r;
    const Bitboard wins = p.moverthreats() & p.playable();
    if (wins) {
        r.lower = r.upper = winscore(p.plies() + 1);
        r.bestmove = std::countr_zero(wins) / columnbits;
    } else if (opening && p.plies() == opening->plies()) {
        const auto e = opening->lookup(p);
        if (!e) return std::nullopt;
        r.lower = r.upper = e->score;
        r.bestmove = e->move;
    } else {
        return std::nullopt;
    }
    finish(r);
    return r;
}

void Solver::work(std::size_t index) {
    std::uint64_t seen = 0;
    for (;;) {
        Position p;
        Job kind;
        Result r;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            kind = job;
            p = rootpos;
            // Not the bounds proved so far: each thread must prove its own lower bound, whose move
            // is the result's best move.
            r = rootstart;
        }
        if (kind == Job::each) {
            solvenext(index);
        } else {
            // The whole solve on this thread, the others doing the same on the shared table: what
            // one proves, the others find there. The first to finish gives the result.
            Search& search = *searches[index];
            // Only a step that narrows what all threads know is news for the caller; the other
            // threads, closing the same window, leave the lock alone.
            const auto news = [&] {
                return r.lower > knownlower.load(std::memory_order_relaxed) ||
                       r.upper < knownupper.load(std::memory_order_relaxed);
            };
            const auto share = [&] {
                if (!news()) return;
                std::lock_guard lock(mutex);  // the bounds change only under it
                if (!news()) return;
                knownlower.store(std::max(knownlower.load(std::memory_order_relaxed), r.lower), std::memory_order_relaxed);
                knownupper.store(std::min(knownupper.load(std::memory_order_relaxed), r.upper), std::memory_order_relaxed);
                ++steps;
                finished.notify_all();
            };
            windows(p, r, [&](int alpha, int& move) { return search.test(p, alpha, move); }, share);
            finish(r);
        }
        {
            std::lock_guard lock(mutex);
            if (kind != Job::each && r.complete && !answered) {
                answered = true;
                solved = r;
                // The others need not finish.
                stopflag.store(true, std::memory_order_relaxed);
            }
            --running;
        }
        finished.notify_all();
    }
}

// The move windows() finds can depend on what the shared table held at the time. This takes the
// first column in centrefirst order that keeps the exact score, so the choice is repeatable.
// Returns false only when stopped.
bool Solver::canonicalmove(Search& search, const Position& p, Result& r) const {
    const int n = p.plies();
    for (const int c : centrefirst) {
        if (!p.canplay(c)) continue;
        Position child = p;
        child.playcolumn(c);
        bool keeps;
        if (child.lastmovewon()) {
            keeps = winscore(n + 1) == r.score;
        } else if (child.full()) {
            keeps = r.score == 0;
        } else if (const auto known = answerwithoutsearch(child)) {
            keeps = -known->score == r.score;
        } else {
            // Whether the child's score is at most -score: then this move keeps the score.
            int unused;
            const int v = search.test(child, -r.score, unused);
            if (v == stopped) return false;
            keeps = v <= -r.score;
        }
        if (keeps) {
            r.bestmove = c;
            return true;
        }
    }
    assert(false);
    return true;
}

void Solver::solvenext(std::size_t index) {
    Search& search = *searches[index];
    for (;;) {
        // The counter hands each index to one worker. A position interrupted by a stop gets no
        // call of done.
        const std::size_t i = nextinbatch.fetch_add(1, std::memory_order_relaxed);
        if (i >= batch.size() || stopflag.load(std::memory_order_relaxed)) return;
        const Position& p = batch[i];
        const Clock::time_point start = Clock::now();
        const std::uint64_t before = search.nodes();
        Result r;
        r.lower = -winscore(p.plies() + 2);
        r.upper = winscore(p.plies() + 1);
        const auto known = answerwithoutsearch(p);
        if (known) {
            r = *known;
        } else {
            windows(p, r, [&](int alpha, int& move) { return search.test(p, alpha, move); }, [] {});
            finish(r);
        }
        if (!r.complete) return;  // stopped
        if (!known && !canonicalmove(search, p, r)) return;  // stopped
        r.nodes = search.nodes() - before;
        r.seconds = since(start);
        // Calls of done come from the worker threads, one at a time, in order of completion and
        // not of index.
        std::lock_guard lock(donemutex);
        (*batchdone)(i, r);
    }
}

void Solver::solveeach(std::span<const Position> positions, std::stop_token stop,
                       const std::function<void(std::size_t, const Result&)>& done) {
    const std::lock_guard caller(calls);
    {
        std::lock_guard lock(mutex);
        stoprequested = stop.stop_requested();
    }
    // Made before the lock is taken: the callback takes it, at once when the stop came before.
    const std::stop_callback onstop(stop, [this] {
        stopflag.store(true, std::memory_order_relaxed);
        {
            std::lock_guard lock(mutex);
            stoprequested = true;
        }
        finished.notify_all();
    });
    std::unique_lock lock(mutex);
    job = Job::each;
    batch = positions;
    batchdone = &done;
    nextinbatch.store(0, std::memory_order_relaxed);
    stopflag.store(stoprequested, std::memory_order_relaxed);
    running = static_cast<int>(pool.size());
    ++generation;
    wake.notify_all();
    finished.wait(lock, [&] { return running == 0; });
    job = Job::solve;
    batch = {};
    batchdone = nullptr;
    stopflag.store(false, std::memory_order_relaxed);
}

Result Solver::solve(const Position& p, std::stop_token stop, const std::function<void(const Progress&)>& progress) {
    const std::lock_guard caller(calls);
    return solveone(p, stop, progress);
}

Result Solver::solveone(const Position& p, std::stop_token stop, const std::function<void(const Progress&)>& progress) {
    assert(!p.full() && !p.lastmovewon());
    const Clock::time_point start = Clock::now();
    const std::uint64_t startnodes = nodes();
    Result r;
    r.lower = -winscore(p.plies() + 2);
    r.upper = winscore(p.plies() + 1);
    const auto report = [&] {
        r.nodes = nodes() - startnodes;
        r.seconds = since(start);
        if (progress) progress(r);
    };
    if (const auto known = answerwithoutsearch(p)) {
        r = *known;
    } else {
        {
            std::lock_guard lock(mutex);
            stoprequested = stop.stop_requested();
        }
        const std::stop_callback onstop(stop, [this] {
            {
                std::lock_guard lock(mutex);
                stoprequested = true;
            }
            finished.notify_all();
        });
        std::unique_lock lock(mutex);
        job = Job::solve;
        rootpos = p;
        rootstart = r;
        knownlower.store(r.lower, std::memory_order_relaxed);
        knownupper.store(r.upper, std::memory_order_relaxed);
        answered = false;
        stopflag.store(stoprequested, std::memory_order_relaxed);
        running = static_cast<int>(pool.size());
        ++generation;
        wake.notify_all();
        // Reports each step that a thread takes (the bounds all threads have proved) and the time
        // between; a stop ends every thread's search.
        for (std::uint64_t reported = steps; running > 0;) {
            const bool woken = finished.wait_for(lock, tickinterval, [&] {
                return running == 0 || answered || stoprequested || steps != reported;
            });
            if (woken && (answered || stoprequested)) {
                if (stoprequested) stopflag.store(true, std::memory_order_relaxed);
                finished.wait(lock, [&] { return running == 0; });
                break;
            }
            reported = steps;
            r.lower = knownlower.load(std::memory_order_relaxed);
            r.upper = knownupper.load(std::memory_order_relaxed);
            if (progress) {
                lock.unlock();
                report();
                lock.lock();
            }
        }
        stopflag.store(false, std::memory_order_relaxed);
        if (answered) {
            r = solved;
        } else {
            r.lower = knownlower.load(std::memory_order_relaxed);
            r.upper = knownupper.load(std::memory_order_relaxed);
        }
        lock.unlock();
        finish(r);
    }
    r.nodes = nodes() - startnodes;
    r.seconds = since(start);
    if (progress) progress(r);
    return r;
}

Solver::MoveValues Solver::movevalues(const Position& p, std::stop_token stop,
                                      const std::function<void(const Progress&)>& progress) {
    const std::lock_guard caller(calls);
    MoveValues values;
    const Clock::time_point start = Clock::now();
    const std::uint64_t startnodes = nodes();
    values.complete = true;
    for (int c = 0; c < columns; ++c) {
        if (!p.canplay(c)) continue;
        Position child = p;
        child.playcolumn(c);
        if (child.lastmovewon()) {
            values.score[c] = winscore(p.plies() + 1);
        } else if (child.full()) {
            values.score[c] = 0;
        } else if (const std::optional<int> known = bookvalue(p, c)) {
            values.score[c] = known;
        } else {
            const Result r = solveone(child, stop, progress);
            if (r.complete) values.score[c] = -r.score;
            else values.complete = false;
        }
    }
    values.nodes = nodes() - startnodes;
    values.seconds = since(start);
    return values;
}

}  // namespace dropstone::solver
