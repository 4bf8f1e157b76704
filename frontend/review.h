// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a game: from the exact score of every column of the position before each move,
// the verdict of the move played (only move, kept the result, mistake, blunder), the best columns,
// the summary of each player and the graph's points and marks. No search here: whoever proves the
// positions hands their scores in, in any order, and the review grows as they arrive.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "platform.h"

// The solver's scores, from the view of the side to move: a win with the disc that makes m discs
// scores (44 - m) / 2, a loss the negation, a draw 0. One for each column; none for a full one.
using ColumnScores = std::array<std::optional<int>, boardcolumns>;

enum class Verdict {
    only,     // "!": the one column that kept a win or a draw
    kept,     // the result stayed (a slower win or a faster loss included)
    mistake,  // "?": a win thrown to a draw, or a draw to a loss
    blunder,  // "??": a win thrown to a loss
};

// +1 a win, 0 a draw, -1 a loss.
inline int outcome(int score) { return (score > 0) - (score < 0); }

struct MoveReview {
    int column = -1;               // the column played, 0 to 6
    int before = 0;                // the mover's score before the move: the best of the columns
    int after = 0;                 // the mover's score of the move played
    Verdict verdict = Verdict::kept;
    std::vector<int> best;         // the columns that keep the score before, left to right
    ColumnScores scores{};
};

// The verdict of playing column where scores are the columns' scores; column has one.
MoveReview reviewmove(const ColumnScores& scores, int column);

// One point of the graph: the position after `position` moves (0: the empty board), its score
// from yellow's view (yellow moves first); mark the verdict of the move that led to it when that is
// a mistake or a blunder, in the colour of its player (+1 yellow, -1 red).
struct GraphPoint {
    int position = 0;
    int value = 0;
    std::optional<Verdict> mark;
    int colour = 0;
};

struct PlayerSummary {
    int moves = 0;
    int reviewed = 0;
    int only = 0;
    int mistakes = 0;
    int blunders = 0;
};

class GameReview {
public:
    GameReview() = default;
    // The game of moves ("4453", columns 1 to 7, yellow first), playable from the empty board.
    explicit GameReview(std::string moves);

    const std::string& moves() const { return record; }
    int length() const { return static_cast<int>(record.size()); }
    // The moves of the position before move index (from 0).
    std::string before(int index) const { return record.substr(0, static_cast<std::size_t>(index)); }

    // The scores of the position before move index arrived.
    void setscores(int index, const ColumnScores& scores);
    const std::optional<MoveReview>& move(int index) const { return reviews[static_cast<std::size_t>(index)]; }
    int reviewedcount() const;
    bool complete() const { return reviewedcount() == length(); }
    // The first move not reviewed yet, or length() when all are.
    int nextunreviewed() const;

    // The moves of colour (+1 yellow, -1 red) with their verdicts so far.
    PlayerSummary summary(int colour) const;
    // The points known so far, in the order of the positions: point 0 once move 1 is reviewed,
    // point k once move k is.
    std::vector<GraphPoint> points() const;

private:
    std::string record;
    std::vector<std::optional<MoveReview>> reviews;
};

// The summary line of a player, "Yellow: 21 moves, 1 mistake, perfect otherwise", in the user's
// language.
std::string summaryline(int colour, const PlayerSummary& s);

// What a move of the review says in words, in the user's language: "Move 14, Yellow in column 2:
// a mistake — the draw was lost; 5 kept it (draw)". index counts from 0.
std::string movewords(const GameReview& review, int index);

// The positions a search must prove for the scores of the position before moves (as moves, "4453"):
// the position after each of its columns where the game goes on. The columns that end the game
// (a four, or the last cell) are scored without a search.
std::vector<std::string> positionstoprove(const std::string& before);
// The same for every position of positions (as moves), each once, those with the most discs first
// and, among as many discs, in the order of their moves: what the proofs of the late positions
// leave in a shared table shortens those of the early ones.
std::vector<std::string> positionstoprove(const std::vector<std::string>& positions);
// The scores of the columns of the position before moves, from the proven scores of the positions
// of positionstoprove (each from its own side to move, as value gives them): none while value has
// no score for one of them.
std::optional<ColumnScores> columnscores(const std::string& before,
                                         const std::function<std::optional<int>(const std::string&)>& value);

// The graph of the review as the platform draws it: its points and marks so far, the summary
// lines of both players, current the position the board shows (-1: none).
GraphPicture graphpicture(const GameReview& review, int current, bool highcontrast);

// The highest score there is: the graph's scale runs from -maxreviewscore to +maxreviewscore.
inline constexpr int maxreviewscore = 18;

// The size of the graph's image that Save Graph and --plot write, in pixels.
inline constexpr int graphimagewidth = 800, graphimageheight = 360;

// The verdict as the analyser prints it: "only", "kept", "mistake", "blunder".
const char* verdictname(Verdict v);
