// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that replace the record or move along it by more than one move: New Game, Forward
// to the End, Back to the Start, Review Game and Practise, and a click into the board, which in
// Practise is a try and else the person's move. They call the turns, never the other way round.
#pragma once

void newgame();
// Forward to the End and Back to the Start: every move left to replay, or every move on the
// board taken back, at once; only the last replayed disc falls.
void forwardtoend();
void backtostart();
// Review Game: the whole record (or the game just finished, which becomes the record again), its
// graph below the board.
void reviewgame();
// Practise (the review panel's button): the positions before the person's mistakes and blunders
// (both sides' with two players), the answer hidden, until a move keeps the result; again, it ends
// and the board returns to where it was.
void practise();
// A click or a key into column (0 to 6): in Practise, when the person is to move, practiceclick;
// else the person's move (personmove, turns.h).
void boardclick(int column);
// The person's move in a position of Practise: its words, and on to the next task once it is
// solved, or back to where Practise started after the last.
void practiceclick(int column);
// Back and Forward until the board shows the first position moves of the record (or the record
// ends).
void gotoposition(int position);
