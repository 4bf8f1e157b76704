// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers from text as fscanf's "%i" does, for the saved games and the settings file.
#pragma once

#include <cstddef>
#include <string>

// True for the characters that fscanf skips as white space.
bool isspacechar(char ch);

// Reads one integer from text at pos as fscanf's "%i" does: white space, sign, 0x hex,
// leading-0 octal, decimal; a value beyond long long comes back clamped. Advances pos past what
// it read and returns false when no number starts there. digits receives what was read (cut at
// 24 characters, for messages).
bool scaninteger(const std::string& text, std::size_t& pos, long long& value, std::string* digits = nullptr);
