// SPDX-License-Identifier: GPL-3.0-or-later
#include "reviewgame.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
#include <stop_token>
#include <sys/stat.h>

#include "analyse.h"
#include "game.h"
#include "platform.h"
#include "review.h"
#include "savedgame.h"
#include "solver/solver.h"

namespace {

bool ismovelist(const std::string& text) {
    if (text == "-") return true;
    if (text.empty()) return false;
    for (const char ch : text)
        if (ch < '1' || ch > '7') return false;
    return true;
}

// A message of Load on standard error, its lines joined.
void refuse(std::string text) {
    for (char& ch : text)
        if (ch == '\n') ch = ' ';
    std::fprintf(stderr, "dropstone-analyse: %s\n", text.c_str());
}

// The moves of the game to review, or false after the message. status: 1 for a file, 2 for a move list.
bool readgame(const std::string& game, std::string& moves, int& status) {
    struct stat st {};
    if (ismovelist(game) && stat(game.c_str(), &st) != 0) {
        moves = game == "-" ? "" : game;
        // A game may end with its four, unlike a position to analyse: only a move after it is no game.
        for (std::size_t k = 1; k <= moves.size(); ++k) {
            if (dropstone::solver::Position::frommoves(moves.substr(0, k))) continue;
            int board[boardcells], colour;
            const bool over = playmoves(moves.substr(0, k), board, colour) == -1;
            std::fputs(positionmessage(game, over ? "the game is already over at move " + std::to_string(k - 1)
                                                  : "a disc into full column " + moves.substr(k - 1, 1)).c_str(),
                       stderr);
            status = 2;
            return false;
        }
        return true;
    }
    std::string text, reason;
    if (!readsmallfile(game, savedgamelimit, text, reason)) {
        refuse(unreadabletext(game, reason));
        status = 1;
        return false;
    }
    int entries[boardcells], limit;
    for (int& e : entries) e = -1;  // the record of a fresh game: entries the file does not reach stay empty
    std::memcpy(movelist, entries, sizeof movelist);
    SavedGameFault fault;
    if (!readsavedgame(text, entries, limit, fault)) {
        refuse(savedgamefaulttext(game, fault));
        status = 1;
        return false;
    }
    moves = movestext(entries, limit);
    return true;
}

}  // namespace

int reviewgame(const ReviewRequest& request) {
    std::string moves;
    int status = 0;
    if (!readgame(request.game, moves, status)) return status;
    GameReview review(moves);
    dropstone::solver::Solver* const made = provingsolver(request.proving);
    if (!made) return 1;
    auto& solver = *made;
    std::stop_source stop;
    const auto poll = [&](const dropstone::solver::Progress&) {
        if (interrupted.load(std::memory_order_relaxed)) stop.request_stop();
    };
    // Every position after a column of a position of the game, each once: many small proofs, one a
    // thread at a time on the shared table, the ones with the most discs first (a 42-move game: 2.2 s
    // down to 1.7 s on two cores).
    std::vector<std::string> befores;
    for (int i = 0; i < review.length(); ++i) befores.push_back(review.before(i));
    const std::vector<std::string> names = positionstoprove(befores);
    std::vector<dropstone::solver::Position> positions;
    for (const std::string& moves : names) positions.push_back(*dropstone::solver::Position::frommoves(moves));
    std::map<std::string, int> proven;
    solver.solveeach(positions, stop.get_token(), [&](std::size_t index, const dropstone::solver::Result& r) {
        proven[names[index]] = r.score;
        poll({});
    });
    if (proven.size() < positions.size() || interrupted) return interruptedstatus;
    const auto value = [&](const std::string& moves) -> std::optional<int> { return proven.at(moves); };
    for (int i = 0; i < review.length(); ++i) review.setscores(i, *columnscores(review.before(i), value));
    for (int i = 0; i < review.length(); ++i) {
        const MoveReview& m = *review.move(i);
        std::printf("move %d %s %d %s before %d after %d best", i + 1, i % 2 == 0 ? "yellow" : "red", m.column + 1,
                    verdictname(m.verdict), m.before, m.after);
        for (const int c : m.best) std::printf(" %d", c + 1);
        std::printf("\n");
        if (outputfailed()) return 1;
    }
    for (const int colour : {1, -1}) {
        const PlayerSummary s = review.summary(colour);
        std::printf("summary %s moves %d only %d mistakes %d blunders %d\n", colour > 0 ? "yellow" : "red", s.moves,
                    s.only, s.mistakes, s.blunders);
    }
    if (outputfailed()) return 1;
    if (!request.plot.empty()) {
        std::string reason;
        if (!savegraphimage(request.plot, graphpicture(review, -1, false), graphimagewidth, graphimageheight, reason)) {
            std::fprintf(stderr, "dropstone-analyse: cannot write the graph %s: %s\n", request.plot.c_str(), reason.c_str());
            return 1;
        }
    }
    return 0;
}
