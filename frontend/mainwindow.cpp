// Program entry and the main window's handlers: start-up, status line timer, sizing rule,
// tooltips, and the hand-over of commands, clicks, drops and engine moves to their modules.
#include "mainwindow.h"

#include <cstring>

#include "commands.h"
#include "findmove.h"
#include "game.h"
#include "position.h"
#include "render.h"
#include "turns.h"

int screenw;
int screenh;
int clientwidth;
int boardheight;
char statustext[256];
char lastshown[256];

const ToolbarButton toolbarbuttons[10] = {
    {3, cmdnewgame, buttonenabled, stylebutton},
    {0, 0, buttonenabled, styleseparator},
    {0, cmdtakeback, buttonenabled, stylebutton},
    {1, cmdforward, buttonenabled, stylebutton},
    {0, 0, buttonenabled, styleseparator},
    {2, cmdplay, buttonenabled, stylebutton},
    {4, cmdhelp, buttonenabled, stylebutton},
    {4, cmdhelp, buttonenabled, styleseparator},  // a separator 4 pixels wide
    {5, cmdsave, buttonenabled, stylebutton},
    {6, cmdload, buttonenabled, stylebutton},
};

static int statusparts[1];

Rect sizingrule(const Rect& proposed) {
    Rect r = proposed;
    r.right = r.left + (r.bottom - r.top) - 40;
    return r;
}

const char* tooltiptext(int id) {
    switch (id) {
    case cmdnewgame: return "New Game";
    case cmdplay: return "Play";
    case cmdhelp: return "Help";
    case cmdtakeback: return "Take Back";
    case cmdforward: return "Forward";
    case cmdload: return "Load Game";
    case cmdsave: return "Save Game";
    default: return nullptr;
    }
}

int programentry() {
    screenw = screenwidth();
    screenh = screenheight();
    // The top centres a 362-pixel height, so the window sits 15 pixels below the centre.
    if (!createmainwindow("Dropstone for Windows 2.0", (screenw - 352) / 2, (screenh - 362) / 2, 352,
                          toolbarheight + 362))
        return 0;
    loadaccelerators();

    int width = 0, height = 0;
    clientsize(width, height);
    statusparts[0] = width;
    createstatusbar();
    setstatusparts(statusparts, 1);
    createtoolbar(toolbarbuttons, 10);

    showwindow();
    starttimer(timerid, 100);
    int value = messageloop();
    killtimer(timerid);
    // Quit ends the loop without destroying the window: a search may still be running.
    stopengine();
    return value;
}

void oncreate() {
    seedrandom(1);
    creatememdc();
    acceptdroppedfiles();
    postcommand(cmdnewgame);
    readsettings();  // posts the saved level and Randomize "don't"
}

void ondestroy() {
    stopengine();
    deletememdc();
    writesettings();
    postquit(0);
}

void onsize(int width, int height) {
    clientwidth = width;
    boardheight = height - toolbarheight;
    statusparts[0] = width;
    setstatusparts(statusparts, 1);
    drawboard(true);
    invalidatewindow();
}

void onsizing(Rect& outer) { outer = sizingrule(outer); }

void onpaint() { blitbitmap(memdc, screenw, screenh); }

void ontimer(int) {
    char line[256];
    copystatustext(statustext, line);
    if (std::strcmp(line, lastshown) != 0) {
        std::memcpy(lastshown, line, sizeof lastshown);
        setstatusbartext(0, lastshown);
    }
}

const char* ontooltip(int id) { return tooltiptext(id); }

void oncommand(int id) { docommand(id & 0xFFFF); }

void onleftbutton(int x, int y) { leftbutton(x, y); }

void ondroppedfiles(const std::vector<std::string>& names) { droppedfiles(names); }

void onprivate(int code, std::int64_t value) {
    if (code == enginemovemessage) enginemovearrived(value);
}
