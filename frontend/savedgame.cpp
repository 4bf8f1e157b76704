// The saved-game format and its number scanner.
#include "savedgame.h"

#include <cctype>
#include <climits>

namespace {

bool isdigitin(int ch, int base) {
    if (base == 16) return std::isxdigit(ch) != 0;
    if (base == 8) return ch >= '0' && ch <= '7';
    return ch >= '0' && ch <= '9';
}

int digitvalue(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    return std::tolower(ch) - 'a' + 10;
}

bool isspacechar(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

// The text at pos for a message: up to the next white space, cut and escaped.
std::string word(const std::string& text, std::size_t pos) {
    std::string out;
    for (std::size_t i = pos; i < text.size() && !isspacechar(text[i]); i++) {
        if (out.size() >= 24) return out + "...";
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 32 || ch >= 127) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

}  // namespace

bool scaninteger(const std::string& text, std::size_t& pos, long long& value, std::string* digits) {
    std::string taken;
    auto take = [&](char c) {
        if (taken.size() < 24) taken += c;
        else if (taken.size() == 24) taken += "...";
    };
    std::size_t i = pos;
    while (i < text.size() && isspacechar(text[i])) i++;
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
            base = 8;
        }
    }
    unsigned long long magnitude = 0;
    bool clamped = false;
    while (i < text.size() && isdigitin(at(i), base)) {
        take(text[i]);
        any = true;
        const unsigned d = static_cast<unsigned>(digitvalue(at(i)));
        if (magnitude > (static_cast<unsigned long long>(LLONG_MAX) - d) / static_cast<unsigned>(base))
            clamped = true;
        else
            magnitude = magnitude * static_cast<unsigned>(base) + d;
        i++;
    }
    if (!any) return false;
    pos = i;
    if (clamped) value = negative ? LLONG_MIN : LLONG_MAX;
    else value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (digits) *digits = taken;
    return true;
}

std::string formatsavedgame(const int movelist[42]) {
    std::string text;
    for (int i = 0; i < 42; i++) text += std::to_string(movelist[i]) + " ";
    return text;
}

int parsesavedgame(const std::string& text, int entries[42], std::string& fault) {
    int read[42];
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && isspacechar(text[pos])) pos++;
        if (pos == text.size()) break;
        long long value;
        std::string digits;
        const std::size_t start = pos;
        // A number must end at white space or at the end: "1,2" or "3a" is no list of numbers.
        if (!scaninteger(text, pos, value, &digits) || (pos < text.size() && !isspacechar(text[pos]))) {
            fault = "it holds \"" + word(text, start) + "\" where a number should be";
            return -1;
        }
        if (count == 42) {
            fault = "it holds more than 42 entries";
            return -1;
        }
        if (value < -1 || value > 6) {
            fault = "its entry " + std::to_string(count + 1) + " holds " + digits + ", not a column 0 to 6 or -1";
            return -1;
        }
        read[count++] = static_cast<int>(value);
    }
    if (count == 0) {
        fault = "it is empty";
        return -1;
    }
    for (int i = 0; i < count; i++) entries[i] = read[i];
    return count;
}
