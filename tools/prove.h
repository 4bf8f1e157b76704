// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse --prove: exact results of positions from the solver.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

struct ProveOptions {
    int threads = 1;
    std::size_t tablebytes = 0;  // 0: defaulttablebytes()
    bool moves = false;          // the score of every column after the block
};

// Reads the opening book that the solver is to use from now on ("" for none). A book that cannot
// be read is refused with a message on standard error, and the solver goes without. Returns
// whether a book is in use.
bool loadbook(const std::string& path);

// The table of a solver made without --hash: 256 MiB, or a quarter of the memory when that is less.
std::size_t defaulttablebytes();

// The largest --hash the machine allows, in MiB: a quarter of its memory.
std::size_t maxhashmegabytes();

// The table of each of jobs workers when --hash is not given, in MiB: the default table, or an
// equal share of most (the machine's quarter) when that is less, since each worker has its own.
std::size_t workerhashmegabytes(int jobs, std::size_t most);

namespace dropstone::solver { class Solver; }
// The one solver of the process, made at the first call with the options' threads and table, and
// with the book of loadbook. nullptr when its table cannot be had, which is said on standard error
// ("cannot allocate the table of N MiB: ...").
dropstone::solver::Solver* provingsolver(const ProveOptions& options);

// A solver of threads threads (at least 1) and a table of tablebytes (0: defaulttablebytes()),
// mapped in on all cores, or nullptr when its table cannot be had, said on standard error as above.
std::unique_ptr<dropstone::solver::Solver> newsolver(int threads, std::size_t tablebytes);

// Proves a position (text, already checked to be playable) and writes its block to out:
//   position P / result win on move M | draw | loss on move M / score S / bestmove C /
//   nodes N time T, and with moves "moves S1 ... S7" ("-" for a full column).
// A signal (interrupted) stops it: the block then ends "stopped score L to U" with what was proved,
// and it returns 130; a table that cannot be had, 1; otherwise 0. The solver and its table last
// for the whole process.
int proveposition(const std::string& text, const ProveOptions& options, std::FILE* out);

// The solver's bench: a fixed set proved on one table of fixed size; the last line is
// "bench nodes N time T knps K", N the solver's signature with one thread.
int provebench(int threads);
