// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalogue: places filled in, and the folder the game takes its catalogues from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "folders.h"
#include "language.h"

namespace fs = std::filesystem;

TEST(Language, PlacesAreFilledInOnePass) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* filled;
    } cases[] = {
        {"%1 loaded: %2 moves", {"game.c4", "3"}, "game.c4 loaded: 3 moves"},
        {"%2 Züge in %1", {"game.c4", "3"}, "3 Züge in game.c4"},           // any order
        {"%1 and %1", {"x"}, "x and x"},                                      // a place twice
        {"%1 loaded: %2 moves", {"a%2b.c4", "3"}, "a%2b.c4 loaded: 3 moves"},  // a value is not read again
        {"%1 of %2", {"one"}, "one of %2"},                                   // a place without a value
        {"100% of %1, %0 and %", {"it"}, "100% of it, %0 and %"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fillin(c.text, c.values), c.filled) << c.text;
}

TEST(Language, TextsWithoutATranslationAreReturnedAsWritten) {
    const char text[] = "Save Game";
    EXPECT_EQ(translate(text), text);
    EXPECT_STREQ(translatein("disc", "red"), "red");
    EXPECT_STREQ(translateplural("%1 move", "%1 moves", 1), "%1 move");
    EXPECT_STREQ(translateplural("%1 move", "%1 moves", 2), "%1 moves");
    EXPECT_STREQ(translate(""), "");
}

// A build tree keeps the catalogues in "locale" beside the program; an installed game in the
// locale folder as seen from its own folder; otherwise the installed locale folder is taken.
TEST(Language, CataloguesAreFoundWhereTheGameKeepsThem) {
    const fs::path program = fs::canonical("/proc/self/exe").parent_path();
    const fs::path built = program / "locale";
    const fs::path relative = (program / DROPSTONE_LOCALEFROMBIN).lexically_normal();
    if (fs::exists(built) || fs::exists(relative)) GTEST_SKIP() << "catalogues beside the test program";
    EXPECT_EQ(localefolder(), DROPSTONE_LOCALEDIR);
    fs::create_directories(built / "de" / "LC_MESSAGES");
    EXPECT_EQ(localefolder(), DROPSTONE_LOCALEDIR) << "a folder without a catalogue of the game";
    std::ofstream(built / "de" / "LC_MESSAGES" / "dropstone.mo") << "";
    EXPECT_EQ(localefolder(), built.string());
    fs::remove_all(built);
}
