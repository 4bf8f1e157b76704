// SPDX-License-Identifier: GPL-3.0-or-later
// Whose turn it is: the turns, the events that move them on and the one table of their steps,
// with the change of the colours each step makes. Main thread only.
#pragma once

#include <atomic>
#include <optional>

// Set while an engine search runs whose move is wanted (clicks wait, Play moves at once).
extern std::atomic<int> thinking;

// Whose turn it is and what the engine does with it. Main thread only; thinking is set exactly in
// engine and hint, and the New Game menu item is grayed exactly then.
enum class Turn {
    person,       // the person is to move (a discarded search may still be winding down)
    playposted,   // the person's move posted Play, which has not run yet: input waits for it
    playdropped,  // the board was replaced after that: the posted Play will do nothing
    engine,       // the engine searches its move
    hint,         // the engine searches a hint for the person; no colours were swapped
    stopping,     // Play came while a discarded search winds down: the engine's starts after it
    gameover,     // a four or a full board is announced and its box is open
};
// What moves the turn on.
enum class TurnEvent {
    personmoved,    // a person's move in one-player mode: Play is posted
    twoplayermove,  // a person's move in two-player mode: the other person is to move
    playarrived,    // the posted Play runs
    enginestarts,   // Play starts the engine's search
    hintstarts,
    waitforstop,  // Play while a discarded search still runs
    nothread,     // the engine thread could not be started
    enginemoved,  // the engine's disc is played
    analysed,     // analysis mode: the engine's column is not played
    hintfound,
    notplayable,  // the engine's column is not a move
    stale,        // the board changed under the search without a cancel
    cancel,       // the board is replaced or changed: a running search is discarded
    stop,         // the program ends: a running search is stopped and joined
    gameended,    // a drop completed four or filled the board
    boxclosed,    // the end-of-game box was closed
};
// How a step changes the colours: not at all, swapped, or the person gets the side to move by
// the count of discs.
enum class ColourChange { none, swap, bydiscs };
struct TurnStep {
    Turn to;
    ColourChange colours;
};
// The step that event makes from turn; none when it leaves the turn as it is.
std::optional<TurnStep> turnstep(Turn from, TurnEvent event);
Turn currentturn();
// The engine searches, for its move or a hint, and its column is wanted.
bool searchwanted();
// The one place where the turn and the colours change: the step of event from the current turn,
// with thinking and the items grayed while a search is wanted. False when event leaves the turn.
bool stepturn(TurnEvent event);
