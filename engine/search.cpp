#include "search.h"

#include <climits>

#include "hashtable.h"
#include "threats.h"

std::atomic<int> stopsearch{0};
std::atomic<int> searchthreads{1};
std::int64_t nodes = 0;
int ply = 0;
int maxply = 0;
Bitboard killer[42];
Bitboard bestmove = 0;

void newsearch(const Position& p) {
    hashclear();
    threats = findthreats(p);
    nodes = 0;
    ply = 0;
    maxply = 0;
    hashkey = positionkey(p);
}

int alphabeta(Position& p, int depth, int alpha, int beta) {
    if (stopsearch.load(std::memory_order_relaxed)) return 0;
    ++nodes;
    if (ply > maxply) maxply = ply;

    // Moves are generated before the probe, which does not depend on them, so that the children's
    // table windows are already on their way while this node's own probe waits for memory.
    Bitboard moves[7];
    const int n = generatemoves(p, moves);
    if (depth >= 2) {
        const int side = p.tomove == 2 ? yellowcode : redcode;
        for (int i = 0; i < n; ++i) {
            const HashEntry* window = &hashtable[(hashkey ^ keytable[side][cellindex(moves[i])]) & hashmask];
            __builtin_prefetch(window);
            __builtin_prefetch(window + 3);  // a window of 32 bytes may straddle two cache lines
        }
    }
    const int alpha0 = alpha;
    const int beta0 = beta;
    int tableindex = -1;
    if (depth >= 1) {
        int value;
        if (hashlookup(depth, alpha, beta, value, tableindex)) return value;
    }
    if (n == 0) return 0;
    if (depth <= 0 && !onthreat(moves, n, threats)) return horizoneval(p, threats);

    // Index from the table may name no move of this list (a key collision): room for it up to 15.
    int score[16] = {};
    bool forced = false;
    const Bitboard own = p.tomove == 2 ? threats.yellow : threats.red;
    const Bitboard opponent = p.tomove == 2 ? threats.red : threats.yellow;
    for (int i = 0; i < n; ++i) {
        if (moves[i] & own) {
            if (ply == 0) bestmove = moves[i];
            return 1000 - ply;
        }
        if (moves[i] & opponent) {
            score[i] = 1024;
            forced = true;
        }
    }
    if (tableindex != -1) score[tableindex] += 256;
    for (int i = 0; i < n; ++i)
        if (moves[i] == killer[ply]) {
            score[i] += 64;
            break;
        }

    const ThreatSet saved = threats;
    const std::uint64_t savedkey = hashkey;
    int bestvalue = -1000;
    int bestindex = 0;
    // The root's reported move: the first searched move with the highest value. A repeat search
    // whose alpha the table raised to the known value has no move above alpha, so bestindex
    // would name the first generated move instead.
    int rootvalue = INT_MIN;
    int rootindex = 0;
    for (int k = 0; k < n; ++k) {
        int choice = 0;
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (score[i] > best) {
                best = score[i];
                choice = i;
            }
        score[choice] = -1;
        const Bitboard m = moves[choice];

        makemove(p, m);
        addthreats(threats, p, m, p.tomove == 1 ? yellowcode : redcode);
        ++ply;
        hashkey ^= keytable[p.tomove ^ 3][cellindex(m)];
        const int value = -alphabeta(p, depth - 1, -beta, -alpha);
        hashkey = savedkey;
        --ply;
        unmakemove(p, m);
        threats = saved;

        if (value > rootvalue) {
            rootvalue = value;
            rootindex = choice;
        }
        if (value >= beta) {
            bestvalue = value;
            bestindex = choice;
            break;
        }
        if (value > alpha) {
            alpha = value;
            bestindex = choice;
        }
        if (forced) break;
    }

    const int result = bestvalue > alpha ? bestvalue : alpha;
    if (depth >= 1) hashstore(depth, alpha0, beta0, result, bestindex);
    killer[ply] = moves[bestindex];
    if (ply == 0) bestmove = moves[rootindex];
    return result;
}
