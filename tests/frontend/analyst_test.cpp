// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis service on the scripted layer: what each sequence of requests and cancels reports,
// and random sequences of requests, cancels and the window's commands (also under
// ThreadSanitizer), in which no report of a cancelled request ever comes out.
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "analyst.h"
#include "fixture.h"
#include "values.h"

namespace {

namespace solver = dropstone::solver;
using analyst::Report;
using analyst::Request;
using analyst::RequestId;
using Kind = Report::Kind;

// Positions the solver proves in milliseconds, one of them over.
const std::string deep = "52753311433677442422121";
const std::string deeper = "5554224333234511764415115";
const std::string over = "1212121";  // yellow's four in column 1

EngineSearch searchof(const std::string& moves, double seconds = 0.0) {
    EngineSearch s;
    int colour = 1;
    EXPECT_EQ(playmoves(moves, s.board, colour), -1) << moves;
    s.colour = colour;
    s.seconds = seconds;
    return s;
}

// The scores of every move of moves, as the solver alone gives them.
analyst::Scores solved(const std::string& moves) {
    const auto p = solver::Position::frommoves(moves);
    if (p->lastmovewon() || p->full()) return {};
    solver::Solver s({std::size_t{16} << 20, 1});
    return s.movevalues(*p).score;
}

// Collects the service's reports until its worker has ended (every request's last report is in),
// a generous minute at most. The window's queue is left alone: the reports come from collect.
std::vector<Report> drain() {
    std::vector<Report> all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const bool ended = !threadrunning();  // then everything it reported is in
        for (Report& r : analyst::collect()) all.push_back(std::move(r));
        if (ended || std::chrono::steady_clock::now() > end) return all;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// Collects until the request id has given its last report.
void awaitlast(RequestId id, std::vector<Report>& all) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        for (Report& r : analyst::collect()) all.push_back(std::move(r));
        for (const Report& r : all)
            if (r.id == id && r.last) return;
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "no last report of " << id;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

using Service = FrontEnd;


}  // namespace

// Each sequence of requests and cancels, and the reports of each request, in order (the last one
// marked last); a cancelled request reports nothing, and a cancelled search that has ended says
// that the searcher is free.
TEST_F(Service, EachSequenceGivesItsReports) {
    enum class Do { columns, move, forever, proof, positions, cancel, hurry, await };
    struct Step {
        Do what;
        std::string moves;  // columns, move, forever, proof: the position; positions: "a|b|c"
        int of = 0;         // cancel, hurry, await: the index of the request (-1: none)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<int, std::vector<Kind>> reports;  // by the index of the request
        bool free = false;                         // a "searcher free" report comes
    } cases[] = {
        {"the values of every column", {{Do::columns, deep}},
         {{0, std::vector<Kind>(boardcolumns, Kind::value)}}},
        {"the values of a position with a full column", {{Do::columns, deeper}},
         {{0, std::vector<Kind>(boardcolumns - 1, Kind::value)}}},
        {"a finished position has nothing to prove", {{Do::columns, over}}, {{0, {Kind::done}}}},
        {"the engine's move", {{Do::move, deep}}, {{0, {Kind::move}}}},
        {"a proof", {{Do::proof, deep}}, {{0, {Kind::move}}}},
        {"move now", {{Do::forever, ""}, {Do::hurry, "", 0}}, {{0, {Kind::move}}}},
        {"a search cancelled", {{Do::forever, ""}, {Do::cancel, "", 0}}, {}, true},
        {"a search cancelled before it started", {{Do::move, deep}, {Do::move, deeper}, {Do::cancel, "", 1}},
         {{0, {Kind::move}}}, true},
        {"values cancelled", {{Do::columns, ""}, {Do::cancel, "", 0}}, {}},
        {"a search goes before the values", {{Do::columns, ""}, {Do::move, deep}, {Do::await, "", 1}, {Do::cancel, "", 0}},
         {{1, {Kind::move}}}},
        {"values resume after the search", {{Do::columns, deep}, {Do::proof, deeper}},
         {{0, std::vector<Kind>(boardcolumns, Kind::value)}, {1, {Kind::move}}}},
        {"searches in the order asked for", {{Do::move, deep}, {Do::proof, deeper}},
         {{0, {Kind::move}}, {1, {Kind::move}}}},
        {"the positions of a review", {{Do::positions, deep + "|" + over + "|" + deeper}},
         {{0, {Kind::position, Kind::position, Kind::position}}}},
        {"an empty review", {{Do::positions, ""}}, {{0, {Kind::done}}}},
        {"a review resumes after the search, in the list's order",
         {{Do::positions, deep + "|" + over + "|" + deeper}, {Do::proof, deeper}},
         {{0, {Kind::position, Kind::position, Kind::position}}, {1, {Kind::move}}}},
        {"nothing to cancel", {{Do::cancel, "", -1}, {Do::hurry, "", -1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RequestId> ids;
        std::vector<Step> asked;  // the step of each request
        std::vector<Report> all;
        for (const Step& s : c.steps) {
            const RequestId of = s.of >= 0 && s.of < static_cast<int>(ids.size()) ? ids[s.of] : 0;
            RequestId id = 0;
            switch (s.what) {
            case Do::columns: id = analyst::submit(Request::columnvalues(s.moves, 1)); break;
            case Do::move: id = analyst::submit(Request::enginemove(searchof(s.moves))); break;
            case Do::forever: id = analyst::submit(Request::enginemove(searchof(s.moves, foreverseconds))); break;
            case Do::proof: id = analyst::submit(Request::proof(s.moves, searchof(s.moves), 1)); break;
            case Do::positions: {
                std::vector<std::string> list;
                for (std::size_t from = 0; !s.moves.empty() && from <= s.moves.size();) {
                    const std::size_t bar = std::min(s.moves.find('|', from), s.moves.size());
                    list.push_back(s.moves.substr(from, bar - from));
                    from = bar + 1;
                }
                id = analyst::submit(Request::positionvalues(list, 1));
                break;
            }
            case Do::cancel: analyst::cancel(of); break;
            case Do::hurry: analyst::hurry(of); break;
            case Do::await: awaitlast(of, all); break;
            }
            if (id) {
                ids.push_back(id);
                asked.push_back(s);
            }
        }
        for (Report& r : drain()) all.push_back(std::move(r));
        EXPECT_FALSE(threadrunning()) << "the worker ends with the last report";
        EXPECT_FALSE(analyst::searching());
        bool free = false;
        for (const Report& r : all) {
            if (r.kind == Kind::free) free = true;
            EXPECT_NE(r.kind, Kind::notice) << r.text;
        }
        EXPECT_EQ(free, c.free);
        for (std::size_t i = 0; i < ids.size(); i++) {
            SCOPED_TRACE(i);
            std::vector<const Report*> mine;
            for (const Report& r : all)
                if (r.id == ids[i]) mine.push_back(&r);
            const auto expected = c.reports.find(static_cast<int>(i));
            const std::vector<Kind> kinds = expected == c.reports.end() ? std::vector<Kind>{} : expected->second;
            ASSERT_EQ(mine.size(), kinds.size());
            std::set<int> columns;
            for (std::size_t k = 0; k < mine.size(); k++) {
                const Report& r = *mine[k];
                EXPECT_EQ(r.kind, kinds[k]);
                EXPECT_EQ(r.last, k + 1 == mine.size());
                const Step& s = asked[i];
                if (r.kind == Kind::value) {
                    EXPECT_EQ(r.score, solved(s.moves)[r.column]) << "column " << r.column;
                    // The centre first, each column once.
                    std::vector<int> order;
                    for (int column : solver::centrefirst)
                        if (solver::Position::frommoves(s.moves)->canplay(column)) order.push_back(column);
                    ASSERT_LT(columns.size(), order.size());
                    EXPECT_EQ(r.column, order[columns.size()]) << s.moves;
                    EXPECT_TRUE(columns.insert(r.column).second);
                }
                if (r.kind == Kind::position) {
                    EXPECT_EQ(r.scores, solved(k == 0 ? deep : k == 1 ? over : deeper));
                }
                if (r.kind == Kind::move) {
                    const auto p = solver::Position::frommoves(s.moves);
                    ASSERT_GE(r.column, 0);
                    ASSERT_LT(r.column, boardcolumns);
                    EXPECT_TRUE(p->canplay(r.column));
                    EXPECT_EQ(r.proof.has_value(), s.what == Do::proof);
                    if (r.proof) {
                        // The proven best move keeps the best score.
                        EXPECT_TRUE(r.proof->complete);
                        EXPECT_EQ(r.column, r.proof->bestmove);
                        const analyst::Scores scores = solved(s.moves);
                        EXPECT_EQ(scores[r.column], r.proof->score);
                        EXPECT_EQ(bestcolumn(scores) >= 0 ? scores[bestcolumn(scores)] : std::nullopt, r.proof->score);
                    }
                }
            }
        }
    }
}

// A book that cannot be read is said once by the service, in a notice of no request; the values
// come without it.
TEST_F(Service, ABrokenBookIsANotice) {
    writefile((folder / bookname).string(), "DSTNBOOK but no more");
    const RequestId id = analyst::submit(Request::columnvalues(deep, 1));
    int notices = 0, values = 0;
    for (const Report& r : drain()) {
        if (r.kind == Kind::notice) {
            notices++;
            EXPECT_EQ(r.id, 0u);
            EXPECT_EQ(r.text.rfind((folder / bookname).string() + ": ", 0), 0u) << r.text;
        }
        if (r.kind == Kind::value && r.id == id) values++;
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(values, boardcolumns);
}

// Random requests and cancels straight to the service: a report of a request cancelled before
// the collect that hands it over never comes out, every request that is not cancelled ends with
// its last report, and the worker ends with the last of them.
TEST_F(Service, RandomRequestsAndCancels) {
    std::mt19937 random(26);
    const std::string positions[] = {deep, deeper, over, "4453", ""};
    const std::string proved[] = {deep, deeper, over};  // the values of these come in milliseconds
    std::set<RequestId> cancelled, open, ended;
    std::map<RequestId, std::string> what;
    auto take = [&](const std::vector<Report>& reports) {
        for (const Report& r : reports) {
            if (r.id == 0) continue;
            ASSERT_FALSE(cancelled.count(r.id)) << "a report of cancelled request " << r.id;
            ASSERT_TRUE(open.count(r.id)) << "a report after the last of " << r.id;
            if (r.last) {
                open.erase(r.id);
                ended.insert(r.id);
            }
        }
    };
    for (int step = 0; step < 10000; step++) {
        const std::string& moves = positions[random() % 5];
        RequestId id = 0;
        const unsigned kind = random() % 8;
        switch (kind) {
        case 0: id = analyst::submit(Request::enginemove(searchof(moves, random() % 2 ? 0.0 : foreverseconds))); break;
        case 1: id = analyst::submit(Request::proof(moves, searchof(moves), 1)); break;
        case 2: id = analyst::submit(Request::columnvalues(proved[random() % 3], 1)); break;
        case 3: id = analyst::submit(Request::positionvalues({proved[random() % 3], deep}, 1)); break;
        case 4:
        case 5:
            if (!open.empty()) {
                auto it = open.begin();
                std::advance(it, random() % open.size());
                analyst::cancel(*it);
                cancelled.insert(*it);
                open.erase(it);
            }
            break;
        case 6:
            for (RequestId o : open) analyst::hurry(o);
            break;
        case 7: take(analyst::collect()); break;
        }
        if (id) {
            open.insert(id);
            what[id] = std::to_string(step) + " kind " + std::to_string(kind) + ":" + moves;
        }
        if (HasFatalFailure()) return;
        // A search that nothing stops waits for a cancel or a hurry: with too many open requests,
        // the oldest is cancelled or hurried and waited for, so that the run stays short.
        while (open.size() > 3) {
            const RequestId oldest = *open.begin();
            if (random() % 2) {
                analyst::cancel(oldest);
                cancelled.insert(oldest);
                open.erase(oldest);
                continue;
            }
            for (RequestId o : open) analyst::hurry(o);  // searches go first, any of them
            std::vector<Report> reports;
            awaitlast(oldest, reports);
            take(reports);
            if (HasFailure()) return;
        }
    }
    for (RequestId o : open) analyst::hurry(o);
    take(drain());
    for (RequestId o : open) ADD_FAILURE() << "never ended: " << o << " " << what[o];
    EXPECT_FALSE(threadrunning());
    EXPECT_GT(ended.size(), 1000u);
}

// Random commands of the window meeting its searches and its move values: Play, Hint, New Game,
// Back, Forward, a click, values on and off, and the queue run now and then. The turn comes back
// to the person and the values on the board are those of the board shown.
TEST_F(Service, RandomCommandsOfTheWindow) {
    std::mt19937 random(31);
    // A game that Back and Forward walk through, deep enough that every position is proved fast.
    const std::string game = "52753311433677442422121";
    std::string text;
    for (char ch : game) text += std::to_string(ch - '1') + " ";
    writefile("game.c4", text);
    // Loaded, and replayed to its 16th move.
    auto load = [] {
        scripted::answerdialog("game.c4");
        oncommand(cmdload);
        for (int i = 0; i < 16; i++) oncommand(cmdforward);
    };
    scripted::setclientsize(60, 62);  // small cells: the board is drawn quickly
    // The values are read from the board's texts; no pixel is looked at, and setting them is most
    // of the time of a run under ThreadSanitizer.
    scripted::pixels = false;
    load();
    timelimit = 0;
    for (int step = 0; step < 10000; step++) {
        switch (random() % 9) {
        case 0: oncommand(cmdplay); break;
        case 1: oncommand(cmdhint); break;
        case 2:
            oncommand(cmdnewgame);
            load();
            break;
        case 3:
            if (movecount > 16) oncommand(cmdtakeback);
            break;
        case 4: oncommand(cmdforward); break;
        case 5: {
            const Rect cell = cellrect(static_cast<int>(random() % 7), 0);
            onleftbutton((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            break;
        }
        case 6: oncommand(cmdmovevalues); break;
        case 7:
        case 8: scripted::pump(); break;
        }
        if (!scripted::boxes().empty()) {  // a game ended: start again from the loaded game
            scripted::clearlogs();
            scripted::pump();
            load();
        }
    }
    if (!movevalues) oncommand(cmdmovevalues);
    if (movecount < 16) load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto settled = [] { return currentturn() == Turn::person && !analyst::searching() && provenvalues(); };
    while (!settled() && std::chrono::steady_clock::now() < end) scripted::waitpump(1);
    ASSERT_TRUE(settled());
    std::string moves;
    ASSERT_TRUE(boardmoves(moves));
    const analyst::Scores expected = solved(moves);
    for (int c = 0; c < boardcolumns; c++) EXPECT_EQ(movevalue(c), expected[c]) << moves << " column " << c;
}
