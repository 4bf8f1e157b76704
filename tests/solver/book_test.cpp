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

TEST(Book, DamagedFilesAreRefused) {
    const ScratchFolder scratch("dropstone-book");
    const std::string good = scratch.path() + "/good.book";
    const auto entries = provedentries();
    ASSERT_EQ(Book::write(good, bookplies, entries), "");
    const std::string bytes = slurp(good);
    std::string version = bytes, checksum = bytes, order = bytes, plies = bytes, tail = bytes + "x";
    std::string count = bytes, huge = bytes, empty = bytes, shards = bytes, shard = bytes;
    version[8] = 1;                   // a book of the first format
    count[24] += 1;                   // one entry more than the file holds
    huge[28] = 1;                     // 2^32 entries more
    empty[24] = empty[25] = 0;        // fewer entries than the file holds
    shards[20 + 3] = '\x80';          // a negative count of shards, read as a signed number
    shard[16] = 1;                    // the header's other fields are in the checksum too
    checksum[40 + 13] ^= 0x10;        // a score bit of the second entry
    plies[12] = 50;
    std::swap(order[40], order[48]);  // two entries swapped: also the checksum differs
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
        {"version", version, "format version 1, not 2"},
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
