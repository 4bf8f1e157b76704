// The settings and the "c4.ini" format.
#include "settings.h"

#include <climits>

#include "savedgame.h"

std::atomic<int> levelindex{0};
std::atomic<int> timelimit{10};
std::atomic<int> analysismode{0};
std::atomic<int> searchwin{0};
std::atomic<int> randomize{0};
std::atomic<int> optionb{1};
std::atomic<int> twoplayers{0};

namespace {

// One "%i" number; false when none is there. fscanf's overflow is undefined: a number beyond an
// int leaves value as it was.
bool readsetting(const std::string& text, std::size_t& pos, int& value) {
    long long v;
    if (!scaninteger(text, pos, v)) return false;
    if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
    return true;
}

}  // namespace

void parsesettings(const std::string& text, int& level, int& b) {
    std::size_t pos = 0;
    if (readsetting(text, pos, level)) {
        // "%i %i": the space in the format skips any white space, then the second number.
        readsetting(text, pos, b);
    }
}

std::string formatsettings(int level, int b) { return std::to_string(level) + " " + std::to_string(b); }
