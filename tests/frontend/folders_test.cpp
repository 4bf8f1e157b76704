// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game keeps its files: a portable setup, the user's folders, and the help pages.
#include "fixture.h"

namespace fs = std::filesystem;

TEST_F(FrontEnd, SettingsAndLogGoToTheUsersFoldersUnlessTheCurrentFolderHasC4ini) {
    choosefolders();
    EXPECT_FALSE(portablesetup());
    EXPECT_EQ(fs::path(settingspath()), folder / "config" / "dropstone" / "c4.ini");
    EXPECT_EQ(fs::path(searchlogpath()), folder / "state" / "dropstone" / "dropstone.txt");

    // The settings folder is made when the settings are written.
    oncommand(cmdexpert);
    writesettings();
    EXPECT_EQ(readfile((folder / "config" / "dropstone" / "c4.ini").string()), "2 1");
    EXPECT_FALSE(fs::exists("c4.ini"));

    writefile("c4.ini", "3 0");
    choosefolders();
    EXPECT_TRUE(portablesetup());
    EXPECT_EQ(fs::path(settingspath()), folder / "c4.ini");
    EXPECT_EQ(fs::path(searchlogpath()), folder / "dropstone.txt");
    readsettings();
    EXPECT_EQ(levelindex, 3);

}

TEST_F(FrontEnd, TheCreationNamesTheSearchLogAndMakesItsFolder) {
    deletememdc();  // the creation makes it anew
    oncreate();
    scripted::pump();
    EXPECT_EQ(fs::path(searchlogname), folder / "state" / "dropstone" / "dropstone.txt");
    EXPECT_TRUE(fs::is_directory(folder / "state" / "dropstone"));
    searchlogname = "dropstone.txt";
}

TEST_F(FrontEnd, HelpPagesAreFoundWhereTheGameKeepsThem) {
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder / "shared").c_str(), 1);
    // Nowhere but maybe an installed copy: the current folder's name, which the opener then misses.
    const fs::path installed = fs::path(DROPSTONE_DATADIR) / "help2.htm";
    if (!fs::exists(installed)) {
        EXPECT_EQ(fs::path(pagepath("help2.htm")), folder / "help2.htm");
    }
    writefile("shared/dropstone/help2.htm", "shared");
    if (!fs::exists(installed)) {
        EXPECT_EQ(fs::path(pagepath("help2.htm")), folder / "shared" / "dropstone" / "help2.htm");
    }
    writefile("data/dropstone/help2.htm", "user's");
    if (!fs::exists(installed)) {
        EXPECT_EQ(fs::path(pagepath("help2.htm")), folder / "data" / "dropstone" / "help2.htm");
    }
    writefile("help2.htm", "here");
    EXPECT_EQ(fs::path(pagepath("help2.htm")), folder / "help2.htm");
    // The build tree keeps the pages beside the program, and they come before an installed copy.
    fs::remove("help2.htm");
    const fs::path program = fs::canonical("/proc/self/exe").parent_path();
    writefile((program / "dstutorial.htm").string(), "built");
    EXPECT_EQ(fs::path(pagepath("dstutorial.htm")), program / "dstutorial.htm");
    fs::remove(program / "dstutorial.htm");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
}
