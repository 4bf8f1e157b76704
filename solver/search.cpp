// SPDX-License-Identifier: GPL-3.0-or-later
#include "search.h"

#include <algorithm>
#include <bit>
#include <new>

namespace dropstone::solver {

namespace {

// The move order's weights. A threat of the mover's right above the opponent's next cell is the
// strongest (the opponent may not play there), one cell higher the next; any other threat still
// restricts the opponent in the long run.
constexpr int threatabovenext = 24;
constexpr int threattwoabove = 10;
constexpr int anythreat = 6;
// The table's best move of the node, when it has one: it proved a bound before, so likely again.
constexpr int tablemovebonus = 10;
// Ties go to the centre, whose lines are the most.
constexpr int centrebonus[columns] = {0, 1, 2, 3, 2, 1, 0};

// Positions with fewer discs look their children up in the table before choosing which to
// search; deeper down, the look-ups cost more than the cut-offs they find.
constexpr int childprobelimit = 34;
// Positions with fewer discs are kept in the table.
constexpr int tablelimit = 34;
// With more threads, a move into a position of fewer discs that another thread is searching is
// put off; deeper down, the subtrees are too small to be worth sharing out, and keeping every
// thread's path there would cost more than the deferral saves.
constexpr int deferbelow = Paths::plies;
static_assert(deferbelow <= Paths::plies);
// Deeper than that, in the first plies below the root, a helper thread adds a small random jitter
// to its move scores instead: in a short proof that starts near that depth the threads would
// otherwise all search the same tree. Further below the root the jitter costs more than it
// spreads, so a long proof from the early game is left to the deferral alone.
constexpr int jitterplies = 12;
constexpr unsigned jitterbase = 2;    // the jitter's span: jitterbase up to
constexpr unsigned jitterspread = 7;  // jitterbase + jitterspread - 1, by the thread's index

// The latest disc with which the discs of b complete four in a line, if they hold one. The last
// cell of a line to be filled has its column's cells above it still empty then, so the line is
// complete by disc 42 - (5 - r), r the highest row among the line's cells.
int latestfour(Bitboard b) {
    const auto lowestrow = [](Bitboard anchors) {
        for (int r = 0; r < rows; ++r)
            if (anchors & (bottomrow << r)) return r;
        return rows;
    };
    const auto complete = [](int toprow) { return cells - (rows - 1 - toprow); };
    int latest = cells;
    // Anchored at the bottom cell (vertical, rising diagonal), the left cell (horizontal) or the
    // top left cell (falling diagonal).
    if (const Bitboard v = b & (b >> 1) & (b >> 2) & (b >> 3)) latest = std::min(latest, complete(lowestrow(v) + 3));
    if (const Bitboard h = b & (b >> 7) & (b >> 14) & (b >> 21)) latest = std::min(latest, complete(lowestrow(h)));
    if (const Bitboard r = b & (b >> 8) & (b >> 16) & (b >> 24)) latest = std::min(latest, complete(lowestrow(r) + 3));
    if (const Bitboard f = b & (b >> 6) & (b >> 12) & (b >> 18)) latest = std::min(latest, complete(lowestrow(f)));
    return latest;
}

// The best the side to move can hope for when the second player answers each move so that it
// gets the cells of rows 1, 3 and 5 (counted from 0 at the bottom). Only for the first player to
// move (an even disc count). A move into a column with an even disc count is answered on top of
// it (claimeven); the columns with an odd count, an even number of them, are answered in pairs:
// a move into one is answered in another, on its playable cell, after which both columns are
// even. We give the first player every cell the second may not get: the playable cells of the
// odd columns besides its own discs and the empty cells of rows 0, 2 and 4. If the first player
// has no four even so, it cannot win; if the second player has four among its cells, it wins,
// and no later than its four can be complete.
int claimevenbound(const Position& p) {
    assert(p.plies() % 2 == 0);
    const Bitboard empty = boardmask & ~p.discs();
    const Bitboard second = p.opponent() | (empty & oddrows & ~p.playable());
    const Bitboard first = boardmask & ~second;
    if (hasfour(first)) return maxscore;
    if (!hasfour(second)) return 0;
    // The second player's discs are the even-numbered ones.
    const int latest = latestfour(second) & ~1;
    return -winscore(latest);
}
}  // namespace

// Returned by a node that another thread finished: the search goes back up to it.
constexpr int recalled = 1001;

Paths::Paths(int threads)
    : threads(threads),
      keys(new Keys[static_cast<std::size_t>(threads)]),
      recall(new Recall[static_cast<std::size_t>(threads)]) {}

void Paths::finished(int thread, int depth, Bitboard key) {
    for (int t = 0; t < threads; ++t) {
        if (t == thread || at(depth, t).load(std::memory_order_relaxed) != key) continue;
        // Release: the proof stored before this is seen by the thread that acquires its target.
        int old = recall[t].depth.load(std::memory_order_relaxed);
        while (old > depth && !recall[t].depth.compare_exchange_weak(old, depth, std::memory_order_release,
                                                                      std::memory_order_relaxed)) {
        }
    }
}

Search::Search(Table& table, const std::atomic<bool>& stop, Paths* paths, int index)
    : table(table), stop(stop), paths(paths), index(index) {}

int Search::test(const Position& p, int alpha, int& move) {
    assert(!p.full() && !(p.moverthreats() & p.playable()));
    const int n = p.plies();
    const Bitboard threats = p.opponentthreats();
    const Bitboard playable = p.playable();
    const Bitboard mustblock = playable & threats;
    Bitboard safe = playable & ~(threats >> 1);
    if (mustblock) safe &= (mustblock & (mustblock - 1)) ? 0 : mustblock;
    move = -1;
    if (!safe) {
        // Every move loses at once: any is as good as another.
        for (const int c : centrefirst)
            if (p.canplay(c)) move = c;
        return -winscore(n + 2);
    }
    rootplies = n;
    if (paths) paths->arrived(index);  // a recall left over from an earlier test
    Node node;
    node.pos = p;
    node.safe = safe;
    node.lower = -winscore(n + 4);
    node.upper = winscore(n + 3);
    node.alpha = alpha;
    return negamax(node, &move);
}

Search::Settled Search::settle(Node& node, int alpha) {
    Position& p = node.pos;
    bool flipped = false;
    int a = alpha;
    // The value at p as a result from the starting position's view.
    const auto result = [&](int v) { return Settled{true, flipped ? -v : v}; };
    for (;;) {
        const int n = p.plies();
        if (book && n == book->plies())
            if (const auto e = book->lookup(p)) return result(e->score);
        const Bitboard threats = p.opponentthreats();
        const Bitboard playable = p.playable();
        Bitboard safe = playable & ~(threats >> 1);
        const Bitboard mustblock = playable & threats;
        if (mustblock) {
            if (mustblock & (mustblock - 1)) return result(-winscore(n + 2));
            safe &= mustblock;
        }
        if (!safe) return result(-winscore(n + 2));
        // The mover survives the opponent's next disc, and cannot win with its own next one.
        int lower = -winscore(n + 4);
        int upper = winscore(n + 3);
        if (upper <= a) return result(upper);
        if (lower > a) return result(lower);
        if (std::has_single_bit(safe)) {
            p.play(safe);
            flipped = !flipped;
            a = -a - 1;
            node.keyed = false;
            continue;
        }
        const Bitboard empty = boardmask & ~p.discs();
        if (!hasfour(p.mover() | empty)) upper = std::min(upper, 0);
        if (!hasfour(p.opponent() | empty)) lower = std::max(lower, 0);
        if (n % 2 == 0) upper = std::min(upper, claimevenbound(p));
        if (upper <= a) return result(upper);
        if (lower > a) return result(lower);
        node.safe = safe;
        node.lower = lower;
        node.upper = upper;
        node.alpha = a;
        node.flipped = flipped;
        if (n < tablelimit && !node.keyed) {
            node.key = p.canonicalkey(node.mirrored);
            node.keyed = true;
            table.prefetch(node.key, n);
        }
        return {false, 0};
    }
}

Search::Settled Search::lookup(Node& node) {
    assert(node.pos.plies() < tablelimit && !node.probed);
    node.probed = true;
    const Bounds known = table.probe(node.key, node.pos.plies());
    node.lower = std::max(node.lower, known.lower);
    node.upper = std::min(node.upper, known.upper);
    if (known.move >= 0) node.tablemove = node.mirrored ? columns - 1 - known.move : known.move;
    const int v = node.upper <= node.alpha ? node.upper : node.lower > node.alpha ? node.lower : stopped;
    if (v == stopped) return {false, 0};
    return {true, node.flipped ? -v : v};
}

int Search::movescore(const Position& p, Bitboard move, int column, int tablemove) const {
    // p is the position before the move; the mover's lines after it.
    const Bitboard mine = p.mover() | move;
    const Bitboard all = p.discs() | move;
    const Bitboard theirs = threatcells(p.opponent(), boardmask & ~all);
    // A threat directly above one of the opponent's can never be reached.
    const Bitboard threats = threatcells(mine, boardmask & ~all) & ~(theirs << 1);
    const Bitboard next = (all + bottomrow) & boardmask;
    int score = threatabovenext * std::popcount(threats & (next << 1)) +
                threattwoabove * std::popcount(threats & (next << 2)) + anythreat * std::popcount(threats) +
                centrebonus[column];
    if (column == tablemove) score += tablemovebonus;
    return score;
}

int Search::negamax(Node& node, int* rootmove) {
    const int n = node.pos.plies();
    const bool tracked = paths && n < Paths::plies && !rootmove && node.keyed;
    if (tracked) paths->enter(index, n, node.key);
    for (;;) {
        const int v = expand(node, rootmove);
        // Another thread finished this node, or one below it on the way to the node it finished
        // (a forced move may skip the finished node's depth on this path): the proof is in the
        // table now, or the node is searched again. The root takes every recall that reaches it.
        if (v == recalled && (rootmove || (tracked && paths->target(index) >= n))) {
            paths->arrived(index);
            node.probed = false;
            continue;
        }
        if (tracked) paths->leave(index, n);
        return v;
    }
}

int Search::expand(Node& node, int* rootmove) {
    // Only this thread writes the count: a plain add, not a locked one.
    nodecount.store(nodecount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (stop.load(std::memory_order_relaxed)) return stopped;
    if (paths && paths->target(index) <= node.pos.plies()) return recalled;
    const Position& p = node.pos;
    const int alpha = node.alpha;
    const int n = p.plies();
    if (rootmove) {
        // The root is never decided by the table: its search must name the move that proves it.
        node.key = p.canonicalkey(node.mirrored);
        node.keyed = true;
        node.probed = true;
        const int known = table.probe(node.key, n).move;
        if (known >= 0) node.tablemove = node.mirrored ? columns - 1 - known : known;
    } else if (!node.probed && n < tablelimit) {
        const Settled s = lookup(node);
        if (s.decided) return node.flipped ? -s.value : s.value;
    }
    const std::uint64_t before = nodes();

    // What each move is worth as far as the static checks and the table tell, before any search.
    // A move they leave open can still reach the window (else they would have decided it).
    // Made only for the moves there are: an array of nodes would be cleared whole at every node.
    union Child {
        Child() {}
        Node node;
    } children[columns];
    int open[columns];
    int count = 0;
    int best = minscore - 1;  // the best value proved so far
    int bestmove = -1;
    const auto decided = [&](int v, int c) {
        if (v > best) {
            best = v;
            bestmove = c;
        }
        return v > alpha;
    };
    bool cut = false;
    for (const int c : centrefirst) {
        const Bitboard move = node.safe & columnmask(c);
        if (!move) continue;
        Position after = p;  // played in registers, then stored whole
        after.play(move);
        Node& child = *new (&children[c].node) Node{};
        child.pos = after;
        if (n + 1 < tablelimit) {
            // Fetched while the static checks of this and the other children run.
            child.key = child.pos.canonicalkey(child.mirrored);
            child.keyed = true;
            table.prefetch(child.key, n + 1);
        }
        const Settled s = settle(child, -alpha - 1);
        if (s.decided) {
            if ((cut = decided(-s.value, c))) break;
            continue;
        }
        open[count++] = c;
    }
    // The table's knowledge of the children, fetched while the static checks ran.
    int scores[columns];
    int searched = 0;
    for (int i = 0; i < count && !cut; ++i) {
        const int c = open[i];
        Node& child = children[c].node;
        if (child.pos.plies() < childprobelimit) {
            const Settled s = lookup(child);
            if (s.decided) {
                cut = decided(-s.value, c);
                continue;
            }
        }
        int score = movescore(p, node.safe & columnmask(c), c, node.tablemove);
        if (index > 0 && n >= deferbelow && n < rootplies + jitterplies) {
            random = random * 1664525u + 1013904223u;
            score += static_cast<int>((random >> 24) % (jitterbase + static_cast<unsigned>(index) % jitterspread));
        }
        int j = searched++;
        while (j > 0 && scores[j - 1] < score) {
            open[j] = open[j - 1];
            scores[j] = scores[j - 1];
            --j;
        }
        open[j] = c;
        scores[j] = score;
    }
    // With more threads, a move that another thread is searching now is put off until the other
    // moves are searched (but the first, which every thread searches): by then its proof is
    // usually in the table, and this thread meanwhile proves something else.
    int deferred[columns];
    int putoff = 0;
    const auto searchmove = [&](int c) {
        Node& child = children[c].node;
        int v = negamax(child);
        if (v == stopped || v == recalled) return v;
        // v is from child.pos's view; child.pos's mover is ours when settle flipped it.
        v = child.flipped ? v : -v;
        if (v > best) {
            best = v;
            bestmove = c;
        }
        cut = v > alpha;
        return 0;
    };
    for (int i = 0; i < searched && !cut; ++i) {
        const Node& child = children[open[i]].node;
        if (i > 0 && paths && child.keyed && child.pos.plies() < deferbelow &&
            paths->busy(index, child.pos.plies(), child.key)) {
            deferred[putoff++] = open[i];
            continue;
        }
        if (const int v = searchmove(open[i])) return v;
    }
    for (int i = 0; i < putoff && !cut; ++i) {
        // Looked up again: the other thread may have stored its proof.
        Node& child = children[deferred[i]].node;
        if (child.pos.plies() < tablelimit) child.probed = false;
        if (const int v = searchmove(deferred[i])) return v;
    }
    assert(best >= minscore);
    if (n < tablelimit) {
        if (!node.keyed) node.key = p.canonicalkey(node.mirrored);
        const int stored = bestmove >= 0 && node.mirrored ? columns - 1 - bestmove : bestmove;
        if (best > alpha) table.store(node.key, n, best, node.upper, stored, nodes() - before + 1);
        else table.store(node.key, n, node.lower, best, -1, nodes() - before + 1);
        if (paths && n < Paths::plies && !rootmove) paths->finished(index, n, node.key);
    }
    if (rootmove && best > alpha) *rootmove = bestmove;
    return best;
}

}  // namespace dropstone::solver
