// SPDX-License-Identifier: GPL-3.0-or-later
#include "book.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dropstone::solver {

namespace {

constexpr char bookmagic[8] = {'D', 'S', 'T', 'N', 'B', 'O', 'O', 'K'};
constexpr char partmagic[8] = {'D', 'S', 'T', 'N', 'P', 'A', 'R', 'T'};
constexpr std::size_t headerbytes = 48;
// Beyond this many position numbers (a bit each), a book keeps its entries by key whatever their
// count: 14 discs have 92 million, 32 discs 4.5 million million.
constexpr std::uint64_t maxnumbers = std::uint64_t{1} << 32;

constexpr std::uint64_t fnvbasis = 14695981039346656037ull;

// FNV-1a of the bytes, going on from h (the hash of the bytes before them).
std::uint64_t fnv1a(const unsigned char* data, std::size_t n, std::uint64_t h = fnvbasis) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Lowest byte first whatever the machine's own byte order: 0x0102 in 4 bytes becomes 02 01 00 00.
// get reverses it.
void put(unsigned char* out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t get(const unsigned char* in, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return v;
}

// A key's bits: seven columns of seven.
constexpr int keybits = columns * columnbits;

// The disc count a key stands for: in each column, the marker bit above the discs.
int keydiscs(Bitboard key) {
    int discs = 0;
    for (int c = 0; c < columns; ++c) {
        const Bitboard column = (key >> (columnbits * c)) & ((Bitboard{1} << columnbits) - 1);
        // Even an empty column has its marker, so zero means a malformed key. The -1 matches no
        // disc count in load, which refuses the entry.
        if (column == 0) return -1;
        // A column of binary 101 has width 3, so it holds 2 discs; an empty one is binary 1 and
        // adds 0.
        discs += std::bit_width(column) - 1;
    }
    return discs;
}

// For the numbering of the positions (book.h): ways[c][s], the heights of columns c to 6 that hold
// s discs in all, and the binomial coefficients.
struct Tables {
    std::uint64_t ways[columns + 1][cells + 1]{};
    std::uint64_t binomial[cells + 1][cells + 1]{};
};
constexpr Tables tables = [] {
    Tables t;
    t.ways[columns][0] = 1;
    for (int c = columns - 1; c >= 0; --c)
        for (int s = 0; s <= cells; ++s)
            for (int v = 0; v <= rows && v <= s; ++v) t.ways[c][s] += t.ways[c + 1][s - v];
    for (int n = 0; n <= cells; ++n) {
        t.binomial[n][0] = 1;
        for (int k = 1; k <= n; ++k) t.binomial[n][k] = t.binomial[n - 1][k - 1] + (k < n ? t.binomial[n - 1][k] : 0);
    }
    return t;
}();

// The numbers there are for positions of d discs.
std::uint64_t numbercount(int d) { return tables.ways[0][d] * tables.binomial[d][d / 2]; }

// The number of the position with key, which must have d discs; none when the key does not
// give the mover floor(d / 2) of them.
std::optional<std::uint64_t> numberof(Bitboard key, int d) {
    std::uint64_t heights = 0, pattern = 0;
    int left = d, disc = 0, mine = 0;
    for (int c = 0; c < columns; ++c) {
        const Bitboard column = (key >> (columnbits * c)) & ((Bitboard{1} << columnbits) - 1);
        const int h = std::bit_width(column) - 1;
        assert(h >= 0 && h <= left);
        for (int v = 0; v < h; ++v) heights += tables.ways[c + 1][left - v];
        left -= h;
        for (int r = 0; r < h; ++r, ++disc)
            if ((column >> r) & 1) pattern += tables.binomial[disc][++mine];
    }
    assert(left == 0);
    if (mine != d / 2) return std::nullopt;
    return heights * tables.binomial[d][d / 2] + pattern;
}

// The key of number n (below numbercount(d)) of d discs.
Bitboard keyof(std::uint64_t n, int d) {
    std::uint64_t heights = n / tables.binomial[d][d / 2];
    std::uint64_t pattern = n % tables.binomial[d][d / 2];
    // Which of the d discs are the mover's, largest first.
    std::uint64_t mine = 0;
    for (int k = d / 2, disc = d - 1; k > 0; --k, --disc) {
        while (tables.binomial[disc][k] > pattern) --disc;
        pattern -= tables.binomial[disc][k];
        mine |= std::uint64_t{1} << disc;
    }
    Bitboard key = 0;
    for (int c = 0, left = d, disc = 0; c < columns; ++c) {
        int h = 0;
        while (heights >= tables.ways[c + 1][left - h]) heights -= tables.ways[c + 1][left - h++];
        const Bitboard column = (Bitboard{1} << h) | ((mine >> disc) & ((Bitboard{1} << h) - 1));
        key |= column << (columnbits * c);
        left -= h;
        disc += h;
    }
    return key;
}

// The i-th of the codes, each of width bytes (1 or 2), little-endian.
int codeat(const std::vector<unsigned char>& codes, std::uint64_t width, std::size_t i) {
    return width == 1 ? codes[i] : codes[2 * i] | codes[2 * i + 1] << 8;
}

// The 64-bit words of the bits of the positions of d discs, one for each number.
std::uint64_t bitwords(int d) { return numbercount(d) / 64 + (numbercount(d) % 64 != 0); }

// An entry's bytes when a book keeps its entries by key: a word as Book::pack makes it.
constexpr std::uint64_t keyedbytes = 8;

// How a book of d discs keeps its entries, given as the bytes of an entry: 1 or 2 by number (a bit
// for each position number, then a code for each bit set), keyedbytes by key; by number whenever
// that is the smaller file. widest is the largest code.
std::uint64_t layout(int d, std::uint64_t entries, int widest) {
    const std::uint64_t width = widest > 255 ? 2 : 1;
    if (numbercount(d) > maxnumbers) return keyedbytes;
    return 8 * bitwords(d) + width * entries < keyedbytes * entries ? width : keyedbytes;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// The folder of a file's path, and its name in it.
std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A write killed between mkstemp and the rename leaves its NAME.XXXXXX behind: those of ours
// that are a minute old are removed (a younger one may be another run's, still writing).
void removestaletemporaries(const std::string& path) {
    const auto [folder, name] = split(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = time(nullptr);
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry.size() != name.size() + 7 || entry.compare(0, name.size() + 1, name + ".") != 0) continue;
        if (!std::all_of(entry.end() - 6, entry.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < now - 60) unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// Reads up to n bytes; got says how many (fewer at the end of the file). False on an error.
bool readall(int fd, unsigned char* out, std::size_t n, std::size_t& got) {
    got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

// The score takes the low 6 bits, offset by 32 to stay non-negative, the move the next 3, the key
// the rest. Move 3 with score -5 gives 3 * 64 + 27 = 219 below the key. Scores must lie in -32 to
// 31 and the key must fit in 55 bits.
std::uint64_t Book::pack(const Entry& e) {
    return e.key << 9 | static_cast<std::uint64_t>(e.move) << 6 | static_cast<std::uint64_t>(e.score + 32);
}

Book::Entry Book::unpack(std::uint64_t w) {
    return {w >> 9, static_cast<int>(w & 63) - 32, static_cast<int>((w >> 6) & 7)};
}

std::string Book::load(const std::string& path, bool part) {
    // Not blocking in open: a FIFO is refused below, before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    const Descriptor closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    const std::uint64_t filebytes = static_cast<std::uint64_t>(st.st_size);
    unsigned char header[headerbytes];
    std::size_t got = 0;
    if (!readall(fd, header, headerbytes, got)) return std::strerror(errno);
    const bool isbook = got >= 8 && std::memcmp(header, bookmagic, 8) == 0;
    const bool ispart = got >= 8 && std::memcmp(header, partmagic, 8) == 0;
    if (!isbook && !(part && ispart)) return ispart ? "a part of a book, not a whole book" : "not an opening book";
    if (got < headerbytes || filebytes < headerbytes) return "truncated";
    const auto fileversion = static_cast<std::uint32_t>(get(header + 8, 4));
    if (fileversion != version)
        return "format version " + std::to_string(fileversion) + ", not " + std::to_string(version);
    const auto plies = static_cast<std::uint32_t>(get(header + 12, 4));
    const auto shard = static_cast<std::uint32_t>(get(header + 16, 4));
    const auto shards = static_cast<std::uint32_t>(get(header + 20, 4));
    const std::uint64_t entries = get(header + 24, 8);
    const std::uint64_t checksum = get(header + 32, 8);
    const auto low = static_cast<std::int32_t>(get(header + 40, 4));
    const std::uint64_t width = get(header + 44, 4);
    if (plies >= static_cast<std::uint32_t>(cells)) return "a disc count of " + std::to_string(plies);
    const int d = static_cast<int>(plies);
    if (shards == 0 || shards > static_cast<std::uint32_t>(maxshards) || shard >= shards || (isbook && shards != 1) ||
        (ispart && shards == 1))
        return "bad shard numbers";
    const bool bykey = width == keyedbytes;
    if (width != 1 && width != 2 && !bykey) return "entries of " + std::to_string(width) + " bytes";
    if (low < minscore || low > maxscore || (bykey && low != 0)) return "a lowest score of " + std::to_string(low);
    // The sizes are checked against the file's before anything is allocated for them.
    const std::uint64_t words = bykey ? 0 : bitwords(d);
    const std::uint64_t body = filebytes - headerbytes;
    if (words > body / 8 || entries > (body - 8 * words) / width) return "truncated";
    if (body > 8 * words + width * entries) return "longer than its entries";
    if (entries > UINT32_MAX) return "too many entries";
    // Read into the memory that keeps them; words are put into the host's order in place.
    std::vector<std::uint64_t> bits(words), keyed(bykey ? entries : 0);
    std::vector<unsigned char> loaded(bykey ? 0 : width * entries);
    auto* const bitbytes = reinterpret_cast<unsigned char*>(bits.data());
    auto* const entrybytes = bykey ? reinterpret_cast<unsigned char*>(keyed.data()) : loaded.data();
    if (!readall(fd, bitbytes, 8 * words, got)) return std::strerror(errno);
    if (got < 8 * words) return "truncated";  // cut while being read
    if (!readall(fd, entrybytes, width * entries, got)) return std::strerror(errno);
    if (got < width * entries) return "truncated";
    unsigned char more;
    if (!readall(fd, &more, 1, got)) return std::strerror(errno);
    if (got != 0) return "longer than its entries";
    const std::uint64_t sum = fnv1a(header + 40, headerbytes - 40, fnv1a(header, 32));
    if (fnv1a(entrybytes, width * entries, fnv1a(bitbytes, 8 * words, sum)) != checksum) return "checksum mismatch";

    // Each entry a score and a move; the layout the one that write would choose for them.
    int lowestseen = maxscore + 1, widest = 0;
    std::vector<std::uint32_t> ranks;
    if (bykey) {
        for (std::uint64_t i = 0; i < entries; ++i) {
            keyed[i] = get(entrybytes + 8 * i, 8);
            const Entry e = unpack(keyed[i]);
            if (i > 0 && keyed[i] >> 9 <= keyed[i - 1] >> 9) return "entries out of order";
            if (e.score < minscore || e.score > maxscore || e.move >= columns || (e.key >> keybits) != 0 ||
                keydiscs(e.key) != d || !numberof(e.key, d))
                return "a damaged entry";
            lowestseen = std::min(lowestseen, e.score);
            widest = std::max(widest, e.score * columns + e.move);
        }
        if (entries > 0) widest -= lowestseen * columns;
    } else {
        // The words into the host's order in place, then counted.
        ranks.resize(words);
        std::uint64_t set = 0;
        for (std::uint64_t w = 0; w < words; ++w) {
            bits[w] = get(bitbytes + 8 * w, 8);
            ranks[w] = static_cast<std::uint32_t>(set);
            set += static_cast<std::uint64_t>(std::popcount(bits[w]));
        }
        const std::uint64_t numbers = numbercount(d);
        if (numbers % 64 != 0 && (bits[words - 1] >> (numbers % 64)) != 0) return "a position past the last";
        if (set != entries) return "entries for " + std::to_string(set) + " positions, not " + std::to_string(entries);
        for (std::uint64_t i = 0; i < entries; ++i) {
            const int code = codeat(loaded, width, i);
            if (low + code / columns > maxscore) return "a damaged entry";
            lowestseen = std::min(lowestseen, low + code / columns);
            widest = std::max(widest, code);
        }
        if (entries > 0 ? lowestseen != low : low != 0) return "a lowest score of " + std::to_string(low);
    }
    if (layout(d, entries, widest) != width) return "entries of " + std::to_string(width) + " bytes";
    byword = std::move(keyed);
    present = std::move(bits);
    before = std::move(ranks);
    codes = std::move(loaded);
    lowest = low;
    codebytes = static_cast<int>(width);
    depth = d;
    shardnumber = static_cast<int>(shard);
    shardcount = static_cast<int>(shards);
    return "";
}

std::string Book::write(const std::string& path, int plies, std::vector<Entry> entries, int shard, int shards) {
    assert(0 <= plies && plies < cells && 0 <= shard && shard < shards);
    // The entries with their numbers, then in the file's order: by key, or by number.
    std::vector<std::pair<std::uint64_t, Entry>> ordered;
    ordered.reserve(entries.size());
    int low = entries.empty() ? 0 : maxscore;
    for (const Entry& e : entries) {
        const std::optional<std::uint64_t> n =
            (e.key >> keybits) == 0 && keydiscs(e.key) == plies ? numberof(e.key, plies) : std::nullopt;
        if (!n) return "an entry that is no position of " + std::to_string(plies) + " discs";
        if (e.score < minscore || e.score > maxscore || e.move < 0 || e.move >= columns) return "a damaged entry";
        ordered.emplace_back(*n, e);
        low = std::min(low, e.score);
    }
    int widest = 0;
    for (const Entry& e : entries) widest = std::max(widest, (e.score - low) * columns + e.move);
    const std::uint64_t width = layout(plies, entries.size(), widest);
    const bool bykey = width == keyedbytes;
    if (bykey)
        for (auto& [n, e] : ordered) n = e.key;
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < ordered.size(); ++i)
        if (ordered[i].first == ordered[i - 1].first) return "two entries of one position";
    const std::uint64_t words = bykey ? 0 : bitwords(plies);
    std::vector<unsigned char> bytes(headerbytes + 8 * words + width * ordered.size());
    std::memcpy(bytes.data(), shards > 1 ? partmagic : bookmagic, 8);
    put(bytes.data() + 8, version, 4);
    put(bytes.data() + 12, static_cast<std::uint64_t>(plies), 4);
    put(bytes.data() + 16, static_cast<std::uint64_t>(shard), 4);
    put(bytes.data() + 20, static_cast<std::uint64_t>(shards), 4);
    put(bytes.data() + 24, ordered.size(), 8);
    put(bytes.data() + 40, static_cast<std::uint32_t>(bykey ? 0 : low), 4);
    put(bytes.data() + 44, width, 4);
    unsigned char* const bits = bytes.data() + headerbytes;
    unsigned char* const out = bits + 8 * words;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const auto& [n, e] = ordered[i];
        if (bykey) {
            put(out + 8 * i, pack(e), 8);
        } else {
            bits[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
            put(out + width * i, static_cast<std::uint64_t>((e.score - low) * columns + e.move), static_cast<int>(width));
        }
    }
    put(bytes.data() + 32, fnv1a(bytes.data() + 40, bytes.size() - 40, fnv1a(bytes.data(), 32)), 8);

    removestaletemporaries(path);
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return std::strerror(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
            close(fd);
            unlink(temporary.c_str());
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    // Readable by all, like any data file.
    fchmod(fd, 0644);
    if (fsync(fd) != 0 || close(fd) != 0) {
        const std::string why = std::strerror(errno);
        unlink(temporary.c_str());
        return why;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        unlink(temporary.c_str());
        return why;
    }
    // The new name reaches the disk with the folder, before anything that relies on it (the
    // journal's removal) is done.
    const Descriptor folder{::open(split(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) fsync(folder.fd);
    return "";
}

std::optional<Book::Entry> Book::lookup(const Position& p) const {
    assert(p.plies() == depth);
    bool mirrored;
    const Bitboard key = p.canonicalkey(mirrored);
    Entry e;
    if (codebytes == keyedbytes) {
        const auto it = std::lower_bound(byword.begin(), byword.end(), key << 9);
        if (it == byword.end() || (*it >> 9) != key) return std::nullopt;
        e = unpack(*it);
    } else {
        const std::optional<std::uint64_t> n = numberof(key, depth);
        assert(n);
        const std::uint64_t word = present[*n / 64];
        const std::uint64_t bit = std::uint64_t{1} << (*n % 64);
        if (!(word & bit)) return std::nullopt;
        e = decode(before[*n / 64] + static_cast<std::size_t>(std::popcount(word & (bit - 1))));
        e.key = key;
    }
    if (mirrored) e.move = columns - 1 - e.move;
    return e;
}

std::size_t Book::size() const {
    return codebytes == keyedbytes ? byword.size() : codes.size() / static_cast<std::size_t>(codebytes);
}

Book::Entry Book::decode(std::size_t i) const {
    const int code = codeat(codes, static_cast<std::uint64_t>(codebytes), i);
    return {0, lowest + code / columns, code % columns};
}

std::vector<Book::Entry> Book::entries() const {
    std::vector<Entry> all;
    all.reserve(size());
    for (const std::uint64_t w : byword) all.push_back(unpack(w));
    for (std::size_t w = 0; w < present.size(); ++w)
        for (std::uint64_t bits = present[w]; bits; bits &= bits - 1) {
            Entry e = decode(all.size());
            e.key = keyof(64 * w + static_cast<std::uint64_t>(std::countr_zero(bits)), depth);
            all.push_back(e);
        }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return all;
}

std::vector<Position> Book::positionsat(int plies, const Position& from) {
    assert(from.plies() <= plies && plies < cells);
    // Level by level, each position once: a level's positions are all the children of the last.
    std::vector<std::pair<Bitboard, Position>> level{{from.key(), from}};
    for (int d = from.plies(); d < plies; ++d) {
        std::vector<std::pair<Bitboard, Position>> next;
        next.reserve(level.size() * 4);
        for (const auto& [key, p] : level)
            for (int c = 0; c < columns; ++c) {
                if (!p.canplay(c)) continue;
                Position child = p;
                child.playcolumn(c);
                // A won game has no further moves, so it is neither kept nor extended.
                if (child.lastmovewon()) continue;
                bool mirrored;
                const Bitboard k = child.canonicalkey(mirrored);
                // The position is stored in the orientation its key describes, so mirror images
                // become equal entries.
                next.emplace_back(k, mirrored ? child.mirrored() : child);
            }
        // Different move orders reach the same position; sorting puts equal keys side by side,
        // which unique needs. The result is therefore in ascending key order.
        std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        next.erase(std::unique(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   next.end());
        level = std::move(next);
    }
    std::vector<Position> positions;
    positions.reserve(level.size());
    for (const auto& entry : level) positions.push_back(entry.second);
    return positions;
}

}  // namespace dropstone::solver
