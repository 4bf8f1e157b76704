// SPDX-License-Identifier: GPL-3.0-or-later
// The "c4.ini" reader reads what sscanf's "%i %i" reads, wherever the numbers fit an int (beyond,
// fscanf's result is undefined and the reader leaves the variable alone), and what the game
// writes reads back.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// True when every number in text, as strtoll reads it, fits an int.
bool numbersfit(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); i++) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) continue;
        std::size_t j = i;
        while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j]))) j++;
        if (j - i > 7) return false;  // 8 hex digits can already leave the int range
        i = j;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int level = 7, b = 8;
    parsesettings(text, level, b);
    if (text.find('\0') == std::string::npos && numbersfit(text)) {
        int slevel = 7, sb = 8;
        std::sscanf(text.c_str(), "%i %i", &slevel, &sb);
        check(level == slevel && b == sb);
    }
    int l2 = 0, b2 = 0;
    parsesettings(formatsettings(level, b), l2, b2);
    check(l2 == level && b2 == b);
    return 0;
}
