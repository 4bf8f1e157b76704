// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry and the main window's handlers.
#include "mainwindow.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "commands.h"
#include "folders.h"
#include "language.h"
#include "render.h"
#include "resources.h"
#include "reviewing.h"
#include "statistics.h"
#include "status.h"
#include "turns.h"
#include "values.h"
#include "version.h"

char lastshown[statuslinesize];

namespace {

inline constexpr int startupfilemessage = 2;  // onprivate code: load the file named on the command line

std::string startupfile;  // named on the command line, loaded once the start-up's commands ran

void printusage(std::FILE* out) {
    std::fputs(_("Usage: dropstone [OPTION]... [FILE]\n"
                 "Play four in a row against the computer or against a second person.\n"
                 "FILE, a saved game (.c4), is loaded at the start as a file dropped on the window is.\n"),
               out);
    std::fputs("\n", out);
    // TRANSLATORS: the descriptions begin in one column; the options themselves stay as they are.
    std::fputs(_("  -h, --help     display this help and exit\n"
                 "      --version  output version information and exit\n"),
               out);
    std::fputs("\n", out);
    std::fputs(_("The toolkit's own options, such as -platform offscreen, are taken as well.\n"), out);
}

void printfiles(std::FILE* out) {
    choosefolders();
    std::fputs("\n", out);
    std::fputs(_("Files:\n"), out);
    const std::pair<const char*, std::string> files[] = {
        // TRANSLATORS: the files the game uses; %1 is the file's full name. The names begin in
        // one column: pad the labels with spaces to the same width.
        {_("  settings    %1\n"), settingspath()},
        {_("  options     %1\n"), optionspath()},
        {_("  search log  %1\n"), searchlogpath()},
        // TRANSLATORS: the file of the wins, draws and losses against each opponent.
        {_("  statistics  %1\n"), statisticspath()},
        {_("  help page   %1\n"), pagepath(helppage)},
        {_("  tutorial    %1\n"), pagepath(tutorialpage)},
        // TRANSLATORS: the solver's opening book.
        {_("  book        %1\n"), pagepath(bookname)},
    };
    for (const auto& [label, name] : files) std::fputs(fillin(label, {name}).c_str(), out);
}

void printbugreport(std::FILE* out) {
    std::fputs("\n", out);
    // TRANSLATORS: the last lines of --help; %1 is the folder of the installed README.
    std::fputs(fillin(_("Report bugs as the section \"Reporting bugs\" of the README says\n"
                        "(README.md in %1 when installed).\n"),
                      {installeddocfolder})
                   .c_str(),
               out);
}

int usageerror(const std::string& message) {
    std::fprintf(stderr, "dropstone: %s\n%s\n", message.c_str(), _("Try 'dropstone --help' for more information."));
    return 2;
}

// The toolkit's own options (Qt's, its X11 plugin's and its widgets'), with one dash or two; it
// takes them out of the command line itself. These take a value, as the next word or after "=".
const char* const toolkitvalueoptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "display", "name", "style",
    "stylesheet", "qmljsdebugger",
};
const char* const toolkitflagoptions[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

// 0: not the toolkit's; 1: a toolkit option complete in itself; 2: one whose value comes next.
int toolkitoption(const std::string& arg) {
    std::string word = arg.substr(arg.compare(0, 2, "--") == 0 ? 2 : 1);
    const std::size_t equals = word.find('=');
    const bool joined = equals != std::string::npos;
    if (joined) word.resize(equals);
    for (const char* name : toolkitvalueoptions)
        if (word == name) return joined ? 1 : 2;
    for (const char* name : toolkitflagoptions)
        if (!joined && word == name) return 1;
    return 0;
}

enum class Request { play, help, version, mistake };

// Reads the command line, program name first: the saved game to load into file, or the first
// mistake into mistake. The toolkit's options and their values are passed over.
Request readcommandline(const std::vector<std::string>& args, std::string& file, std::string& mistake) {
    bool operands = false;
    for (std::size_t i = 1; i < args.size(); i++) {
        const std::string& arg = args[i];
        if (operands || arg.size() < 2 || arg[0] != '-') {
            if (!file.empty()) {
                // TRANSLATORS: a mistake on the command line; %1 is the word as given.
                mistake = fillin(_("extra operand '%1'"), {arg});
                return Request::mistake;
            }
            file = arg;
        } else if (arg == "--") {
            operands = true;
        } else if (arg == "--help" || arg == "-h") {
            return Request::help;
        } else if (arg == "--version") {
            return Request::version;
        } else if (const int kind = toolkitoption(arg)) {
            if (kind == 2 && ++i == args.size()) {
                mistake = fillin(_("option '%1' needs a value"), {arg});
                return Request::mistake;
            }
        } else {
            mistake = fillin(_("unknown option '%1'"), {arg});
            return Request::mistake;
        }
    }
    return Request::play;
}

}  // namespace

const ToolbarButton* toolbarbuttons() {
    static ToolbarButton buttons[toolbarbuttoncount];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < toolbarslotcount && i < toolbarbuttoncount; i++) {
            const ToolbarSlot& s = toolbarlayout[i];
            const CommandEntry* c = findcommand(s.command);
            // A separator's image field is its width.
            buttons[i] = {s.separator ? s.width : (c ? c->image : 0), s.command, buttonenabled,
                          s.separator ? styleseparator : stylebutton};
        }
        filled = true;
    }
    return buttons;
}

Rect sizingrule(const Rect& proposed) {
    Rect r = proposed;
    r.right = r.left + (r.bottom - r.top) - 40;
    return r;
}

const char* tooltiptext(int id) {
    const CommandEntry* c = findcommand(id);
    return c && c->image >= 0 ? translate(c->tooltip) : nullptr;
}

bool earlycommandline(int argc, char** argv, int& status) {
    std::string file, mistake;
    switch (readcommandline(std::vector<std::string>(argv, argv + argc), file, mistake)) {
    case Request::play: return false;
    case Request::help:
        printusage(stdout);
        printfiles(stdout);
        printbugreport(stdout);
        break;
    case Request::version: std::printf("dropstone %s\n%s", DROPSTONE_VERSION, copyrightnotice); break;
    case Request::mistake: status = usageerror(mistake); return true;
    }
    status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    return true;
}

int programentry(const std::vector<std::string>& args) {
    // What the toolkit left of the command line; earlycommandline has refused every mistake.
    std::string mistake;
    if (readcommandline(args, startupfile, mistake) != Request::play) return usageerror(mistake);

    screenw = screenwidth();
    screenh = screenheight();
    // The top centres a 362-pixel height, so the window sits 15 pixels below the centre.
    if (!createmainwindow(translate(windowtitle), (screenw - 352) / 2, (screenh - 362) / 2, 352, toolbarheight + 362))
        return 0;
    loadaccelerators();

    int width = 0, height = 0;
    clientsize(width, height);  // lays the window out, so the bars are made at the client's width
    createstatusbar();
    layoutstatus();
    createtoolbar(toolbarbuttons(), toolbarbuttoncount);
    // After New Game, the saved level and Randomize, which the creation posted.
    if (!startupfile.empty()) postprivate(startupfilemessage, 0);

    showwindow();
    starttimer(timerid, 100);
    int value = messageloop();
    killtimer(timerid);
    // Quit ends the loop without destroying the window: a search may still be running.
    stopengine();
    return value;
}

void oncreate() {
    seedengine(1);
    choosefolders();
    // The engine opens its log at its first search; a folder that cannot be made shows then as a
    // log that cannot be written.
    makefoldersfor(searchlogpath());
    setlogname(searchlogpath());
    creatememdc();
    acceptdroppedfiles();
    postcommand(cmdnewgame);
    readsettings();  // posts the saved level and Randomize "don't"
    loadstatistics();
    keeproomfor(widestprooflines());
}

void ondestroy() {
    stopengine();
    deletememdc();
    writesettings();
    postquit(0);
}

void onsize(int width, int height) {
    setboardsize(width, height, windowsizedbysystem());
    layoutstatus();
    redraw(true);
}

void onsizing(Rect& outer) { outer = sizingrule(outer); }

std::vector<StatisticsRow> onresetstatistics() {
    resetstatistics();
    return statisticsrows();
}

void onpaint() { blitbitmap(memdc, screenw, screenh); }

void ontimer(int id) {
    if (id == falltimerid) {
        fallframe();
        return;
    }
    statustick();
    char line[statuslinesize];
    if (!analyst::progressline(line)) return;
    if (std::strcmp(line, lastshown) != 0) {
        std::memcpy(lastshown, line, sizeof lastshown);
        showengineline(lastshown);
    }
}

const char* ontooltip(int id) { return tooltiptext(id); }

void ongraphclick(int position) { reviewgoto(position); }

const char* ongraphtooltip(int position) {
    static std::string text;  // the platform shows it before the next call
    text = reviewtooltip(position);
    return text.empty() ? nullptr : text.c_str();
}

const char* onboardtooltip(int x, int y) {
    static std::string text;  // the platform shows it before the next call
    text = boardtooltip(x, y);
    return text.empty() ? nullptr : text.c_str();
}

void oncommand(int id) { docommand(id & 0xFFFF); }

void onleftbutton(int x, int) {
    // A click anywhere in a column's strip drops into that column.
    if (const int column = columnat(x); column >= 0) boardclick(column);
}

void onmousemove(int x, int) { hover(x); }

void onmouseleave() { hover(-1); }

void ondroppedfiles(const std::vector<std::string>& names) { droppedfiles(names); }

void onopenfailed(const char* target) { openfailed(target); }

void onprivate(int code, std::int64_t value) {
    (void)value;
    if (code == reportmessage) reportsarrived();
    if (code == startupfilemessage) droppedfiles({startupfile});
}
