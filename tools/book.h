// SPDX-License-Identifier: GPL-3.0-or-later
// dropstone-analyse's opening books: where the book is found, making one (whole or in shards),
// and joining the shards.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The file name of the book, in the data folder or beside the program.
inline constexpr const char* bookfilename = "dropstone.book";

// The book to use when none is named: beside the program, then in the installed data folder.
// Empty when there is none.
std::string defaultbookpath();

struct MakeBook {
    int plies = 0;
    std::string output;
    int shard = 0;   // 0-based
    int shards = 1;
    int threads = 1;
    std::size_t tablebytes = 0;  // 0: the solver's default
    std::string deeper;          // a book of more discs to stop the searches at ("": none)
};

// --make-book: proves every position of the depth (of the shard) and writes the book or the part.
// What is proved goes into output + ".journal" as it comes, so that the same command resumes an
// interrupted run; the journal is removed once the file is written. Returns the exit status.
int makebook(const MakeBook& job);

// --merge-book: checks that the parts are the shards of one book, every position once, and
// writes the book. Returns the exit status.
int mergebook(const std::vector<std::string>& parts, const std::string& output);
