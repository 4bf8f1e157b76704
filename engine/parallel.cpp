// SPDX-License-Identifier: GPL-3.0-or-later
#include "parallel.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "hashtable.h"
#include "search.h"
#include "threats.h"

namespace {

SearchThread states[maxsearchthreads];  // 0 is the main thread's
std::thread helpers[maxsearchthreads];
int helpercount = 0;

// One root search handed to the helpers; serial tells a new one from the last.
struct RootJob {
    Position p;
    int depth, alpha, beta;
    unsigned serial;
    bool quit;
};
std::mutex joblock;
std::condition_variable jobposted;
std::condition_variable jobfinished;
RootJob job;
int running = 0;  // helpers still on the current job

void helpermain(int id) {
    SearchThread& t = states[id];
    unsigned done = 0;
    for (;;) {
        RootJob j;
        {
            std::unique_lock<std::mutex> hold(joblock);
            jobposted.wait(hold, [&] { return job.quit || job.serial != done; });
            if (job.quit) return;
            j = job;
        }
        done = j.serial;
        sharedalphabeta(t, j.p, j.depth, j.alpha, j.beta);
        std::lock_guard<std::mutex> hold(joblock);
        if (--running == 0) jobfinished.notify_one();
    }
}

void startthread(SearchThread& t, int index, const Position& p, bool helper, std::uint32_t randstate) {
    t.index = index;
    t.nodes = 0;
    t.ply = 0;
    t.maxply = 0;
    std::memcpy(t.killer, killer, sizeof killer);
    t.bestmove = 0;
    t.threats = threats;
    t.hashkey = positionkey(p);
    t.hashhits = 0;
    t.hashmisses = 0;
    t.randstate = randstate;
    t.helper = helper;
}

}  // namespace

void parallelbegin(const Position& p, int threads) {
    helperstop = 0;
    job = RootJob{p, 0, 0, 0, 0, false};
    running = 0;
    startthread(states[0], 0, p, false, static_cast<std::uint32_t>(nextrandom()));
    helpercount = 0;
    for (int i = 1; i < threads; ++i) {
        startthread(states[i], i, p, true,
                    static_cast<std::uint32_t>(nextrandom()) * 65536u + static_cast<std::uint32_t>(i));
        // A thread that cannot be created leaves the search to those that could.
        try {
            helpers[helpercount] = std::thread(helpermain, i);
        } catch (const std::system_error&) {
            break;
        }
        ++helpercount;
    }
    searchthreadlist = states;
    searchthreadcount = helpercount + 1;
}

int parallelalphabeta(Position& p, int depth, int alpha, int beta) {
    {
        std::lock_guard<std::mutex> hold(joblock);
        helperstop = 0;
        job.p = p;
        job.depth = depth;
        job.alpha = alpha;
        job.beta = beta;
        ++job.serial;
        running = helpercount;
    }
    jobposted.notify_all();
    const int v = sharedalphabeta(states[0], p, depth, alpha, beta);
    helperstop = 1;
    {
        std::unique_lock<std::mutex> hold(joblock);
        jobfinished.wait(hold, [] { return running == 0; });
    }
    // The helpers are idle now: their counters can be read.
    nodes = 0;
    maxply = 0;
    hashhits = 0;
    hashmisses = 0;
    for (int i = 0; i <= helpercount; ++i) {
        nodes += states[i].nodes;
        if (states[i].maxply > maxply) maxply = states[i].maxply;
        hashhits += states[i].hashhits;
        hashmisses += states[i].hashmisses;
    }
    bestmove = states[0].bestmove;
    return v;
}

void parallelend() {
    {
        std::lock_guard<std::mutex> hold(joblock);
        job.quit = true;
    }
    jobposted.notify_all();
    for (int i = 0; i < helpercount; ++i) helpers[i].join();
    helpercount = 0;
    searchthreadcount = 0;
    std::memcpy(killer, states[0].killer, sizeof killer);
}
