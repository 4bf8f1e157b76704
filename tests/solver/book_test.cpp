// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book's file: written and read back, damaged files refused, positions and their
// mirror images found, and the solver answering from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "../scratchfolder.h"
#include "solver/book.h"
#include "platform.h"
#include "solver/solver.h"

namespace {

using namespace dropstone::solver;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A part of a book that proves quickly: the positions four discs after a middle game position
// (Test_L2_R1), proved; their canonical orientation, as a book holds them.
constexpr const char* root = "2737772244262123677516643354";
constexpr int rootplies = 28;
constexpr int bookplies = rootplies + 4;

std::vector<Book::Entry> provedentries() {
    Solver solver({std::size_t{16} << 20, 1});
    std::vector<Book::Entry> entries;
    for (const Position& p : Book::positionsat(bookplies, *Position::frommoves(root))) {
        const Result r = solver.solve(p);
        entries.push_back({p.key(), r.score, r.bestmove});
    }
    return entries;
}

// The book of those entries, written in folder and read back.
std::shared_ptr<Book> provedbook(const ScratchFolder& folder) {
    const std::string path = folder.path() + "/part.book";
    EXPECT_EQ(Book::write(path, bookplies, provedentries()), "");
    auto book = std::make_shared<Book>();
    EXPECT_EQ(book->load(path), "");
    return book;
}

TEST(Book, PositionsAtADepthAreEveryReachableOneOnceWithoutMirrors) {
    // 1, 4, 25 and 121 positions up to mirror images after 0 to 3 discs (counted by hand for
    // 0 to 2: 7 columns give 4 up to mirrors; 49 pairs give 25).
    EXPECT_EQ(Book::positionsat(0).size(), 1u);
    EXPECT_EQ(Book::positionsat(1).size(), 4u);
    EXPECT_EQ(Book::positionsat(2).size(), 25u);
    EXPECT_EQ(Book::positionsat(3).size(), 121u);
    // With 7 discs some games are over: those positions are not in a book.
    for (const Position& p : Book::positionsat(7)) {
        ASSERT_FALSE(p.lastmovewon());
        bool mirrored;
        ASSERT_EQ(p.canonicalkey(mirrored), p.key());
    }
}

TEST(Book, WrittenAndReadBackWithMirrorImagesFound) {
    const ScratchFolder scratch("dropstone-book");
    const std::string path = scratch.path() + "/part.book";
    const auto entries = provedentries();
    ASSERT_GT(entries.size(), 20u);
    ASSERT_EQ(Book::write(path, bookplies, entries), "");
    Book book;
    ASSERT_EQ(book.load(path), "");
    EXPECT_EQ(book.plies(), bookplies);
    EXPECT_EQ(book.size(), entries.size());
    auto reread = book.entries();
    auto sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    ASSERT_EQ(reread.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_TRUE(reread[i].key == sorted[i].key && reread[i].score == sorted[i].score && reread[i].move == sorted[i].move);
    // A position and its mirror image: one entry, the move mirrored; the move keeps the score.
    Solver solver({std::size_t{16} << 20, 1});
    for (std::size_t i = 0; i < entries.size(); i += 7) {
        const Position p = Book::positionsat(bookplies, *Position::frommoves(root))[i];
        const Position m = p.mirrored();
        const auto a = book.lookup(p), b = book.lookup(m);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->score, solver.solve(p).score);
        EXPECT_EQ(a->score, b->score);
        EXPECT_EQ(a->move, columns - 1 - b->move);
        Position after = p;
        after.playcolumn(a->move);
        if (!after.lastmovewon() && !after.full()) {
            EXPECT_EQ(-solver.solve(after).score, a->score);
        }
    }
    // Not in this part of a book: no entry.
    EXPECT_FALSE(book.lookup(Book::positionsat(bookplies, *Position::frommoves("2737772244262123677516643"))[0]));
}

// Entries of the positions with made-up scores from lowest to lowest + span and moves, each
// position's other than the last one's.
std::vector<Book::Entry> madeup(const std::vector<Position>& positions, int lowest, int span) {
    std::vector<Book::Entry> entries;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int n = static_cast<int>(i);
        entries.push_back({positions[i].key(), lowest + n % (span + 1), n / (span + 1) % columns});
    }
    return entries;
}

TEST(Book, KeptByNumberOrByKeyWhicheverIsSmaller) {
    const ScratchFolder scratch("dropstone-book");
    const std::string path = scratch.path() + "/made.book";
    struct Case {
        const char* name;
        int plies;
        std::vector<Position> positions;
        int lowest, span;
        std::size_t entrybytes;  // by number 1 or 2, by key 8
    };
    const Case cases[] = {
        // Every position of a depth: by number, in a byte or, with every score there is, two.
        {"narrow scores", 5, Book::positionsat(5), -10, 20, 1},
        {"all scores", 5, Book::positionsat(5), minscore, maxscore - minscore, 2},
        // The few positions after a middle game position, among the many of that depth: by key.
        {"few positions", bookplies, Book::positionsat(bookplies, *Position::frommoves(root)), -2, 4, 8},
    };
    for (const Case& c : cases) {
        const auto entries = madeup(c.positions, c.lowest, c.span);
        ASSERT_EQ(Book::write(path, c.plies, entries), "") << c.name;
        const std::size_t bytes = slurp(path).size();
        if (c.entrybytes == 8) {
            EXPECT_EQ(bytes, 48 + 8 * entries.size()) << c.name;
        } else {
            // The bits of the numbers take less than a byte for each entry.
            EXPECT_GT(bytes, 48 + c.entrybytes * entries.size()) << c.name;
            EXPECT_LT(bytes, 48 + (c.entrybytes + 1) * entries.size()) << c.name;
        }
        Book book;
        ASSERT_EQ(book.load(path), "") << c.name;
        auto sorted = entries;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        const auto reread = book.entries();
        ASSERT_EQ(reread.size(), sorted.size()) << c.name;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            ASSERT_TRUE(reread[i].key == sorted[i].key && reread[i].score == sorted[i].score &&
                        reread[i].move == sorted[i].move)
                << c.name << " " << i;
        }
        // Each position and its mirror image found, the move mirrored.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Position& p = c.positions[i];
            const auto a = book.lookup(p), b = book.lookup(p.mirrored());
            ASSERT_TRUE(a && b) << c.name << " " << i;
            EXPECT_TRUE(a->score == entries[i].score && a->move == entries[i].move) << c.name << " " << i;
            EXPECT_EQ(b->score, a->score) << c.name << " " << i;
            if (p.key() != p.mirrored().key()) {
                EXPECT_EQ(b->move, columns - 1 - a->move) << c.name << " " << i;
            }
        }
    }
    // A position of the depth that the book lacks.
    auto some = madeup(Book::positionsat(5), 0, 0);
    const Position missing = Book::positionsat(5).back();
    some.pop_back();
    ASSERT_EQ(Book::write(path, 5, some), "");
    Book book;
    ASSERT_EQ(book.load(path), "");
    EXPECT_FALSE(book.lookup(missing));
    EXPECT_FALSE(book.lookup(missing.mirrored()));
    // What is no entry of a book of its depth is refused.
    const Book::Entry wrongdepth = madeup(Book::positionsat(4), 0, 0)[0];
    const Book::Entry twice = some[0];
    // Column 0's bottom disc changes hands: the mover has a disc too many or too few.
    Book::Entry nomover = *std::find_if(some.begin(), some.end(), [](const Book::Entry& e) { return (e.key & 0x7F) > 1; });
    nomover.key ^= 1;
    for (const auto& [entry, reason] : {std::pair{wrongdepth, "an entry that is no position of 5 discs"},
                                        std::pair{nomover, "an entry that is no position of 5 discs"},
                                        std::pair{twice, "two entries of one position"}}) {
        auto more = some;
        more.push_back(entry);
        EXPECT_EQ(Book::write(path, 5, more), reason);
    }
}

TEST(Book, DamagedFilesAreRefused) {
    const ScratchFolder scratch("dropstone-book");
    const std::string good = scratch.path() + "/good.book";
    const auto entries = provedentries();
    ASSERT_EQ(Book::write(good, bookplies, entries), "");
    const std::string bytes = slurp(good);
    std::string version = bytes, checksum = bytes, order = bytes, plies = bytes, tail = bytes + "x";
    std::string count = bytes, huge = bytes, empty = bytes, shards = bytes, shard = bytes;
    version[8] = 2;                   // a book of the format before
    count[24] += 1;                   // one entry more than the file holds
    huge[28] = 1;                     // 2^32 entries more
    empty[24] = empty[25] = 0;        // fewer entries than the file holds
    shards[20 + 3] = '\x80';          // a negative count of shards, read as a signed number
    shard[16] = 1;                    // the header's other fields are in the checksum too
    checksum[48 + 8] ^= 0x10;         // a score bit of the second entry
    plies[12] = 50;
    std::swap(order[48], order[56]);  // two entries swapped: also the checksum differs
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not an opening book"},
        {"text", "position 4453\n", "not an opening book"},
        {"header", bytes.substr(0, 20), "truncated"},
        {"cut", bytes.substr(0, bytes.size() - 3), "truncated"},
        {"longer", tail, "longer than its entries"},
        {"version", version, "format version 2, not 3"},
        {"count", count, "truncated"},
        {"huge", huge, "truncated"},
        {"fewer", empty, "longer than its entries"},
        {"shards", shards, "bad shard numbers"},
        {"shard", shard, "bad shard numbers"},
        {"checksum", checksum, "checksum mismatch"},
        {"plies", plies, "a disc count of 50"},
        {"order", order, "checksum mismatch"},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.path() + "/" + c.name;
        spit(path, c.content);
        Book book;
        EXPECT_EQ(book.load(path), c.reason) << c.name;
        EXPECT_TRUE(book.empty()) << c.name;
    }
    // A part of one shard is a book under another name; an entry's key beyond the key's 49 bits,
    // under a checksum put right, is damage all the same.
    // Each under a checksum put right, so that nothing else refuses it; the long key is the last
    // entry's, so that the entries stay in order.
    const auto putright = [](std::string& book) {
        const auto fnv = [](const std::string& text, std::uint64_t h) {
            for (const char c : text) {
                h ^= static_cast<unsigned char>(c);
                h *= 1099511628211ull;
            }
            return h;
        };
        const std::uint64_t sum = fnv(book.substr(40), fnv(book.substr(0, 32), 14695981039346656037ull));
        for (int i = 0; i < 8; ++i) book[32 + static_cast<std::size_t>(i)] = static_cast<char>(sum >> (8 * i));
    };
    std::string onepart = bytes, longkey = bytes;
    onepart.replace(0, 8, "DSTNPART");
    putright(onepart);
    longkey[longkey.size() - 1] |= 0x04;  // bit 58 of the last entry: bit 49 of its key
    putright(longkey);
    spit(scratch.path() + "/onepart", onepart);
    spit(scratch.path() + "/longkey", longkey);
    Book book;
    EXPECT_EQ(book.load(scratch.path() + "/onepart", true), "bad shard numbers");
    EXPECT_EQ(book.load(scratch.path() + "/longkey"), "a damaged entry");
    EXPECT_EQ(book.load(scratch.path() + "/missing"), "No such file or directory");
    // A book kept by number (the 2144 positions of 5 discs), damaged under a checksum put right.
    const auto small = madeup(Book::positionsat(5), -10, 20);
    ASSERT_EQ(Book::write(good, 5, small), "");
    const std::string numbered = slurp(good);
    const std::size_t codes = numbered.size() - small.size();  // where the codes start
    std::string past = numbered, extra = numbered, wide = numbered, high = numbered, bykey = numbered.substr(0, 48);
    past[codes - 1] = '\x80';  // the last bit of the last word: past the last number (4620)
    ASSERT_EQ(numbered[48] & 1, 0);  // number 0: five discs in column 6, the mover's the lowest two
    extra[48] |= 1;
    wide[44] = 3;
    high[codes] = '\xff';  // a score of -10 + 255 / 7
    // Entries by key where by number is smaller.
    bykey[40] = bykey[41] = bykey[42] = bykey[43] = 0;
    bykey[44] = 8;
    auto words = small;
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    for (const Book::Entry& e : words)
        for (int i = 0; i < 8; ++i) bykey += static_cast<char>(Book::pack(e) >> (8 * i));
    for (const auto& [name, content, reason] :
         {std::tuple{"past", past, "a position past the last"},
          std::tuple{"extra", extra, "entries for 2145 positions, not 2144"},
          std::tuple{"wide", wide, "entries of 3 bytes"}, std::tuple{"high", high, "a damaged entry"},
          std::tuple{"bykey", bykey, "entries of 8 bytes"}}) {
        std::string damaged = content;
        putright(damaged);
        spit(scratch.path() + "/" + name, damaged);
        Book b;
        EXPECT_EQ(b.load(scratch.path() + "/" + name), reason) << name;
        EXPECT_TRUE(b.empty()) << name;
    }
    // A part is not a book, unless parts are asked for.
    const std::string part = scratch.path() + "/part";
    ASSERT_EQ(Book::write(part, bookplies, entries, 1, 3), "");
    EXPECT_EQ(book.load(part), "a part of a book, not a whole book");
    EXPECT_EQ(book.load(part, true), "");
    EXPECT_EQ(book.shard(), 1);
    EXPECT_EQ(book.shards(), 3);
    // A part's shard numbers are checked, and covered by the checksum.
    std::string parts = slurp(part);
    struct Field {
        int at;
        char value;
        const char* reason;
    };
    for (const Field& f : {Field{20, 2, "checksum mismatch"}, Field{20, 1, "bad shard numbers"},
                           Field{16, 2, "checksum mismatch"}, Field{23, '\x01', "bad shard numbers"}}) {
        std::string damaged = parts;
        damaged[static_cast<std::size_t>(f.at)] = f.value;
        spit(part, damaged);
        Book b;
        EXPECT_EQ(b.load(part, true), f.reason) << f.at << " " << int{f.value};
    }
    // At most the limit of shards, as --shard takes.
    ASSERT_EQ(Book::write(part, bookplies, entries, Book::maxshards - 1, Book::maxshards), "");
    EXPECT_EQ(book.load(part, true), "");
    EXPECT_EQ(book.shards(), Book::maxshards);
}

TEST(Book, OnlyARegularFileIsReadAndNothingBlocks) {
    const ScratchFolder scratch("dropstone-book");
    const std::string fifo = scratch.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // On a thread of its own: a read of the FIFO would wait for a writer forever.
    std::promise<std::string> reason;
    std::future<std::string> answered = reason.get_future();
    std::thread([&reason, fifo] {
        Book b;
        reason.set_value(b.load(fifo));
    }).detach();
    if (answered.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "loading a FIFO still blocks after 10 s\n");
        std::_Exit(1);
    }
    EXPECT_EQ(answered.get(), "not a regular file");
    Book b;
    EXPECT_EQ(b.load(scratch.path()), "not a regular file");
    EXPECT_EQ(b.load("/dev/null"), "not a regular file");
}

TEST(Book, AWriteRemovesTheTemporaryFileOfAKilledOneAndSyncs) {
    const ScratchFolder scratch("dropstone-book");
    const std::string path = scratch.path() + "/made.book";
    // Left by a killed run long ago, one just being written by another run, and others' files.
    const std::vector<std::string> names = {"made.book.Ab3dE9", "made.book.zzzzzz", "made.book.Ab3dE", "other.book.Ab3dE9",
                                            "made.book.Ab3d-9"};
    for (const std::string& n : names) spit(scratch.path() + "/" + n, "x");
    spit(scratch.path() + "/made.book.fresh1", "x");
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const std::string& n : names) ASSERT_EQ(utimensat(AT_FDCWD, (scratch.path() + "/" + n).c_str(), old, 0), 0);
    ASSERT_EQ(Book::write(path, bookplies, provedentries()), "");
    const auto exists = [&](const std::string& n) { return access((scratch.path() + "/" + n).c_str(), F_OK) == 0; };
    EXPECT_FALSE(exists("made.book.Ab3dE9"));
    EXPECT_FALSE(exists("made.book.zzzzzz"));
    EXPECT_TRUE(exists("made.book.Ab3dE") && exists("other.book.Ab3dE9") && exists("made.book.Ab3d-9"));
    EXPECT_TRUE(exists("made.book.fresh1"));
    Book b;
    EXPECT_EQ(b.load(path), "");
}

TEST(Book, TheSolverAnswersFromItAndStopsThere) {
    const ScratchFolder scratch("dropstone-book");
    const auto book = provedbook(scratch);
    ASSERT_FALSE(book->empty());
    Solver with({std::size_t{16} << 20, 1}), without({std::size_t{16} << 20, 1});
    with.usebook(book);
    // At the book's depth: no search at all, the book's move; before it: a search that ends there.
    for (const Position& p : Book::positionsat(bookplies, *Position::frommoves(root))) {
        const Result a = with.solve(p);
        EXPECT_EQ(a.nodes, 0u);
        EXPECT_EQ(a.bestmove, book->lookup(p)->move);
        EXPECT_EQ(a.score, without.solve(p).score);
    }
    without.clear();
    const Result a = with.solve(*Position::frommoves(root));
    const Result b = without.solve(*Position::frommoves(root));
    EXPECT_EQ(a.score, b.score);
    EXPECT_LT(a.nodes, b.nodes);
    // A book of other positions changes nothing.
    with.usebook(nullptr);
    with.clear();
    EXPECT_EQ(with.solve(*Position::frommoves(root)).nodes, b.nodes);
}

// At the book's depth the best move's value is the book's score, without a search; the other
// moves are searched. Mirror images included: the book's move must be mirrored back.
TEST(Book, MoveValuesAtItsDepthTakeTheBestMoveFromIt) {
    const ScratchFolder scratch("dropstone-book");
    const auto book = provedbook(scratch);
    ASSERT_FALSE(book->empty());
    Solver with({std::size_t{16} << 20, 1}), without({std::size_t{16} << 20, 1});
    with.usebook(book);
    for (const Position& canonical : Book::positionsat(bookplies, *Position::frommoves(root))) {
        for (const Position& p : {canonical, canonical.mirrored()}) {
            const auto e = book->lookup(p);
            ASSERT_TRUE(e);
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(with.bookvalue(p, c), c == e->move ? std::optional(e->score) : std::nullopt) << c;
            const Solver::MoveValues a = with.movevalues(p), b = without.movevalues(p);
            ASSERT_TRUE(a.complete && b.complete);
            EXPECT_EQ(a.score, b.score);
        }
    }
    // Before the book's depth and without a book: no value from it.
    EXPECT_EQ(with.bookvalue(*Position::frommoves(root), 3), std::nullopt);
    with.usebook(nullptr);
    const Position p = Book::positionsat(bookplies, *Position::frommoves(root)).front();
    EXPECT_EQ(with.bookvalue(p, book->lookup(p)->move), std::nullopt);
}

// The book that is installed: every entry of it that is also in the published sets has the
// published score, and positions drawn from it prove the same without it.
std::shared_ptr<Book> installedbook() {
    auto b = std::make_shared<Book>();
    const std::string why = b->load(BOOKFILE);
    EXPECT_EQ(why, "") << BOOKFILE;
    return b;
}

TEST(InstalledBook, HoldsEveryPositionOfItsDepthWithThePublishedScores) {
    const auto b = installedbook();
    ASSERT_EQ(b->size(), Book::positionsat(b->plies()).size());
    int checked = 0;
    for (const char* set : {"Test_L1_R1", "Test_L1_R2", "Test_L1_R3"}) {
        std::ifstream in(std::string(TESTDATA) + "/" + set);
        std::string moves;
        int score;
        while (in >> moves >> score) {
            if (static_cast<int>(moves.size()) != b->plies()) continue;
            const auto e = b->lookup(*Position::frommoves(moves));
            ASSERT_TRUE(e) << moves;
            EXPECT_EQ(e->score, score) << set << ": " << moves;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

// make check-solve: a hundred entries drawn at random, proved again without the book.
TEST(InstalledBookSlow, AHundredEntriesProvedAgainAgree) {
    const auto b = installedbook();
    const auto positions = Book::positionsat(b->plies());
    std::uint64_t state = 20261225;
    std::vector<Position> drawn;
    for (int i = 0; i < 100; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        drawn.push_back(positions[(state >> 33) % positions.size()]);
    }
    Solver solver({std::size_t{256} << 20, allcores(), allcores()});
    solver.solveeach(drawn, {}, [&](std::size_t i, const Result& r) {
        const auto e = b->lookup(drawn[i]);
        EXPECT_EQ(e->score, r.score) << i;
        Position after = drawn[i];
        after.playcolumn(e->move);
        EXPECT_TRUE(after.lastmovewon() || after.full() || -Solver({std::size_t{16} << 20, 1}).solve(after).score == r.score)
            << i;
    });
}

}  // namespace
