// SPDX-License-Identifier: GPL-3.0-or-later
// --match: the games of two players, in this process or spread over worker processes (the engine
// keeps its state in process-wide tables, so each worker is a process of its own). Every game has
// a random source of its own, made from the seed and its number, so a match with the same seed
// gives the same games whatever --jobs says, as long as no player is timed.
#include "match.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <stop_token>
#include <sys/wait.h>
#include <unistd.h>

#include "analyse.h"
#include "board.h"
#include "book.h"
#include "findmove.h"
#include "friendly.h"
#include "platform.h"
#include "solver/book.h"
#include "solver/solver.h"

namespace {

// The game's levels and their time a move, as its Levels menu sets them (frontend/commands.cpp).
struct EngineLevel {
    const char* name;
    double seconds;
};
constexpr EngineLevel enginelevels[] = {
    {"beginner", 0.0}, {"intermediate", 0.8}, {"expert", 3.0}, {"master", 30.0},
};

// The casual player's pull to the centre: the weight of each column in its random choice.
constexpr int centrepull[boardcolumns] = {1, 2, 3, 4, 3, 2, 1};

// Each worker's solver table: the positions of a game are small proofs.
constexpr std::size_t matchtablebytes = std::size_t{64} << 20;

enum class Kind { engine, friendly, casual, random };
struct Player {
    Kind kind = Kind::random;
    double seconds = 0.0;  // engine
    int strength = 0;      // friendly, 0 the weakest
};

bool parseplayer(const std::string& name, Player& p) {
    for (const EngineLevel& l : enginelevels)
        if (name == l.name) {
            p = {Kind::engine, l.seconds, 0};
            return true;
        }
    for (int s = 0; s < friendlystrengths; ++s)
        if (name == "friendly" + std::to_string(s + 1)) {
            p = {Kind::friendly, 0.0, s};
            return true;
        }
    if (name == "casual") p = {Kind::casual, 0.0, 0};
    else if (name == "random") p = {Kind::random, 0.0, 0};
    else return false;
    return true;
}

int heightof(const int cells[boardcells], int column) {
    int h = 0;
    while (h < boardrows && cells[cellat(column, h)] != 0) ++h;
    return h;
}

// A column where colour's disc would complete a four, or -1.
int winningcolumn(int cells[boardcells], int colour) {
    int four[4];
    for (int c = 0; c < boardcolumns; ++c) {
        const int h = heightof(cells, c);
        if (h == boardrows) continue;
        cells[cellat(c, h)] = colour;
        const bool wins = findfour(cells, four, colour);
        cells[cellat(c, h)] = 0;
        if (wins) return c;
    }
    return -1;
}

int casualmove(int cells[boardcells], int colour, ChoiceRandom& random, bool pull) {
    if (const int c = winningcolumn(cells, colour); c >= 0) return c;
    if (pull)
        if (const int c = winningcolumn(cells, -colour); c >= 0) return c;
    int total = 0;
    for (int c = 0; c < boardcolumns; ++c)
        if (heightof(cells, c) < boardrows) total += pull ? centrepull[c] : 1;
    int x = static_cast<int>(random.next() % static_cast<std::uint64_t>(total));
    for (int c = 0; c < boardcolumns; ++c) {
        if (heightof(cells, c) == boardrows) continue;
        x -= pull ? centrepull[c] : 1;
        if (x < 0) return c;
    }
    return -1;
}

// The players of one process, with the solver the friendly strengths ask.
class Table {
public:
    Table(const MatchOptions& o, std::shared_ptr<const dropstone::solver::Book> book) : options(o), book(std::move(book)) {
        parseplayer(o.a, a);
        parseplayer(o.b, b);
    }

    // The column of player p for colour on cells (the game so far: moves); -1 when a signal stopped it.
    int move(const Player& p, int cells[boardcells], int colour, const std::string& moves, ChoiceRandom& random) {
        switch (p.kind) {
            case Kind::engine: {
                char status[statustextsize] = "";
                SearchResult found;
                const int c = findmove(cells, colour, p.seconds, status, 0, found);
                return found.stopped ? -1 : c;
            }
            case Kind::friendly: {
                if (!solver) {
                    solver = std::make_unique<dropstone::solver::Solver>(
                        dropstone::solver::Solver::Options{matchtablebytes, 1, allcores()});
                    solver->usebook(book);
                }
                std::stop_source stop;
                const auto poll = [&](const dropstone::solver::Progress&) {
                    if (interrupted.load(std::memory_order_relaxed)) stop.request_stop();
                };
                const auto position = dropstone::solver::Position::frommoves(moves);
                const auto values = solver->movevalues(*position, stop.get_token(), poll);
                if (!values.complete) return -1;
                ColumnScores scores;
                for (int c = 0; c < boardcolumns; ++c) scores[c] = values.score[c];
                return choosecolumn(scores, static_cast<int>(moves.size()), p.strength, random);
            }
            case Kind::casual: return casualmove(cells, colour, random, true);
            case Kind::random: return casualmove(cells, colour, random, false);
        }
        return -1;
    }

    // Game g (from 1); false when a signal stopped it. result: +1 yellow won, -1 red, 0 a draw.
    bool play(long g, const std::vector<std::string>& openings, int& result, std::string& moves, std::string& opening) {
        opening = openings[static_cast<std::size_t>((g - 1) / 2) % openings.size()];
        const bool ayellow = g % 2 == 1;
        ChoiceRandom random{options.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(g)};
        random.next();
        int cells[boardcells] = {};
        int colour = 1;
        playmoves(opening, cells, colour);
        moves = opening;
        int four[4];
        for (;;) {
            if (moves.size() == boardcells) {
                result = 0;
                return true;
            }
            const Player& p = (colour == 1) == ayellow ? a : b;
            const int c = move(p, cells, colour, moves, random);
            if (c < 0 || interrupted) return false;
            cells[cellat(c, heightof(cells, c))] = colour;
            moves += static_cast<char>('1' + c);
            if (findfour(cells, four, colour)) {
                result = colour;
                return true;
            }
            colour = -colour;
        }
    }

private:
    const MatchOptions& options;
    std::shared_ptr<const dropstone::solver::Book> book;
    Player a, b;
    std::unique_ptr<dropstone::solver::Solver> solver;
};

struct Finished {
    int result = 0;  // for yellow
    std::string moves, opening;
};

// The tally from A's view, and the game lines printed in order.
struct Tally {
    const MatchOptions& options;
    std::map<long, Finished> waiting;
    long printed = 0;
    long wins = 0, draws = 0, losses = 0;

    void add(long g, Finished f) {
        waiting[g] = std::move(f);
        for (auto it = waiting.find(printed + 1); it != waiting.end(); it = waiting.find(printed + 1)) {
            print(it->first, it->second);
            waiting.erase(it);
            ++printed;
        }
    }
    // The games finished after one that a signal cut short.
    void flush() {
        for (const auto& [g, f] : waiting) print(g, f);
        waiting.clear();
    }
    void print(long g, const Finished& f) {
        const bool ayellow = g % 2 == 1;
        const int fora = ayellow ? f.result : -f.result;
        (fora > 0 ? wins : fora < 0 ? losses : draws) += 1;
        const std::string& yellow = ayellow ? options.a : options.b;
        const std::string& red = ayellow ? options.b : options.a;
        std::printf("game %ld yellow %s red %s opening %s result %s moves %s\n", g, yellow.c_str(), red.c_str(),
                    f.opening.empty() ? "-" : f.opening.c_str(),
                    f.result > 0 ? "1-0" : f.result < 0 ? "0-1" : "1/2-1/2", f.moves.c_str());
        std::fflush(stdout);
    }
};

std::string formatelo(double elo) {
    if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f", elo);
    return text;
}

void summary(const MatchOptions& options, const Tally& t) {
    const Rating r = rating(t.wins, t.draws, t.losses);
    char margin[32];
    if (std::isinf(r.margin)) std::snprintf(margin, sizeof margin, "inf");
    else std::snprintf(margin, sizeof margin, "%.0f", r.margin);
    std::printf("%s vs %s: %ld wins, %ld draws, %ld losses; score %.1f%%, Elo %s +/- %s\n", options.a.c_str(),
                options.b.c_str(), t.wins, t.draws, t.losses, 100.0 * r.score, formatelo(r.elo).c_str(), margin);
}

bool writeall(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t k = write(fd, text.data() + done, text.size() - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

// A worker: games w + 1, w + 1 + jobs, ... each sent as "G RESULT OPENING MOVES" on fd.
[[noreturn]] void workermain(int w, const MatchOptions& options, const std::vector<std::string>& openings,
                             std::shared_ptr<const dropstone::solver::Book> book, int fd) {
    Table table(options, std::move(book));
    for (long g = w + 1; g <= options.games; g += options.jobs) {
        int result = 0;
        std::string moves, opening;
        if (!table.play(g, openings, result, moves, opening)) _exit(interruptedstatus);
        const std::string line = std::to_string(g) + " " + std::to_string(result) + " " +
                                 (opening.empty() ? "-" : opening) + " " + moves + "\n";
        if (!writeall(fd, line)) _exit(1);
    }
    _exit(0);
}

bool parsefinished(const std::string& line, long& g, Finished& f) {
    char opening[64], moves[64];
    int result = 0;
    if (std::sscanf(line.c_str(), "%ld %d %63s %63s", &g, &result, opening, moves) != 4) return false;
    f = {result, moves, std::string(opening) == "-" ? "" : opening};
    return true;
}

int matchinworkers(const MatchOptions& options, const std::vector<std::string>& openings,
                   const std::shared_ptr<const dropstone::solver::Book>& book, Tally& tally) {
    struct Worker {
        pid_t pid;
        int fd;
        std::string partial;
    };
    std::vector<Worker> workers;
    const int jobs = static_cast<int>(std::min<long>(options.jobs, options.games));
    for (int w = 0; w < jobs; ++w) {
        int p[2];
        if (pipe(p) != 0) break;
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            for (const Worker& other : workers) close(other.fd);
            workermain(w, options, openings, book, p[1]);
        }
        close(p[1]);
        if (pid < 0) {
            close(p[0]);
            break;
        }
        workers.push_back({pid, p[0], ""});
    }
    if (static_cast<int>(workers.size()) < jobs) std::fprintf(stderr, "dropstone-analyse: cannot start the workers: %s\n", std::strerror(errno));
    bool failed = static_cast<int>(workers.size()) < jobs, told = false;
    for (;;) {
        if (interrupted && !told) {
            for (const Worker& w : workers) kill(w.pid, SIGTERM);
            told = true;
        }
        std::vector<pollfd> fds;
        for (const Worker& w : workers)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: told above
        for (Worker& w : workers) {
            if (w.fd < 0) continue;
            bool ready = false;
            for (const pollfd& f : fds)
                if (f.fd == w.fd && f.revents) ready = true;
            if (!ready) continue;
            char buffer[4096];
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            w.partial.append(buffer, static_cast<std::size_t>(n));
            for (auto end = w.partial.find('\n'); end != std::string::npos; end = w.partial.find('\n')) {
                long g = 0;
                Finished f;
                if (parsefinished(w.partial.substr(0, end), g, f)) tally.add(g, std::move(f));
                w.partial.erase(0, end + 1);
            }
        }
    }
    for (const Worker& w : workers) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {}
        const bool ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (interrupted && WEXITSTATUS(status) == interruptedstatus));
        if (!ok && !interrupted) {
            std::fprintf(stderr, "dropstone-analyse: a worker of the match ended early; its games are missing\n");
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

bool knownplayer(const std::string& name) {
    Player p;
    return parseplayer(name, p);
}

const std::vector<std::string>& builtinopenings() {
    static const std::vector<std::string> openings = {
        "1122", "1123", "1124", "1132", "1133", "1134", "1173", "1174", "1176", "1213", "1216", "1217", "1237",
        "1252", "1254", "1255", "1257", "1262", "1263", "1266", "1267", "1273", "1311", "1316", "1325", "1334",
        "1346", "1354", "1427", "1435", "1436", "1445", "1457", "1465", "1516", "1533", "1535", "1664", "1733",
        "1766", "1771", "1773", "2111", "2112", "2113", "2115", "2131", "2132", "2133", "2135", "2162", "2166",
        "2167", "2221", "2224", "2253", "2254", "2255", "2257", "2262", "2264", "2343", "2422", "2433", "2435",
        "2436", "2437", "2444", "2455", "2533", "2535", "2664", "2755", "2773", "3113", "3114", "3115", "3116",
        "3133", "3154", "3222", "3243", "3246", "3252", "3254", "3255", "3256", "3333", "3345", "3433", "3444",
        "3533", "3545", "3555", "3633", "3663", "3775", "4115", "4244", "4333", "4344",
    };
    return openings;
}

std::string readopenings(const std::string& file, std::vector<std::string>& openings) {
    std::FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return file + ": " + std::strerror(errno);
    std::string word;
    long line = 0;
    std::string fault;
    for (;;) {
        const InputLine kind = readpositionline(in, word);
        ++line;
        if (kind == InputLine::end || kind == InputLine::stopped) break;
        if (kind == InputLine::error) {
            fault = file + ": " + std::strerror(errno);
            break;
        }
        if (kind == InputLine::blank) continue;
        int cells[boardcells], colour = 0;
        const std::string why = checkposition(word, kind, cells, colour);
        if (!why.empty()) {
            fault = file + ":" + std::to_string(line) + ": " + shownposition(word) + ": " + why;
            break;
        }
        openings.push_back(word == "-" ? "" : word);
    }
    std::fclose(in);
    if (fault.empty() && openings.empty()) fault = file + ": no openings";
    return fault;
}

Rating rating(long wins, long draws, long losses) {
    Rating r;
    const double n = static_cast<double>(wins + draws + losses);
    if (n == 0) return r;
    r.score = (wins + 0.5 * draws) / n;
    const auto elo = [](double s) -> double {
        if (s <= 0) return -HUGE_VAL;
        if (s >= 1) return HUGE_VAL;
        return -400.0 * std::log10(1.0 / s - 1.0);
    };
    r.elo = elo(r.score);
    const double s = r.score;
    const double variance = (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;
    const double spread = 1.96 * std::sqrt(variance / n);
    r.margin = (elo(s + spread) - elo(s - spread)) / 2;
    if (spread == 0) r.margin = std::isinf(r.elo) ? HUGE_VAL : 0.0;
    return r;
}

int playmatch(const MatchOptions& options) {
    const std::vector<std::string>& openings = options.openings.empty() ? builtinopenings() : options.openings;
    std::shared_ptr<const dropstone::solver::Book> book;
    if (const std::string path = defaultbookpath(); !path.empty()) {
        auto b = std::make_shared<dropstone::solver::Book>();
        if (const std::string why = b->load(path); why.empty()) book = std::move(b);
        else std::fprintf(stderr, "dropstone-analyse: the opening book %s: %s; proving without it\n", path.c_str(), why.c_str());
    }
    Tally tally{options, {}, 0, 0, 0, 0};
    int status = 0;
    if (options.jobs > 1 && options.games > 1) {
        status = matchinworkers(options, openings, book, tally);
    } else {
        Table table(options, book);
        for (long g = 1; g <= options.games && !interrupted; ++g) {
            Finished f;
            if (!table.play(g, openings, f.result, f.moves, f.opening)) break;
            tally.add(g, std::move(f));
        }
    }
    tally.flush();
    summary(options, tally);
    if (outputfailed()) return 1;
    if (interrupted) return interruptedstatus;
    return status;
}
