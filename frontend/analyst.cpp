// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis service: its queue of requests, its worker and the reports on their way back.
//
// Locks: `lock` guards the jobs and the reports on their way, and is held for a few instructions
// at a time only. The solver and its book belong to the worker while it runs (the main thread
// makes and drops them only while no worker runs). A stop is requested outside `lock`, for the
// solver's stop callback takes the solver's own lock.
#include "analyst.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "folders.h"
#include "friendly.h"
#include "language.h"
#include "platform.h"
#include "prooflines.h"
#include "review.h"
#include "solver/book.h"

namespace analyst {

namespace {

// One request on its way through the service.
struct Job {
    RequestId id = 0;
    Request request;    // as asked for; never changed
    bool cancelled = false;
    bool hurried = false;    // move now
    bool running = false;    // the worker is on it
    Scores partial{};        // columns, friendly: what the worker found so far of its position
    std::array<bool, boardcolumns> proven{};  // ... and which of its columns that is
    std::size_t next = 0;    // positions: the first position of the list not reported yet
    std::map<std::string, int> childscores;  // positions: the scores proven so far of what it proves
};

// ---- Under lock ----

std::mutex lock;
std::list<Job> jobs;           // in the order asked for; a job leaves with its last report
std::vector<Report> outbox;    // reports the main thread has not collected yet
bool alive = false;            // a worker runs, or is about to end with nothing left to do
Job* current = nullptr;        // the job the worker is on
std::stop_source stopper;      // stops current's work in the solver

// ---- The worker's: the solver and its book ----

std::unique_ptr<solver::Solver> shared;
int sharedthreads = 0;
std::atomic<int> solverthreadcount{0};  // read without the lock
std::shared_ptr<const solver::Book> book;
bool booklooked = false;  // the book has been looked for since the solver was made afresh

// ---- The main thread's ----

RequestId lastid = 0;
std::set<RequestId> outstanding;  // asked for, last report not collected yet
std::set<RequestId> searches;     // those of them that are searches
std::set<RequestId> dropped;      // those of them that were cancelled
bool ownthread = false;           // the platform's worker thread is ours, not joined yet
bool linesshown = true;

// The solver's table: enough for the proofs of a game, where the book answers the early positions.
constexpr std::size_t tablebytes = std::size_t{64} << 20;

void post(std::vector<Report> reports) {
    if (reports.empty()) return;
    {
        std::lock_guard hold(lock);
        for (Report& r : reports) outbox.push_back(std::move(r));
    }
    postprivate(reportmessage, 0);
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
        Report notice;
        notice.kind = Report::Kind::notice;
        notice.text = path + ": " + why;
        post({notice});
        return;
    }
    book = std::move(b);
}

// The solver with threads, made anew when it has other threads; nullptr when its table cannot be
// had, which is said (Report::Kind::nosolver).
solver::Solver* solverwith(int threads) {
    lookforbook();
    if (!shared || sharedthreads != threads) {
        shared.reset();  // its table goes before the next one is made
        solver::Solver::Options options;
        options.tablebytes = tablebytes;
        options.threads = threads;
        options.mapthreads = allcores();
        std::string why;
        try {
            shared = std::make_unique<solver::Solver>(options);
        } catch (const std::system_error& e) {
            why = e.code().message();
        } catch (const std::bad_alloc&) {
            why = std::strerror(ENOMEM);
        }
        if (!shared) {
            Report failed;
            failed.kind = Report::Kind::nosolver;
            failed.index = tablebytes >> 20;
            failed.text = why;
            post({failed});
            return nullptr;
        }
        sharedthreads = threads;
        solverthreadcount = shared->threads();
    }
    shared->usebook(book);
    return shared.get();
}

// The engine's stop flag cleared for a search of job, and set again when the job was cancelled
// (or hurried, when that counts) meanwhile: a stop that came before the clearing still stops it.
void clearstop(const Job& job, bool hurrycounts) {
    allowenginesearch();
    std::lock_guard hold(lock);
    if (job.cancelled || (hurrycounts && job.hurried)) stopenginesearch();
}

// The engine's search at the request's level.
int enginemove(const Job& job) {
    // TRANSLATORS: the status bar while the engine starts its search; findmove is the name of its
    // routine.
    setstatusline(_("calling findmove"));
    clearstop(job, true);
    return runengine(job.request.search);
}

// The levels that search until proven: the solver proves the position and its best move is
// played. What is proven goes into the status line and, after the board, into the log. A proof
// stopped before its end (move now) leaves the move to the engine's quickest search, and the
// status line says what was proven by then.
int provedmove(const Job& job, std::stop_token stop, std::optional<solver::Result>& result) {
    const Request& r = job.request;
    const int colour = r.search.colour;
    logboard(r.search.board, colour);
    setstatusline(provingline(solver::Result{}, colour, false));
    clearstop(job, true);
    solver::Result proof;
    const std::optional<solver::Position> p = solver::Position::frommoves(r.moves);
    if (p && !p->full() && !p->lastmovewon())
        if (solver::Solver* const s = solverwith(r.solverthreads))
            proof = s->solve(*p, stop, [colour](const solver::Result& now) { setstatusline(provingline(now, colour, false)); });
    result = proof;
    const std::string line = proof.complete ? provenline(proof, static_cast<int>(r.moves.size()), colour)
                                            : provingline(proof, colour, true);
    setstatusline(line);
    logline(line);
    if (proof.complete) return proof.bestmove;
    // Move now: the engine's first look. A cancel meanwhile stops that too.
    EngineSearch quick = r.search;
    quick.seconds = 0.0;
    quick.threads = 1;
    clearstop(job, false);
    const int column = runengine(quick);
    setstatusline(line);  // what was proven stays on show
    return column;
}

template <class Proven>
bool provecolumns(const solver::Position& p, Job& job, std::stop_token stop, Proven&& proven);

// A friendly strength's move: the exact value of every column from the solver, a column chosen
// by the strength's weights, played once the pause since the request is over. The values are
// proved within the pause: those that are not by then (or on move now) leave the choice to the
// engine's quickest search with the chance of a best column, and to the proven columns otherwise.
int friendlymove(Job& job, std::stop_token stop) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(friendlypause);
    const Request& r = job.request;
    // TRANSLATORS: the status bar while a friendly strength chooses its move.
    setstatusline(_("thinking"));
    clearstop(job, true);
    const std::optional<solver::Position> p = solver::Position::frommoves(r.moves);
    if (!p || p->full() || p->lastmovewon()) return -1;
    // The values' stop: the job's, or the end of the pause.
    std::stop_source values;
    const std::stop_callback passon(stop, [&values] { values.request_stop(); });
    std::jthread watch([&values, end](std::stop_token over) {
        std::mutex m;
        std::condition_variable_any clock;
        std::unique_lock hold(m);
        clock.wait_until(hold, over, end, [] { return false; });
        values.request_stop();
    });
    const bool all = provecolumns(*p, job, values.get_token(), [](int) {});
    watch.request_stop();
    ColumnScores scores;
    bool any = false;
    for (int c = 0; c < boardcolumns; c++) {
        scores[c] = job.partial[c];
        any = any || scores[c].has_value();
    }
    ChoiceRandom random{r.seed};
    int column;
    if (all) {
        column = choosecolumn(scores, p->plies(), r.strength, random);
    } else {
        EngineSearch quick = r.search;
        quick.seconds = 0.0;
        quick.threads = 1;
        clearstop(job, false);
        const int engine = runengine(quick);
        const bool best = random.uniform() < strengths[r.strength].best;
        column = best || !any ? engine : choosecolumn(scores, p->plies(), r.strength, random);
    }
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setstatusline("");
    return column;
}

// A search's one report: its column.
Report search(Job& job, std::stop_token stop) {
    Report report;
    report.kind = Report::Kind::move;
    report.column = job.request.kind == Kind::proof      ? provedmove(job, stop, report.proof)
                    : job.request.kind == Kind::friendly ? friendlymove(job, stop)
                                                         : enginemove(job);
    // A log that cannot be written is said once, in place of the search's last line; play goes on
    // without it.
    static std::string shownfault;
    if (const std::string fault = logfault(); !fault.empty() && fault != shownfault) {
        shownfault = fault;
        // TRANSLATORS: the search log cannot be written; %1 says why.
        setstatusline(fillin(_("search log not written: %1"), {fault}));
    }
    return report;
}

// The score of playing column in p for p's side to move, or none when stopped.
std::optional<int> columnscore(const solver::Position& p, int column, int threads, std::stop_token stop) {
    solver::Position child = p;
    child.playcolumn(column);
    if (child.lastmovewon()) return solver::winscore(p.plies() + 1);
    if (child.full()) return 0;
    solver::Solver* const s = solverwith(threads);
    if (!s) return std::nullopt;
    if (const std::optional<int> known = s->bookvalue(p, column)) return known;
    const solver::Result r = s->solve(child, stop);
    if (!r.complete) return std::nullopt;
    return -r.score;
}

// Proves the columns of p not proven yet, the centre first, where the best moves mostly are; each
// is handed to proven as soon as it is known. False when stopped before the last.
template <class Proven>
bool provecolumns(const solver::Position& p, Job& job, std::stop_token stop, Proven&& proven) {
    for (int column : solver::centrefirst) {
        if (job.proven[column] || !p.canplay(column)) continue;
        if (stop.stop_requested()) return false;
        const std::optional<int> score = columnscore(p, column, job.request.solverthreads, stop);
        if (!score) return false;
        job.proven[column] = true;
        job.partial[column] = score;
        proven(column);
    }
    return true;
}

// Whether a column of p is still to be proven.
bool columnsleft(const solver::Position& p, const Job& job) {
    for (int c = 0; c < boardcolumns; c++)
        if (!job.proven[c] && p.canplay(c)) return true;
    return false;
}

// The values of one position's moves, each posted as it comes; the last of them is the job's last
// report, and goes with the decision that ends the job. False when stopped.
bool columns(Job& job, std::stop_token stop, Report& last) {
    const std::optional<solver::Position> p = solver::Position::frommoves(job.request.moves);
    if (!p || p->full() || p->lastmovewon()) return true;  // nothing to prove: done
    if (!solverwith(job.request.solverthreads)) return true;  // no solver: done, without values
    return provecolumns(*p, job, stop, [&](int column) {
        Report value;
        value.id = job.id;
        value.kind = Report::Kind::value;
        value.column = column;
        value.score = *job.partial[column];
        if (columnsleft(*p, job)) post({value});
        else last = value;
    });
}

// The values of every position of the list, one report a position, in the list's order, each as
// soon as it and those before it are proven; a position that is over, or no position, has none.
// The review's positionstoprove names what to prove for the positions still to report, the most
// discs first, and solveeach proves them one a thread at a time on the shared table; the review's
// columnscores turns what was proven into each position's values. A stop keeps what was proven
// for later. False when stopped.
bool positions(Job& job, std::stop_token stop, Report& last) {
    const std::vector<std::string>& list = job.request.list;
    solver::Solver* const s = solverwith(job.request.solverthreads);
    if (!s) return true;  // no solver: done, without values
    std::vector<bool> playable;
    for (const std::string& moves : list) {
        const std::optional<solver::Position> p = solver::Position::frommoves(moves);
        playable.push_back(p && !p->full() && !p->lastmovewon());
    }
    const auto value = [&](const std::string& moves) -> std::optional<int> {
        const auto found = job.childscores.find(moves);
        return found == job.childscores.end() ? std::nullopt : std::optional<int>(found->second);
    };
    // Reports the positions from next on that are proven; the list's last is the job's last report.
    const auto report = [&] {
        for (; job.next < list.size(); job.next++) {
            Report position;
            position.id = job.id;
            position.kind = Report::Kind::position;
            position.index = job.next;
            if (playable[job.next]) {
                const std::optional<Scores> scores = columnscores(list[job.next], value);
                if (!scores) return;
                position.scores = *scores;
            }
            if (job.next + 1 < list.size()) post({position});
            else last = position;
        }
    };
    report();
    if (job.next == list.size()) return true;
    if (stop.stop_requested()) return false;
    std::vector<std::string> wanted;
    for (std::size_t i = job.next; i < list.size(); i++)
        if (playable[i]) wanted.push_back(list[i]);
    std::vector<std::string> names;
    std::vector<solver::Position> children;
    for (std::string& moves : positionstoprove(wanted)) {
        if (job.childscores.count(moves)) continue;
        children.push_back(*solver::Position::frommoves(moves));
        names.push_back(std::move(moves));
    }
    // One call at a time, from the solver's threads, while this one waits.
    s->solveeach(children, stop, [&](std::size_t k, const solver::Result& r) {
        if (!r.complete) return;
        job.childscores[names[k]] = r.score;
        report();
    });
    return job.next == list.size();
}

// The next job: the first search, else the first of the rest. Under lock.
Job* pick() {
    for (Job& j : jobs)
        if (issearch(j.request.kind)) return &j;
    return jobs.empty() ? nullptr : &jobs.front();
}

void work() {
    for (;;) {
        Job* job;
        std::stop_token stop;
        std::stop_source source;
        bool cancelled, stopnow;
        {
            std::lock_guard hold(lock);
            job = pick();
            if (!job) {
                alive = false;
                return;
            }
            job->running = true;
            current = job;
            stopper = std::stop_source();
            source = stopper;
            stop = source.get_token();
            cancelled = job->cancelled;
            stopnow = cancelled || job->hurried;
        }
        if (stopnow) source.request_stop();
        Report last;
        last.id = job->id;
        bool finished = true;
        if (issearch(job->request.kind)) {
            last = search(*job, stop);
            last.id = job->id;
        } else if (!cancelled) {
            finished = job->request.kind == Kind::columns ? columns(*job, stop, last) : positions(*job, stop, last);
        }
        last.last = true;
        bool more;
        {
            std::lock_guard hold(lock);
            current = nullptr;
            job->running = false;
            if (!finished && !job->cancelled) continue;  // a search came first: taken up again later
            outbox.push_back(last);
            jobs.erase(std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return &j == job; }));
            // Decided with the last report, so that once the main thread has it the worker is on its
            // way out.
            more = !jobs.empty();
            if (!more) alive = false;
        }
        postprivate(reportmessage, 0);
        if (!more) return;
    }
}

// Stops the job the worker is on when which says so. Outside lock.
template <class Which>
void stopcurrent(Which&& which, bool engine) {
    std::optional<std::stop_source> source;
    {
        std::lock_guard hold(lock);
        if (current && which(*current)) source = stopper;
    }
    if (!source) return;
    if (engine) stopenginesearch();
    source->request_stop();
}

void exithook() { shutdown(); }

}  // namespace

RequestId submit(const Request& request) {
    const RequestId id = ++lastid;
    const bool search = issearch(request.kind);
    if (search) {
        // What a discarded search wrote after it was let go is never shown, not even for a moment.
        if (!linesshown) setstatusline("");
        linesshown = true;
    }
    bool start;
    {
        std::lock_guard hold(lock);
        Job job;
        job.id = id;
        job.request = request;
        jobs.push_back(std::move(job));
        start = !alive;
        alive = true;
    }
    // A search goes before the values being worked out.
    if (search) stopcurrent([](const Job& j) { return !issearch(j.request.kind); }, false);
    if (start) {
        // The worker ends before the process does; joining at exit keeps the exit from meeting a
        // running search.
        [[maybe_unused]] static const int hooked = std::atexit(exithook);
        if (ownthread) jointhread();  // the worker before has posted its last report
        ownthread = startthread(work);
        if (!ownthread) {
            Report failed;
            failed.kind = Report::Kind::nothread;
            failed.text = std::strerror(errno);
            {
                std::lock_guard hold(lock);
                jobs.clear();
                alive = false;
            }
            post({failed});
            return 0;
        }
    }
    outstanding.insert(id);
    if (search) searches.insert(id);
    return id;
}

void cancel(RequestId id) {
    if (!outstanding.count(id) || dropped.count(id)) return;
    dropped.insert(id);
    const bool search = searches.count(id) > 0;
    if (search) linesshown = false;
    {
        std::lock_guard hold(lock);
        for (Job& j : jobs)
            if (j.id == id) j.cancelled = true;
    }
    stopcurrent([id](const Job& j) { return j.id == id; }, search);
}

void hurry(RequestId id) {
    if (!searches.count(id)) return;  // only a search has a move to make now
    {
        std::lock_guard hold(lock);
        for (Job& j : jobs)
            if (j.id == id) j.hurried = true;
    }
    stopcurrent([id](const Job& j) { return j.id == id; }, true);
}

std::vector<Report> collect() {
    std::vector<Report> arrived, wanted;
    {
        std::lock_guard hold(lock);
        arrived.swap(outbox);
    }
    for (Report& r : arrived) {
        // The one place where a report of a request no longer wanted is dropped.
        const bool of = r.id != 0, ended = of && r.last;
        const bool keep = !of || (outstanding.count(r.id) && !dropped.count(r.id));
        const bool wassearch = searches.count(r.id) > 0, wasdropped = dropped.count(r.id) > 0;
        if (ended) {
            outstanding.erase(r.id);
            searches.erase(r.id);
            dropped.erase(r.id);
        }
        if (keep) wanted.push_back(std::move(r));
        if (ended && wassearch && wasdropped && searches.empty()) {
            Report free;
            free.kind = Report::Kind::free;
            wanted.push_back(free);
        }
    }
    // The last report of the last request: the worker is ending, and is waited for.
    if (outstanding.empty() && ownthread) {
        jointhread();
        ownthread = false;
    }
    return wanted;
}

bool searching() { return !searches.empty(); }

void boardreset() {
    if (threadrunning()) stopenginesearch();
    else allowenginesearch();
}

bool progressline(char* out) {
    if (!linesshown) return false;
    copystatusline(out);
    return true;
}

void shutdown() {
    for (RequestId id : std::set<RequestId>(outstanding)) cancel(id);
    if (ownthread) jointhread();
    ownthread = false;
    {
        std::lock_guard hold(lock);
        jobs.clear();
        outbox.clear();
        alive = false;
    }
    outstanding.clear();
    searches.clear();
    dropped.clear();
    shared.reset();
    sharedthreads = 0;
    solverthreadcount = 0;
    book = nullptr;
    booklooked = false;
}

int solverthreads() { return solverthreadcount; }

}  // namespace analyst
