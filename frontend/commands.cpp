// The command table, levels, randomness, two players, option B, "c4.ini", help pages and About.
// Every command runs on the main thread; the engine thread only reads the settings.
#include "commands.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "game.h"
#include "platform.h"
#include "turns.h"

std::atomic<int> levelindex{0};
std::atomic<int> timelimit{10};
std::atomic<int> analysismode{0};
std::atomic<int> searchwin{0};
std::atomic<int> randomize{0};
std::atomic<int> optionb{1};
std::atomic<int> twoplayers{0};

const Level levels[7] = {
    {cmdbeginner, "Beginner", 0, 0, 0},
    {cmdintermediate, "Intermediate", 8, 0, 0},
    {cmdexpert, "Expert", 30, 0, 0},
    {cmdmaster, "Master", 300, 0, 0},
    {cmdinfinite, "Infinite", 86000000, 0, 0},
    {cmdanalysis, "Game Theoretic Values", 86000000, 1, 0},
    {cmdsearchwin, "Search Win", 86000000, 0, 1},
};

const char homepage[] = "https://dropstone.example.org/";

namespace {

const char settingsfile[] = "c4.ini";

void setrandomize(int amount, int id) {
    randomize = amount;
    for (int item : {cmdrandomnone, cmdrandomlittle, cmdrandomlot}) checkmenuitem(item, item == id);
}

// A page in the current folder, named in full so the opener need not guess what it is.
std::string currentfolderfile(const char* name) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(name, ec);
    return ec ? std::string(name) : full.string();
}

// Opens target; on failure shows the message that begins with lead, with the result's reason.
void opentarget(const std::string& target, const std::string& lead) {
    const int result = opendocument(target.c_str());
    if (result > 31) return;
    std::string text = lead + "\nError code " + std::to_string(result);
    if (result == 2) text += ": File not found";
    if (result == 31) text += ": no .htm viewer configured";
    messagebox(text.c_str(), "Error !");
}

void about() {
    if (runaboutdialog() != -1) return;
    char text[32];
    std::snprintf(text, sizeof text, "error code %i", lasterror());
    messagebox(text, "Error");
}

// One "%i" number of the settings file; false when none is there. A number too large for an
// int leaves value as it was (fscanf's overflow is undefined).
bool readsetting(std::FILE* f, int& value) {
    long long v;
    if (!scaninteger(f, v)) return false;
    if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
    return true;
}

}  // namespace

void setlevel(int index) {
    if (index < 0 || index > 6) return;
    const Level& l = levels[index];
    levelindex = index;
    timelimit = l.timelimit;
    analysismode = l.analysismode;
    searchwin = l.searchwin;
    for (int i = 0; i < 7; i++) checkmenuitem(levels[i].command, i == index);
}

void docommand(int id) {
    for (int i = 0; i < 7; i++) {
        if (levels[i].command == id) {
            setlevel(i);
            return;
        }
    }
    switch (id) {
    case cmdnewgame: newgame(); break;
    case cmdquit: postquit(0); break;
    case cmdplay: play(); break;
    case cmdhelp: opentarget(currentfolderfile("help2.htm"), "Dropstone could not open\nthe file help2.htm"); break;
    case cmdabout: about(); break;
    case cmdoptionb: optionb = !optionb; break;
    case cmdrandomnone: setrandomize(0, id); break;
    case cmdrandomlittle: setrandomize(4, id); break;
    case cmdrandomlot: setrandomize(16, id); break;
    case cmdtakeback: takeback(); break;
    case cmdforward: forward(); break;
    case cmdhomepage:
        opentarget(homepage, std::string("Dropstone could not open the website \n") + homepage);
        break;
    case cmdtutorial:
        opentarget(currentfolderfile("dstutorial.htm"), "Dropstone could not open\nthe file dstutorial.htm");
        break;
    case cmdload: loadgame(); break;
    case cmdsave: savegame(); break;
    case cmdtwoplayers:
        twoplayers = !twoplayers;
        checkmenuitem(cmdtwoplayers, twoplayers != 0);
        break;
    default: break;  // ids outside the table do nothing
    }
}

void readsettings() {
    levelindex = 0;
    if (std::FILE* f = std::fopen(settingsfile, "r")) {
        // "%i %i": stop at the first number that cannot be read; it and the rest keep their values.
        int level = levelindex, b = optionb;
        if (readsetting(f, level)) readsetting(f, b);
        levelindex = level;
        optionb = b;
        std::fclose(f);
    } else {
        optionb = 1;
        levelindex = 0;
    }
    const int index = levelindex;
    if (index >= 0 && index <= 6) postcommand(levels[index].command);
    postcommand(cmdrandomnone);
}

void writesettings() {
    // Nothing is reported when the file cannot be written.
    if (std::FILE* f = std::fopen(settingsfile, "w")) {
        std::fprintf(f, "%i %i", levelindex.load(), optionb.load());
        std::fclose(f);
    }
}
