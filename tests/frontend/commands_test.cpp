// SPDX-License-Identifier: GPL-3.0-or-later
// The command table, the settings file and the help pages on the scripted layer.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Sends menu commands to oncommand and checks the front end's globals, the menu check marks and
// the logs of the scripted layer. Every test starts from the fixture's state: level 0, a time
// limit of 10, optionb 1 and an empty folder. The settings tests go through readsettings, which
// fills levelindex and optionb at once but posts the commands that apply the rest, so the posted
// list is compared before scripted::pump runs it. The help tests choose the opener's result first,
// then send a command and look at the documents, help windows and boxes it left. The ids below
// stand in level order, so an entry's position is its levelindex.
const int levelcommands[7] = {105, 106, 107, 111, 11853, 11849, 11854};

// A snapshot of the globals that commands may change. The defaulted comparison covers every
// member, so a single changed value makes two snapshots differ.
struct Settings {
    int level, time, analysis, win, random, b, two;
    bool operator==(const Settings&) const = default;
};
Settings settings() {
    // The values are matched to the members by position, and all are int, so a swapped pair would
    // still compile. Keep this order equal to the declaration.
    return {levelindex, timelimit, analysismode, searchwin, randomize, optionb, twoplayers};
}

// The error box with text that the last command gave; none for an empty text.
void expecterrorbox(const std::string& text) {
    if (text.empty()) {
        EXPECT_TRUE(scripted::boxes().empty());
        return;
    }
    ASSERT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(scripted::boxes()[0].text, text);
    EXPECT_EQ(scripted::boxes()[0].caption, "Error !");
}

}  // namespace

TEST_F(FrontEnd, LevelsSetTheirValuesAndCheckOnlyTheirItem) {
    struct Case {
        int command;
        const char* item;
        int timelimit, analysis, win;
    } cases[] = {
        {105, "Beginner", 0, 0, 0},
        {106, "Intermediate", 8, 0, 0},
        {107, "Expert", 30, 0, 0},
        {111, "Master", 300, 0, 0},
        {11853, "Infinite", 86000000, 0, 0},
        {11849, "Game Theoretic Values", 86000000, 1, 0},
        {11854, "Search Win", 86000000, 0, 1},
    };
    // Through every level twice, so each one also follows one that set the other flags.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 7; i++) {
            // The second pass runs backwards, from 6 to 0. Going up, Search Win has to clear the
            // analysismode that index 5 set; going down, index 5 has to clear the searchwin that
            // index 6 set.
            const Case& k = cases[pass == 0 ? i : 6 - i];
            const int index = pass == 0 ? i : 6 - i;
            oncommand(k.command);
            EXPECT_EQ(levelindex, index);
            EXPECT_EQ(timelimit, k.timelimit) << k.item;
            EXPECT_EQ(analysismode, k.analysis) << k.item;
            EXPECT_EQ(searchwin, k.win) << k.item;
            // Looks at all seven items, so a check mark left on the previous level fails as well
            // as one missing from the new level.
            for (int j = 0; j < 7; j++) EXPECT_EQ(menuitemchecked(levelcommands[j]), j == index) << k.item;
            // Ties the levels table to the command table: the entry at this index must hold the
            // same id, and that id must lead to the expected menu text.
            EXPECT_EQ(levels[index].command, k.command);
            EXPECT_STREQ(findcommand(levels[index].command)->text, k.item);
        }
    }
}

TEST_F(FrontEnd, RandomizeSetsItsAmountAndCheckMark) {
    const int items[3] = {11842, 11843, 11844};
    const int amounts[3] = {0, 4, 16};
    // The fixture starts with randomize at 0, so choosing item 0 first would prove nothing. It
    // comes third, after 16 was set, and 2 is then chosen again coming from 0.
    for (int i : {1, 2, 0, 2}) {
        oncommand(items[i]);
        EXPECT_EQ(randomize, amounts[i]);
        for (int j = 0; j < 3; j++) EXPECT_EQ(menuitemchecked(items[j]), i == j);
    }
}

TEST_F(FrontEnd, TogglesForTwoPlayersAndOptionB) {
    for (int expected : {1, 0, 1}) {
        oncommand(cmdtwoplayers);
        EXPECT_EQ(twoplayers, expected);
        EXPECT_EQ(menuitemchecked(cmdtwoplayers), expected == 1);
    }
    // Begins with 0 where the loop above begins with 1, because the fixture starts optionb at 1
    // and twoplayers at 0.
    for (int expected : {0, 1, 0}) {
        oncommand(cmdoptionb);
        EXPECT_EQ(optionb, expected);
    }
}

TEST_F(FrontEnd, QuitPostsQuitZeroAndWritesNoSettings) {
    oncommand(cmdquit);
    EXPECT_EQ(scripted::quitvalue(), 0);
    EXPECT_FALSE(std::filesystem::exists(settingspath()));
}

TEST_F(FrontEnd, IdsOutsideTheTableDoNothing) {
    // One disc on the board lets a stray New Game or Take Back show up; on an empty board neither
    // would change a cell.
    moves({3});
    int before[boardcells];
    std::memcpy(before, board, sizeof before);
    const Settings s = settings();
    // Several of these sit right beside ids in use: 104 before 105, 112 after 111, 11841 before
    // 11842 and 11855 after 11854. 65535 is the largest 16-bit value.
    for (int id : {0, 100, 103, 104, 112, 114, 116, 200, 11841, 11855, 65535}) {
        oncommand(id);
        EXPECT_TRUE(std::memcmp(board, before, sizeof before) == 0) << id;
        EXPECT_EQ(settings(), s) << id;
    }
    EXPECT_EQ(movecount, 1);
    EXPECT_TRUE(scripted::boxes().empty());
    EXPECT_TRUE(scripted::posted().empty());
    EXPECT_TRUE(scripted::documents().empty());
    EXPECT_FALSE(scripted::quitvalue());
}

TEST_F(FrontEnd, GameCommandsReachTheRecord) {
    moves({2, 4});
    // Takes back the later of the two moves, so column 4 empties and Forward fills it again.
    oncommand(cmdtakeback);
    EXPECT_EQ(heights[4], 0);
    oncommand(cmdforward);
    EXPECT_EQ(heights[4], 1);
    oncommand(cmdnewgame);
    EXPECT_EQ(movelist[0], -1);
}

TEST_F(FrontEnd, PlayLetsTheEngineMove) {
    oncommand(cmdbeginner);
    oncommand(cmdplay);
    // ASSERT rather than EXPECT, because without an engine move movelist[0] would still be -1 and
    // the cell lookup below would use it as a column.
    ASSERT_GT(scripted::waitpump(), 0);
    EXPECT_EQ(movecount, 1);
    EXPECT_EQ(board[cellat(movelist[0], 0)], 1);  // the engine opened with yellow
    // The human side was 1 after New Game; the engine has used that turn, so the human now has the
    // other colour.
    EXPECT_EQ(humancolor, -1);
}

TEST_F(FrontEnd, FirstRunWithoutSettingsFile) {
    // Both values differ from the expected defaults, so the read has to set them itself even
    // though there is no file.
    levelindex = 4;
    optionb = 0;
    readsettings();
    EXPECT_EQ(scripted::posted(), (std::vector<int>{105, 11842}));
    scripted::pump();
    EXPECT_EQ(levelindex, 0);
    EXPECT_EQ(optionb, 1);
    EXPECT_EQ(timelimit, 0);
    EXPECT_TRUE(menuitemchecked(cmdbeginner));
    EXPECT_TRUE(menuitemchecked(cmdrandomnone));
    writesettings();
    // The format is the level index, a space and optionb, with no line end.
    EXPECT_EQ(readfile(settingspath()), "0 1");
}

TEST_F(FrontEnd, SettingsSurviveARestart) {
    oncommand(cmdexpert);
    oncommand(cmdoptionb);
    writesettings();
    EXPECT_EQ(readfile(settingspath()), "2 0");
    // Overwrites what the commands set, so the values checked below can only come from the file.
    // The time limit is not stored: level 2 posts 107, and that command sets it to 30.
    levelindex = 0;
    optionb = 1;
    timelimit = 10;
    readsettings();
    EXPECT_EQ(scripted::posted(), (std::vector<int>{107, 11842}));
    scripted::pump();
    EXPECT_EQ(levelindex, 2);
    EXPECT_EQ(optionb, 0);
    EXPECT_EQ(timelimit, 30);
    EXPECT_TRUE(menuitemchecked(cmdexpert));
}

// What "c4.ini" holds and what reading it gives; optionb is 0 before each read, so a second number
// that is not read shows as 0.
TEST_F(FrontEnd, SettingsFileContents) {
    struct Case {
        const char* text;
        int level, b;
        // The commands expected from the read, in order: the level's own command if the level is 0
        // to 6, then 11842. For 9 and -1 only 11842 is posted.
        std::vector<int> posted;
    } cases[] = {
        {"9 1", 9, 1, {11842}},
        {"-1 1", -1, 1, {11842}},
        {"3", 3, 0, {111, 11842}},
        {"3 x", 3, 0, {111, 11842}},
        {"x 1", 0, 0, {105, 11842}},
        {"- 1", 0, 0, {105, 11842}},  // a failed number ends the reading
        {"", 0, 0, {105, 11842}},
        {"0x6\n01", 6, 1, {11854, 11842}},
        {"99999999999 1", 0, 1, {105, 11842}},  // too large for an int: the level stays 0
    };
    for (const Case& k : cases) {
        scripted::reset();
        // No row expects level 5, so a value left untouched by the read is noticed.
        levelindex = 5;
        optionb = 0;
        timelimit = 10;
        writefile(settingspath(), k.text);
        readsettings();
        EXPECT_EQ(levelindex, k.level) << k.text;
        EXPECT_EQ(optionb, k.b) << k.text;
        EXPECT_EQ(scripted::posted(), k.posted) << k.text;
        scripted::pump();
        // With no level command posted, nothing replaces the time limit of 10 and no level item
        // gets a check mark.
        if (k.level < 0 || k.level > 6) {
            EXPECT_EQ(timelimit, 10) << k.text;
            for (int id : levelcommands) EXPECT_FALSE(menuitemchecked(id)) << k.text;
        }
    }
}

TEST_F(FrontEnd, SettingsOfALevelOutsideTheTableAreWrittenBack) {
    writefile(settingspath(), "9 0");
    readsettings();
    scripted::pump();
    // The level is neither clamped nor reset on its way through: 9 has no command that could
    // replace it, so the same text comes out.
    writesettings();
    EXPECT_EQ(readfile(settingspath()), "9 0");
}

// "Use all cores" has its own line in the options file beside c4.ini, whose format stays.
TEST_F(FrontEnd, UseAllCoresIsRememberedBesideTheSettings) {
    readsettings();
    scripted::pump();
    EXPECT_EQ(useallcores, 0);
    EXPECT_FALSE(menuitemchecked(cmdallcores));
    oncommand(cmdallcores);
    EXPECT_EQ(useallcores, 1);
    EXPECT_TRUE(menuitemchecked(cmdallcores));
    writesettings();
    EXPECT_EQ(readfile(settingspath()), "0 1");
    EXPECT_EQ(readfile(optionspath()), "useallcores=1\n");
    // Cleared in memory only, so the 1 expected below has to come from the options file.
    useallcores = 0;
    readsettings();
    EXPECT_EQ(useallcores, 1);
    EXPECT_TRUE(menuitemchecked(cmdallcores));
    for (const char* text : {"useallcores=0", "other=1\r\nuseallcores=0\r\n", "useallcores=7", ""}) {
        // Starts from 1 so that the read must actively turn the option off: for an explicit 0, for
        // 7, and for an empty file without such a line.
        useallcores = 1;
        writefile(optionspath(), text);
        readsettings();
        EXPECT_EQ(useallcores, 0) << text;
    }
}

// Each option is written to the options file as it changes, so Quit, which writes no "c4.ini",
// keeps it; "c4.ini" waits for the window's destruction.
TEST_F(FrontEnd, OptionsAreWrittenWhenTheyChangeAndSurviveQuit) {
    readsettings();
    scripted::pump();
    struct Case {
        int command;
        const char* file;  // the options file right after the command
    } cases[] = {
        {cmdallcores, "useallcores=1\n"},
        {cmdanimation, "useallcores=1\nanimation=0\n"},
        {cmdhighcontrast, "useallcores=1\nanimation=0\nboardcolours=highcontrast\n"},
        {cmdmovevalues, "useallcores=1\nanimation=0\nboardcolours=highcontrast\nmovevalues=1\n"},
        {cmdclassic, "useallcores=1\nanimation=0\nmovevalues=1\n"},
        {cmdanimation, "useallcores=1\nmovevalues=1\n"},
        {cmdallcores, "useallcores=0\nmovevalues=1\n"},
    };
    for (const Case& k : cases) {
        oncommand(k.command);
        EXPECT_EQ(readfile(optionspath()), k.file) << k.command;
    }
    oncommand(cmdquit);
    EXPECT_EQ(scripted::quitvalue(), 0);
    EXPECT_FALSE(std::filesystem::exists(settingspath())) << "Quit writes no c4.ini";
    // The next start finds them.
    useallcores = 1;
    movevalues = 0;
    animation = 0;
    readsettings();
    EXPECT_EQ(useallcores, 0);
    EXPECT_EQ(movevalues, 1);
    EXPECT_EQ(animation, 1);
    EXPECT_TRUE(menuitemchecked(cmdmovevalues));
    setmovevalues(0);
}

// Help, homepage and tutorial: the message for each failed result, nothing on success.
TEST_F(FrontEnd, HelpPagesReportWhatCouldNotBeOpened) {
    const std::string help = "Dropstone could not open\nthe file help2.htm\nError code ";
    const std::string tutorial = "Dropstone could not open\nthe file dstutorial.htm\nError code ";
    const std::string website = "Dropstone could not open the website \n" + homepage() + "\nError code ";
    struct Case {
        int command;
        int result;
        std::string text;  // empty: no message
    } cases[] = {
        {109, 2, help + "2: File not found"},
        {109, 31, ""},  // no viewer: the game's help window shows the page (below)
        {109, 0, help + "0"},
        {109, 5, help + "5"},
        {109, 32, ""},
        {109, 42, ""},
        {11848, 2, tutorial + "2: File not found"},
        {11848, 31, ""},
        {11847, 2, website + "2: File not found"},
        {11847, 8, website + "8"},
        {11847, 33, ""},
    };
    for (const Case& k : cases) {
        scripted::clearlogs();
        scripted::answeropen(k.result);
        oncommand(k.command);
        ASSERT_EQ(scripted::documents().size(), 1u);
        SCOPED_TRACE(std::to_string(k.command) + " " + std::to_string(k.result));
        expecterrorbox(k.text);
    }
}

// When no program takes a page, the game's own help window shows it; the text's box is left for a
// page that even that window cannot show.
TEST_F(FrontEnd, WithNoViewerTheGamesHelpWindowShowsThePage) {
    const std::string help = "Dropstone could not open\nthe file help2.htm\nError code 31: no .htm viewer configured";
    struct Case {
        int command;
        bool shown;
        std::string page;  // asked of the help window
        std::string box;   // "" for none
    } cases[] = {
        {cmdhelp, true, (folder / "help2.htm").string(), ""},
        {cmdtutorial, true, (folder / "dstutorial.htm").string(), ""},
        {cmdhomepage, true, (folder / "help2.htm").string() + "#about", ""},
        {cmdhelp, false, (folder / "help2.htm").string(), help},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.page);
        scripted::clearlogs();
        scripted::helpwindowresult = k.shown;
        scripted::answeropen(31);
        oncommand(k.command);
        EXPECT_EQ(scripted::helpwindows(), std::vector<std::string>{k.page});
        expecterrorbox(k.box);
    }
    // A missing page keeps the text's box, and no window is asked.
    scripted::clearlogs();
    scripted::helpwindowresult = true;
    scripted::answeropen(2);
    oncommand(cmdhelp);
    EXPECT_TRUE(scripted::helpwindows().empty());
    ASSERT_EQ(scripted::boxes().size(), 1u);
}

// The desktop's opener took the page and then failed (no browser behind it): the game's help
// window shows the page after all, as when there is no opener; the box is left for a page that
// even that window cannot show, and for a web address.
TEST_F(FrontEnd, AnOpenerThatFailsLaterBringsTheHelpWindow) {
    const std::string help = (folder / "help2.htm").string();
    struct Case {
        int command;           // opened first, with success; 0: none
        std::string failed;    // the target whose opener failed
        bool shown;            // the help window's answer
        std::string page;      // asked of the help window; "" for none
        std::string box;       // "" for none
    } cases[] = {
        {cmdhelp, help, true, help, ""},
        {cmdtutorial, (folder / "dstutorial.htm").string(), true, (folder / "dstutorial.htm").string(), ""},
        {cmdhomepage, help + "#about", true, help + "#about", ""},
        {cmdhelp, help, false, help, "Dropstone could not open\nthe file help2.htm\nError code 31: no .htm viewer configured"},
        {0, "https://example.org/", true, "",
         "Dropstone could not open the website \nhttps://example.org/\nError code 31: no .htm viewer configured"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.failed);
        scripted::clearlogs();
        scripted::helpwindowresult = k.shown;
        if (k.command) {
            scripted::answeropen(33);
            oncommand(k.command);
            EXPECT_TRUE(scripted::boxes().empty());
            EXPECT_TRUE(scripted::helpwindows().empty()) << "the opener has it";
        }
        onopenfailed(k.failed.c_str());
        EXPECT_EQ(scripted::helpwindows(), k.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.page});
        expecterrorbox(k.box);
    }
    scripted::helpwindowresult = true;
}

TEST_F(FrontEnd, HelpPagesAreTheFilesOfTheCurrentFolder) {
    struct Case {
        int command;
        std::filesystem::path target;
    } cases[] = {
        {109, folder / "help2.htm"},
        {11848, folder / "dstutorial.htm"},
        {11847, folder / "help2.htm#about"},  // the build names no homepage
    };
    for (const Case& k : cases) {
        scripted::clearlogs();
        oncommand(k.command);
        ASSERT_EQ(scripted::documents().size(), 1u);
        EXPECT_EQ(std::filesystem::path(scripted::documents()[0]), k.target);
    }
    // With no page in the folder the scripted opener answers 2; with it, success.
    scripted::clearlogs();
    oncommand(cmdhelp);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(scripted::boxes()[0].text, "Dropstone could not open\nthe file help2.htm\nError code 2: File not found");
    // The relative name lands in the test's folder, because SetUp made that the current one.
    writefile("help2.htm", "<html></html>");
    scripted::clearlogs();
    oncommand(cmdhelp);
    EXPECT_TRUE(scripted::boxes().empty());
    // The homepage is the help page's section about the program, found where the page is.
    scripted::clearlogs();
    oncommand(cmdhomepage);
    EXPECT_TRUE(scripted::boxes().empty());
    ASSERT_EQ(scripted::documents().size(), 1u);
    EXPECT_EQ(scripted::documents()[0], (folder / "help2.htm").string() + "#about");
}

TEST_F(FrontEnd, AboutReportsADialogThatCannotBeMade) {
    oncommand(cmdabout);
    EXPECT_TRUE(scripted::boxes().empty());
    // The first call above is the successful case. From here the dialog reports -1, and the number
    // in the box must be the one set as the last error code.
    scripted::aboutresult = -1;
    scripted::lasterrorcode = 1813;
    oncommand(cmdabout);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(scripted::boxes()[0].text, "error code 1813");
    EXPECT_EQ(scripted::boxes()[0].caption, "Error");
}
