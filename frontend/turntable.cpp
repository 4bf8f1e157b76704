// SPDX-License-Identifier: GPL-3.0-or-later
#include "turntable.h"

#include "game.h"
#include "platform.h"
#include "resources.h"

std::atomic<int> thinking{0};

namespace {

// Main thread only.
Turn turn = Turn::person;

// Every change of the turn, with its change of the colours. A pair that is not listed leaves the
// turn as it is.
struct TurnRow {
    std::optional<Turn> from;  // none: from any turn
    TurnEvent event;
    TurnStep step;
};
using E = TurnEvent;
using T = Turn;
using C = ColourChange;
constexpr TurnRow turnrows[] = {
    {T::person, E::personmoved, {T::playposted, C::swap}},
    {T::person, E::twoplayermove, {T::person, C::swap}},
    {T::playposted, E::playarrived, {T::person, C::none}},
    {T::playdropped, E::playarrived, {T::person, C::none}},
    // Play makes the engine's colour the side to move; a hint searches for the person's.
    {T::person, E::enginestarts, {T::engine, C::swap}},
    {T::stopping, E::enginestarts, {T::engine, C::swap}},
    {T::person, E::hintstarts, {T::hint, C::none}},
    {T::person, E::waitforstop, {T::stopping, C::none}},
    {T::stopping, E::waitforstop, {T::stopping, C::none}},
    {T::engine, E::nothread, {T::person, C::swap}},
    {T::hint, E::nothread, {T::person, C::none}},
    // After the engine's move the person's colour is the side to move already.
    {T::engine, E::enginemoved, {T::person, C::none}},
    {T::engine, E::analysed, {T::person, C::swap}},  // the person makes the moves of both sides
    {T::hint, E::hintfound, {T::person, C::none}},
    {std::nullopt, E::notplayable, {T::person, C::bydiscs}},
    {T::engine, E::stale, {T::person, C::bydiscs}},
    {T::hint, E::stale, {T::person, C::bydiscs}},
    // A discarded search gives the move back: Play's swap is undone.
    {T::engine, E::cancel, {T::person, C::swap}},
    {T::hint, E::cancel, {T::person, C::none}},
    {T::stopping, E::cancel, {T::person, C::none}},
    {T::playposted, E::cancel, {T::playdropped, C::none}},
    {T::engine, E::stop, {T::person, C::swap}},
    {T::hint, E::stop, {T::person, C::none}},
    {T::stopping, E::stop, {T::person, C::none}},
    {T::person, E::gameended, {T::gameover, C::none}},
    {T::gameover, E::boxclosed, {T::person, C::none}},
};

}  // namespace

std::optional<TurnStep> turnstep(Turn from, TurnEvent event) {
    for (const TurnRow& row : turnrows)
        if (row.event == event && (!row.from || *row.from == from)) return row.step;
    return std::nullopt;
}

Turn currentturn() { return turn; }

bool searchwanted() { return turn == Turn::engine || turn == Turn::hint; }

bool stepturn(TurnEvent event) {
    const std::optional<TurnStep> next = turnstep(turn, event);
    if (!next) return false;
    if (next->colours == ColourChange::swap) swapcolours();
    if (next->colours == ColourChange::bydiscs) persontomove();
    turn = next->to;
    const bool busy = searchwanted();
    thinking = busy ? 1 : 0;
    // Grayed here, on the main thread, for the engine thread never touches the menu. A Hint
    // would wait for the search to end, so it is greyed too, item and button.
    enablemenuitem(cmdnewgame, !busy);
    enablemenuitem(cmdhint, !busy);
    enablebutton(cmdhint, !busy);
    return true;
}
