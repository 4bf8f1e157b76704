// SPDX-License-Identifier: GPL-3.0-or-later
// The exact solver: the game-theoretic result of any position, with the move on which the game
// ends under perfect play, on one thread or many.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "book.h"
#include "position.h"
#include "table.h"

namespace dropstone::solver {

class Paths;
class Search;

// What a search proved: lower <= score <= upper, after nodes positions and seconds of wall time;
// complete once the two bounds meet, with the score and a best move. The same type says how far a
// search has come while it runs (its progress) and what it found in the end.
struct Result {
    bool complete = false;  // false: stopped before the end (or still running); only the bounds hold
    int score = 0;          // the exact score, when complete
    int lower = minscore;   // what was proved: lower <= score <= upper
    int upper = maxscore;
    int bestmove = -1;      // when complete, a column (0 to 6) that keeps the score
    std::uint64_t nodes = 0;
    double seconds = 0.0;
};
using Progress = Result;

// A solver serves one caller at a time: a call made while another thread's call runs waits for it
// to end (a stop request of the waiting call counts only once it has begun).
class Solver {
public:
    // The solver counts neither cores nor memory: its caller sizes it from the cores and the
    // memory there are.
    struct Options {
        std::size_t tablebytes = 0;  // the table's size: tables too small to tell keys apart are refused
        int threads = 1;             // the searching threads: at least 1
        int mapthreads = 1;          // the threads that map the table in, from when it is made (the
                                     // cores there are); never fewer than threads
    };

    explicit Solver(const Options& options);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Solves p, a position that is not over (no four in a line, not full). Calls progress (when
    // given) from the calling thread after each step and about four times a second. A stop request
    // ends the search within milliseconds; the result then holds the bounds proved so far.
    // The table keeps what was proved for later calls.
    Result solve(const Position& p, std::stop_token stop = {},
                 const std::function<void(const Progress&)>& progress = nullptr);

    // The score of every move of p from p's side to move (a move that wins at once included);
    // empty for a full column. Stops like solve, and calls progress like solve (for each move's
    // proof in turn): a value not proved is left empty and complete is false.
    struct MoveValues {
        bool complete = false;
        std::array<std::optional<int>, columns> score{};
        std::uint64_t nodes = 0;
        double seconds = 0.0;
    };
    MoveValues movevalues(const Position& p, std::stop_token stop = {},
                          const std::function<void(const Progress&)>& progress = nullptr);

    // Solves many positions (each as for solve), one a thread at a time, all threads sharing the
    // table: for many small proofs, where threads on one position would mostly get in each
    // other's way. Each best move is the one nearest the centre (the left of two) that keeps the
    // score, whatever the order the positions were solved in: books made in parts or in one run
    // are the same. done is called once for each position, as it is finished, one call at a time
    // (from the solver's threads); a stop ends it, and the positions not finished get no call.
    void solveeach(std::span<const Position> positions, std::stop_token stop,
                   const std::function<void(std::size_t index, const Result&)>& done);

    // The value of playing column in p, for p's side to move, where the book gives it without a
    // search: p has the book's depth and column is the book's best move there (the value is then
    // p's own score). Empty otherwise.
    std::optional<int> bookvalue(const Position& p, int column) const;

    // From now on, positions at the book's depth are answered from it (nullptr: no book).
    void usebook(std::shared_ptr<const Book> b);
    const Book* book() const { return opening.get(); }

    // Forgets every proof; the table is mapped in again, as when the solver was made.
    void clear();

    int threads() const { return static_cast<int>(searches.size()); }
    std::size_t tablebytes() const { return table.bytes(); }

private:
    Result solveone(const Position& p, std::stop_token stop, const std::function<void(const Progress&)>& progress);

    // The result of p when it needs no search (a win at once, or the book), else empty.
    std::optional<Result> answerwithoutsearch(const Position& p) const;

    std::uint64_t nodes() const;

    void work(std::size_t index);
    void solvenext(std::size_t index);
    // Replaces r.bestmove with the move nearest the centre (the left one of two) that keeps the
    // proved score, so that the move does not depend on what the table held. False when stopped.
    bool canonicalmove(Search& search, const Position& p, Result& r) const;

    std::mutex calls;                   // held by the caller of solve, movevalues, solveeach, ...

    std::shared_ptr<const Book> opening;

    Table table;
    int mapthreads;                     // the threads that map the table in
    std::unique_ptr<Paths> paths;       // with more than one thread
    std::atomic<bool> stopflag{false};  // ends every thread's current search
    std::vector<std::unique_ptr<Search>> searches;
    std::vector<std::thread> pool;      // one thread for each search; the caller only waits

    // The work in progress, handed to the threads: the solve of rootpos, or the positions of
    // solveeach.
    enum class Job { solve, each };
    std::mutex mutex;
    std::condition_variable wake;       // threads: a new solve, or the end
    std::condition_variable finished;   // caller: a thread has the answer
    std::uint64_t generation = 0;
    bool quitting = false;
    Job job = Job::solve;
    Position rootpos;
    Result rootstart;                   // of rootpos: the bounds before any search
    // The bounds of rootpos that every thread has proved so far: changed under mutex, read by the
    // threads without it.
    std::atomic<int> knownlower{0}, knownupper{0};
    std::uint64_t steps = 0;            // the times they narrowed
    std::span<const Position> batch;
    std::atomic<std::size_t> nextinbatch{0};
    const std::function<void(std::size_t, const Result&)>* batchdone = nullptr;
    std::mutex donemutex;               // one call of batchdone at a time
    bool answered = false;              // solved holds the result
    bool stoprequested = false;         // by the caller's stop token
    Result solved;                      // the first thread's complete result
    int running = 0;                    // threads still inside the current solve
};

}  // namespace dropstone::solver
