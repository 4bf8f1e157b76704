// SPDX-License-Identifier: GPL-3.0-or-later
#include "review.h"

#include <algorithm>
#include <cassert>

#include "language.h"
#include "solver/solver.h"

MoveReview reviewmove(const ColumnScores& scores, int column) {
    assert(column >= 0 && column < boardcolumns && scores[static_cast<std::size_t>(column)]);
    MoveReview m;
    m.column = column;
    m.scores = scores;
    m.after = *scores[static_cast<std::size_t>(column)];
    m.before = m.after;
    int playable = 0;
    for (const auto& s : scores)
        if (s) {
            m.before = std::max(m.before, *s);
            ++playable;
        }
    int keepers = 0;  // the columns that keep the result (not only the best score)
    for (int c = 0; c < boardcolumns; ++c) {
        const auto& s = scores[static_cast<std::size_t>(c)];
        if (!s) continue;
        if (*s == m.before) m.best.push_back(c);
        if (outcome(*s) == outcome(m.before)) ++keepers;
    }
    const int lost = outcome(m.before) - outcome(m.after);
    if (lost == 2) m.verdict = Verdict::blunder;
    else if (lost == 1) m.verdict = Verdict::mistake;
    // In a lost position every move keeps the result; an only move is one that saves something.
    else if (keepers == 1 && playable > 1 && outcome(m.before) >= 0) m.verdict = Verdict::only;
    else m.verdict = Verdict::kept;
    return m;
}

GameReview::GameReview(std::string moves) : record(std::move(moves)), reviews(record.size()) {}

void GameReview::setscores(int index, const ColumnScores& scores) {
    assert(index >= 0 && index < length());
    reviews[static_cast<std::size_t>(index)] = reviewmove(scores, record[static_cast<std::size_t>(index)] - '1');
}

int GameReview::reviewedcount() const {
    return static_cast<int>(std::count_if(reviews.begin(), reviews.end(), [](const auto& r) { return r.has_value(); }));
}

int GameReview::nextunreviewed() const {
    for (int i = 0; i < length(); ++i)
        if (!reviews[static_cast<std::size_t>(i)]) return i;
    return length();
}

PlayerSummary GameReview::summary(int colour) const {
    PlayerSummary s;
    for (int i = colour > 0 ? 0 : 1; i < length(); i += 2) {
        ++s.moves;
        const auto& r = reviews[static_cast<std::size_t>(i)];
        if (!r) continue;
        ++s.reviewed;
        s.only += r->verdict == Verdict::only;
        s.mistakes += r->verdict == Verdict::mistake;
        s.blunders += r->verdict == Verdict::blunder;
    }
    return s;
}

std::vector<GraphPoint> GameReview::points() const {
    std::vector<GraphPoint> out;
    for (int i = 0; i < length(); ++i) {
        const auto& r = reviews[static_cast<std::size_t>(i)];
        if (!r) continue;
        const int colour = i % 2 == 0 ? 1 : -1;
        if (i == 0) out.push_back({0, r->before, std::nullopt, 0});
        GraphPoint p{i + 1, colour * r->after, std::nullopt, colour};
        if (r->verdict == Verdict::mistake || r->verdict == Verdict::blunder) p.mark = r->verdict;
        out.push_back(p);
    }
    return out;
}

namespace {

// What dropping a disc in column does to the position of moves: -1 a full column, 1 a four, 2
// the last cell filled, 0 the game goes on.
int dropresult(const std::string& moves, int column) {
    int cells[boardcells], colour;
    playmoves(moves, cells, colour);
    int height = 0;
    while (height < boardrows && cells[cellat(column, height)] != 0) ++height;
    if (height == boardrows) return -1;
    cells[cellat(column, height)] = colour;
    int four[4];
    if (findfour(cells, four, colour)) return 1;
    return moves.size() + 1 == boardcells ? 2 : 0;
}

}  // namespace

std::vector<std::string> positionstoprove(const std::string& before) {
    std::vector<std::string> out;
    for (int c = 0; c < boardcolumns; ++c)
        if (dropresult(before, c) == 0) out.push_back(before + static_cast<char>('1' + c));
    return out;
}

std::vector<std::string> positionstoprove(const std::vector<std::string>& positions) {
    std::vector<std::string> out;
    for (const std::string& before : positions)
        for (std::string& child : positionstoprove(before)) out.push_back(std::move(child));
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<ColumnScores> columnscores(const std::string& before,
                                         const std::function<std::optional<int>(const std::string&)>& value) {
    ColumnScores scores{};
    const int discs = static_cast<int>(before.size()) + 1;  // after the move
    for (int c = 0; c < boardcolumns; ++c) {
        const int result = dropresult(before, c);
        if (result == 1) scores[static_cast<std::size_t>(c)] = (boardcells + 2 - std::max(discs, 7)) / 2;
        else if (result == 2) scores[static_cast<std::size_t>(c)] = 0;
        else if (result == 0) {
            const auto v = value(before + static_cast<char>('1' + c));
            if (!v) return std::nullopt;
            scores[static_cast<std::size_t>(c)] = -*v;
        }
    }
    return scores;
}

const char* verdictname(Verdict v) {
    switch (v) {
    case Verdict::only: return "only";
    case Verdict::kept: return "kept";
    case Verdict::mistake: return "mistake";
    case Verdict::blunder: return "blunder";
    }
    return "";
}

namespace {

const char* playername(int colour) { return colour > 0 ? C_("player", "Yellow") : C_("player", "Red"); }

std::string columnlist(const std::vector<int>& columns) {
    std::string out;
    for (const int c : columns) {
        // TRANSLATORS: between the numbers of columns in a list, as in "3, 5".
        if (!out.empty()) out += C_("list of columns", ", ");
        out += std::to_string(c + 1);
    }
    return out;
}

}  // namespace

std::string summaryline(int colour, const PlayerSummary& s) {
    const std::string name = playername(colour);
    const std::string moves = std::to_string(s.moves);
    if (s.reviewed < s.moves)
        // TRANSLATORS: %1 is the player (Yellow or Red), %2 the moves reviewed so far, %3 all the player's moves.
        return fillin(P_("%1: %2 of %3 move reviewed", "%1: %2 of %3 moves reviewed", static_cast<unsigned long>(s.moves)),
                      {name, std::to_string(s.reviewed), moves});
    // TRANSLATORS: a player's number of moves, for the summary "Yellow: 21 moves, 1 mistake, perfect otherwise".
    const std::string movecount = fillin(P_("%1 move", "%1 moves", static_cast<unsigned long>(s.moves)), {moves});
    if (s.mistakes == 0 && s.blunders == 0)
        // TRANSLATORS: %1 is the player (Yellow or Red), %2 the number of its moves ("21 moves"); every move kept the result.
        return fillin(_("%1: %2, perfect"), {name, movecount});
    // TRANSLATORS: a player's number of mistakes, for the summary "Yellow: 21 moves, 1 mistake, perfect otherwise".
    const std::string mistakes = fillin(P_("%1 mistake", "%1 mistakes", static_cast<unsigned long>(s.mistakes)),
                                        {std::to_string(s.mistakes)});
    // TRANSLATORS: a player's number of blunders, for the summary "Yellow: 21 moves, 2 blunders, perfect otherwise".
    const std::string blunders = fillin(P_("%1 blunder", "%1 blunders", static_cast<unsigned long>(s.blunders)),
                                        {std::to_string(s.blunders)});
    if (s.mistakes > 0 && s.blunders > 0)
        // TRANSLATORS: %1 is the player, %2 its moves ("21 moves"), %3 its mistakes ("1 mistake"), %4 its blunders ("2 blunders").
        return fillin(_("%1: %2, %3, %4, perfect otherwise"), {name, movecount, mistakes, blunders});
    // TRANSLATORS: %1 is the player, %2 its moves ("21 moves"), %3 its mistakes ("1 mistake") or its blunders ("2 blunders").
    return fillin(_("%1: %2, %3, perfect otherwise"), {name, movecount, s.mistakes > 0 ? mistakes : blunders});
}

GraphPicture graphpicture(const GameReview& review, int current, bool highcontrast) {
    GraphPicture g;
    g.positions = review.length();
    g.maxvalue = maxreviewscore;
    g.current = current;
    g.highcontrast = highcontrast;
    for (const GraphPoint& p : review.points())
        g.points.push_back({p.position, p.value, !p.mark ? 0 : *p.mark == Verdict::blunder ? 2 : 1, p.colour});
    for (const int colour : {1, -1}) g.lines.push_back(summaryline(colour, review.summary(colour)));
    g.above = _("Yellow wins");
    g.below = _("Red wins");
    return g;
}

std::string movewords(const GameReview& review, int index) {
    const auto& r = review.move(index);
    const int colour = index % 2 == 0 ? 1 : -1;
    const std::string number = std::to_string(index + 1), name = playername(colour);
    const std::string column = std::to_string(review.moves()[static_cast<std::size_t>(index)] - '0');
    if (!r)
        // TRANSLATORS: %1 is the number of the move, %2 the player (Yellow or Red), %3 the column (1 to 7).
        return fillin(_("Move %1, %2 in column %3: not proven yet"), {number, name, column});
    // The disc that ends the game with a score, counted over the whole game.
    const auto ends = [&](int score) { return std::to_string(dropstone::solver::endofgame(score, index)); };
    const std::string best = columnlist(r->best), bestend = ends(r->before), playedend = ends(r->after);
    switch (r->verdict) {
    case Verdict::only:
        if (r->before > 0)
            // TRANSLATORS: %4 is the number of the disc, counted over the whole game, that completes the four.
            return fillin(_("Move %1, %2 in column %3: the only move — the one column that keeps the win (on move %4)"),
                          {number, name, column, bestend});
        return fillin(_("Move %1, %2 in column %3: the only move — the one column that keeps the draw"),
                      {number, name, column});
    case Verdict::kept:
        if (r->before == 0) return fillin(_("Move %1, %2 in column %3: keeps the draw"), {number, name, column});
        if (r->before > 0 && r->after == r->before)
            return fillin(_("Move %1, %2 in column %3: keeps the win (on move %4)"), {number, name, column, bestend});
        if (r->before > 0)
            // TRANSLATORS: %4 is the disc of the win this move keeps; %5 the columns that win sooner, on disc %6.
            return fillin(_("Move %1, %2 in column %3: keeps the win, on move %4; %5 wins sooner (on move %6)"),
                          {number, name, column, playedend, best, bestend});
        if (r->after == r->before)
            return fillin(_("Move %1, %2 in column %3: the game was lost already (on move %4)"),
                          {number, name, column, bestend});
        // TRANSLATORS: %4 is the disc of the opponent's four after this move; %5 the columns that hold out longer, to disc %6.
        return fillin(_("Move %1, %2 in column %3: the game was lost already; this loses on move %4, %5 holds out to move %6"),
                      {number, name, column, playedend, best, bestend});
    case Verdict::mistake:
        if (r->before > 0)
            // TRANSLATORS: %4 the columns that kept the win, on disc %5 of the game.
            return fillin(_("Move %1, %2 in column %3: a mistake — the win was lost; %4 kept it (win on move %5)"),
                          {number, name, column, best, bestend});
        // TRANSLATORS: %4 the columns that kept the draw.
        return fillin(_("Move %1, %2 in column %3: a mistake — the draw was lost; %4 kept it (draw)"),
                      {number, name, column, best});
    case Verdict::blunder:
        return fillin(_("Move %1, %2 in column %3: a blunder — the win became a loss; %4 kept it (win on move %5)"),
                      {number, name, column, best, bestend});
    }
    return number;
}
