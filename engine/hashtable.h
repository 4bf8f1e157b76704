// The transposition table: 2^22 + 4 two-word entries, probed in windows of 4 consecutive slots.
#pragma once

#include <cstdint>

// data word: bits 0-11 value (signed), 12-13 bound, 14-21 depth (signed), 22-25 best move index.
// Bits 26-31 carry the generation of the search that wrote the entry (see hashclear).
struct HashEntry {
    std::uint32_t check;  // high half of the key; 0 marks an empty slot
    std::uint32_t data;
};

inline constexpr int hashbits = 22;
inline constexpr std::uint32_t hashmask = (1u << hashbits) - 1;
inline constexpr int hashsize = (1 << hashbits) + 4;

enum : int { lower = 0, upper = 1, exact = 2 };

extern HashEntry hashtable[hashsize];
extern std::uint64_t hashkey;  // key of the position being searched
extern std::int64_t hashhits;
extern std::int64_t hashmisses;

// Empties every slot and zeroes the counters.
void hashclear();

// Returns 1 when the table decides the node (value set). May raise alpha or lower beta.
// index: best-move index of the last slot that matched, or -1.
int hashlookup(int depth, int& alpha, int& beta, int& value, int& index);

// alpha and beta as the node received them.
void hashstore(int depth, int alpha, int beta, int result, int index);

// The entry of a slot as a search would read it: a slot left by an earlier search reads as empty.
HashEntry hashread(int slot);
