// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book's loader, of books and of parts: a file is either refused with a reason,
// leaving the book empty, or it is exactly what Book::write makes of the entries it holds. A load
// never allocates more than the file holds, whatever its header says: the fuzzer runs this target
// with an allocation limit far below what a header's count could ask for.
//
// The first byte of an input is its mode: bit 0 set, the header's checksum is put right before
// the load, so that the fuzzer reaches the checks behind it. The rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "solver/book.h"

namespace {

using dropstone::solver::Book;

void check(bool ok) {
    if (!ok) std::abort();
}

std::uint64_t fnv1a(const unsigned char* data, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The file of the input, kept in memory; its name under /proc.
struct MemoryFile {
    int fd = memfd_create("book", 0);
    std::string name = "/proc/self/fd/" + std::to_string(fd);
};

// A folder for what Book::write writes: in memory where there is /dev/shm. Kept to the end of the
// program, when it is removed.
const std::string& scratchfolder() {
    static const std::string* const folder = [] {
        struct stat st;
        auto* made = new std::string(stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm/bookfuzz.XXXXXX"
                                                                                       : "/tmp/bookfuzz.XXXXXX");
        check(mkdtemp(made->data()) != nullptr);
        std::atexit([] {
            std::remove((*folder + "/again.book").c_str());
            rmdir(folder->c_str());
        });
        return made;
    }();
    return *folder;
}

std::string readall(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    check(f != nullptr);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) && file.size() >= 48) {
        auto* bytes = reinterpret_cast<unsigned char*>(file.data());
        const std::uint64_t sum = fnv1a(bytes + 40, file.size() - 40, fnv1a(bytes, 32));
        for (int i = 0; i < 8; ++i) bytes[32 + i] = static_cast<unsigned char>(sum >> (8 * i));
    }
    static const MemoryFile memory;
    check(memory.fd >= 0);
    check(ftruncate(memory.fd, 0) == 0);
    check(pwrite(memory.fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()));

    bool accepted[2];
    for (const bool part : {false, true}) {
        Book book;
        const std::string why = book.load(memory.name, part);
        accepted[part] = why.empty();
        if (!why.empty()) {
            // Refused: the book is as it was.
            check(book.empty() && book.plies() == -1 && book.size() == 0);
            continue;
        }
        check(part || book.shards() == 1);
        for (const Book::Entry& e : book.entries()) check(e.key < (std::uint64_t{1} << 49) && e.move >= 0 && e.move < 7);
        // Accepted: the file is the one that its entries make.
        const std::string again = scratchfolder() + "/again.book";
        check(Book::write(again, book.plies(), book.entries(), book.shard(), book.shards()).empty());
        check(readall(again) == file);
    }
    // A book is a part too.
    check(!accepted[false] || accepted[true]);
    return 0;
}
