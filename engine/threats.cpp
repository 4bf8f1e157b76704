// SPDX-License-Identifier: GPL-3.0-or-later
#include "threats.h"

#include <atomic>

ThreatSet threats;
EvalEntry evalcache[evalcachesize];
int randomness = 0;

ThreatSet findthreats(const Position& p) {
    ThreatSet t{0, 0};
    for (const Bitboard l : linetable) {
        if (!(l & p.yellow) && bitcount(l & p.red) == 3) t.red |= l & ~p.red;
        if (!(l & p.red) && bitcount(l & p.yellow) == 3) t.yellow |= l & ~p.yellow;
    }
    return t;
}

// The key of an imagined position with a yellow disc on every yellow square and a red one on every red square.
std::uint64_t threatkey(const ThreatSet& t) { return keyofcells(t.yellow, t.red); }

int threateval(Bitboard yo, Bitboard ro, Bitboard sh) {
    if (!(yo | ro | sh)) return 0;
    const Bitboard s = threatshadow(yo | ro | sh);
    const Bitboard z = threatzone(s);
    // An odd zone leaves red to move when the cells outside it run out.
    if (bitcount(~z) & 1) {
        // red must move first into the zone: red gives up its best lowest square, or loses
        Bitboard candidates = ro & ~s;
        if (!candidates) return 100;
        int best = 1000;
        for (; candidates; candidates &= candidates - 1) {
            const int v = threateval(yo, ro & ~(candidates & -candidates), sh);
            if (v < best) best = v;
            if (best == -100) return -100;
        }
        return best;
    }
    Bitboard candidates = yo & ~s;
    if (!candidates) return -100;
    int best = -1000;
    for (; candidates; candidates &= candidates - 1) {
        const int v = threateval(yo & ~(candidates & -candidates), ro, sh);
        if (v > best) best = v;
        if (best == 100) return 100;
    }
    return best;
}

namespace {
template <class Random>
int horizonvalue(const Position& p, const ThreatSet& t, Random random) {
    const Bitboard occupied = p.yellow | p.red;
    const Bitboard y = t.yellow & ~occupied;
    const Bitboard r = t.red & ~occupied;
    const std::uint64_t key = threatkey({y, r});
    std::atomic_ref<EvalEntry> slot(evalcache[key % evalcachesize]);
    const EvalEntry e = slot.load(std::memory_order_relaxed);
    const auto check = static_cast<std::uint32_t>(key >> 32);
    int v;
    if (e.check == check) {
        v = signextend12(e.data);
    } else {
        const Bitboard shared = y & r;
        v = threateval(y & ~shared, r & ~shared, shared);
        slot.store({check, static_cast<std::uint32_t>(v) & 0xFFF}, std::memory_order_relaxed);
    }
    if (randomness != 0) v += random() % (2 * randomness + 1) - randomness;
    return p.tomove == 2 ? v : -v;
}
}  // namespace

int horizoneval(const Position& p, const ThreatSet& t) { return horizonvalue(p, t, nextrandom); }

int horizonevalof(const Position& p, const ThreatSet& t, std::uint32_t& randstate) {
    return horizonvalue(p, t, [&randstate] { return nextrandomof(randstate); });
}
