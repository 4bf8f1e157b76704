// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers read as fscanf's "%i" reads them.
#include "scan.h"

#include <cctype>
#include <climits>

namespace {

bool isdigitin(int ch, int base) {
    if (base == 16) return std::isxdigit(ch) != 0;
    if (base == 8) return ch >= '0' && ch <= '7';
    return ch >= '0' && ch <= '9';
}

// Call only with a character that isdigitin accepted; 'F' and 'f' both give 15.
int digitvalue(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    return std::tolower(ch) - 'a' + 10;
}

}  // namespace

// The cast is needed because isspace is undefined for a negative char other than EOF.
bool isspacechar(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

bool scaninteger(const std::string& text, std::size_t& pos, long long& value, std::string* digits) {
    std::string taken;
    // After 24 characters the next one adds "..." and brings the size to 27, so later ones match
    // neither branch.
    auto take = [&](char c) {
        if (taken.size() < 24) taken += c;
        else if (taken.size() == 24) taken += "...";
    };
    std::size_t i = pos;
    while (i < text.size() && isspacechar(text[i])) i++;
    // The -1 past the end equals no character, so the tests below need no bounds check.
    auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : -1; };
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        take(text[i]);
        i++;
    }
    int base = 10;
    bool any = false;
    if (at(i) == '0') {
        take('0');
        any = true;
        i++;
        // Like glibc, a "0x" without hex digits reads 0 and consumes the x.
        if (at(i) == 'x' || at(i) == 'X') {
            take(text[i]);
            i++;
            base = 16;
        } else {
            // "08" reads as 0 and leaves pos at the 8, which parsesavedgame then refuses.
            base = 8;
        }
    }
    unsigned long long magnitude = 0;
    bool clamped = false;
    while (i < text.size() && isdigitin(at(i), base)) {
        take(text[i]);
        any = true;
        const unsigned d = static_cast<unsigned>(digitvalue(at(i)));
        // Tested before multiplying, so magnitude never exceeds LLONG_MAX. Digits after a clamp
        // are still consumed, leaving pos behind the whole number.
        if (magnitude > (static_cast<unsigned long long>(LLONG_MAX) - d) / static_cast<unsigned>(base))
            clamped = true;
        else
            magnitude = magnitude * static_cast<unsigned>(base) + d;
        i++;
    }
    // On failure pos, value and digits are untouched, even if white space or a sign was passed.
    if (!any) return false;
    pos = i;
    // The magnitude of LLONG_MIN is one too large and clamps, which still gives the exact value.
    if (clamped) value = negative ? LLONG_MIN : LLONG_MAX;
    else value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (digits) *digits = taken;
    return true;
}
