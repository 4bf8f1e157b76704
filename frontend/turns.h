// Turns between person and engine: clicks, Play, the engine thread and its move.
#pragma once

#include <cstdint>

inline constexpr int enginemovemessage = 1;  // onprivate code: the engine thread's column

void leftbutton(int x, int y);
void play();
// The engine thread's procedure: searches and hands the column to the main thread.
void enginethread();
int callfindmove();
// Applies the engine's column on the main thread.
void playenginemove(int column);
// onprivate(enginemovemessage, ...) lands here.
void enginemovearrived(std::int64_t value);
// Stops a running search and waits for its thread (exit).
void stopengine();
// Take Back, Forward and resetgame call this before they change the board: a running search is
// stopped and its column discarded, a Play waiting to start is dropped, and if the engine was
// thinking the colours are swapped back so that the person is to move.
void cancelsearch();
