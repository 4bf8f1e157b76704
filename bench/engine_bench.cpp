// SPDX-License-Identifier: GPL-3.0-or-later
// Microbenchmarks of the engine's hot routines. Run: build/bench/engine-bench
#include <benchmark/benchmark.h>

#include <cstring>

#include "board.h"
#include "findmove.h"
#include "hashtable.h"
#include "search.h"
#include "threats.h"

namespace {

Position frommoves(const char* moves) {
    int cells[boardcells];
    int colour;
    playmoves(moves, cells, colour);
    return boardtoposition(cells, colour);
}

// A middle-game position of the benchmark sets.
Position middlegame() { return frommoves("52753311433677442422121"); }
// An open position that a depth-15 search does not solve.
Position opening() { return frommoves("4453677134"); }

void setup() {
    static bool done = false;
    if (done) return;
    seedrandom(1);
    initengine();
    done = true;
}

void BM_addthreats(benchmark::State& state) {
    setup();
    const Position p = middlegame();
    Bitboard moves[7];
    const int n = generatemoves(p, moves);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            Position q = p;
            makemove(q, moves[i]);
            ThreatSet t = threats;
            addthreats(t, q, moves[i], q.tomove == 1 ? yellowcode : redcode);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_addthreats);

void BM_threateval(benchmark::State& state) {
    // Several single-side squares in different columns and rows: a few levels of recursion.
    const Bitboard yo = cellbit(0, 2) | cellbit(2, 3) | cellbit(5, 4);
    const Bitboard ro = cellbit(1, 1) | cellbit(4, 2) | cellbit(6, 3);
    const Bitboard sh = cellbit(3, 5);
    for (auto _ : state) benchmark::DoNotOptimize(threateval(yo, ro, sh));
}
BENCHMARK(BM_threateval);

void BM_hashstore_lookup(benchmark::State& state) {
    setup();
    hashclear();
    std::uint64_t key = 0x123456789ABCDEFULL;
    for (auto _ : state) {
        key = key * 6364136223846793005ULL + 1442695040888963407ULL;
        hashkey = key >> 8;
        hashstore(5, -10, 10, 3, 2);
        int alpha = -10, beta = 10, value, index;
        benchmark::DoNotOptimize(hashlookup(5, alpha, beta, value, index));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_hashstore_lookup);

void BM_alphabeta(benchmark::State& state) {
    setup();
    Position p = opening();
    for (auto _ : state) {
        newsearch(p);
        benchmark::DoNotOptimize(alphabeta(p, 15, -1000, 1000));
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_alphabeta)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
