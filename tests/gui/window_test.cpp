// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on Qt's offscreen platform. The program's own start-up runs, and the tests run
// inside its message loop. "--exit=quit" and "--exit=close" instead check how the program ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QHeaderView>
#include <QTableWidget>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "../scratchfolder.h"
#include "commands.h"
#include "falls.h"
#include "findmove.h"
#include "game.h"
#include "layer.h"
#include "mainwindow.h"
#include "modal.h"
#include "render.h"
#include "turns.h"
#include "graph.h"
#include "reviewing.h"
#include "values.h"
#include "resources.h"
#include "settings.h"
#include "statistics.h"
#include "status.h"
#include "testseam.h"

using namespace layer;

// Commands are recorded and kept from running while a Swallow lives.
static std::vector<int> seen;
static bool record(int id) {
    seen.push_back(id);
    return false;
}
struct Swallow {
    Swallow() {
        seen.clear();
        commandfilter = record;
    }
    ~Swallow() { commandfilter = nullptr; }
};

// The colour at (x, y) in the client's coordinates, whatever the screen's pixel ratio.
static QColor at(const QImage& image, int x, int y) {
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(int((x + 0.5) * r), int((y + 0.5) * r));
}
static QPoint centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// A point of a disc away from its centre, where the last move's dot is.
static QPoint ofdisc(const Rect& r) { return {r.left + (r.right - r.left) * 3 / 10, (r.top + r.bottom) / 2}; }

TEST(Window, OpensCentredBelowItsMenu) {
    Rect r = windowrect();
    EXPECT_EQ(r.left, (screenwidth() - 352) / 2);
    EXPECT_EQ(r.top, (screenheight() - 362) / 2);
    EXPECT_EQ(r.right - r.left, 352);
    EXPECT_EQ(r.bottom - r.top, 392);
    EXPECT_EQ(window->windowTitle(), "Dropstone for Windows 2.0");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(client->mapTo(window, QPoint(0, 0)).y(), window->menuBar()->height());
    EXPECT_EQ(clientwidth, client->width());
    EXPECT_EQ(boardheight, client->height() - toolbarheight);
}

TEST(Window, MenuIsTheResource) {
    struct Entry {
        int depth;
        QString text;
        int id;
    };
    std::vector<Entry> built;
    std::function<void(QMenu*, int)> walk = [&](QMenu* menu, int depth) {
        for (QAction* a : menu->actions()) {
            built.push_back({depth, a->text(), a->menu() ? 0 : a->data().toInt()});
            if (a->menu()) walk(a->menu(), depth + 1);
        }
    };
    for (QAction* a : window->menuBar()->actions()) {
        built.push_back({0, a->text(), 0});
        walk(a->menu(), 1);
    }
    // The desktop's usual keys are written beside their items, after the item's own key text.
    const std::map<int, QString> keys = {
        {cmdnewgame, "\tCtrl+N"},        {cmdtakeback, "   Ctrl+Z"}, {cmdforward, "   Ctrl+Shift+Z"},
        {cmdload, "\tCtrl+O"},           {cmdsave, "\tCtrl+S"},     {cmdquit, "\tCtrl+Q"},
        {cmdhelp, "\tF1"},               {cmdhint, "\tCtrl+H"},    {cmdtoend, "\tEnd"},
        {cmdtostart, "\tHome"},         {cmdcopy, "\tCtrl+C"},    {cmdpaste, "\tCtrl+V"},
    };
    ASSERT_EQ((int)built.size(), connect4menucount);
    for (int i = 0; i < connect4menucount; i++) {
        EXPECT_EQ(built[i].depth, connect4menu[i].depth) << i;
        const auto key = keys.find(connect4menu[i].command);
        EXPECT_EQ(built[i].text, QString::fromUtf8(menutext(connect4menu[i])) + (key == keys.end() ? "" : key->second))
            << i;
        EXPECT_EQ(built[i].id, connect4menu[i].command) << i;
    }
}

TEST(Window, CheckMarksAndGrayingBelongToTheProgram) {
    Swallow s;
    checkmenuitem(cmdtwoplayers, true);
    EXPECT_TRUE(menuitemchecked(cmdtwoplayers));
    QAction* item = nullptr;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->data().toInt() == cmdtwoplayers) item = a;
    ASSERT_TRUE(item);
    item->trigger();  // choosing the item runs its command but leaves the mark to the program
    EXPECT_EQ(seen, std::vector<int>{cmdtwoplayers});
    EXPECT_TRUE(item->isChecked());
    checkmenuitem(cmdtwoplayers, false);
    EXPECT_FALSE(menuitemchecked(cmdtwoplayers));
    EXPECT_TRUE(item->isCheckable()) << "a toggle shows its empty box";
    // The toggles show their box whether on or off; the levels, the randomness and the colours,
    // one of each set checked, show only the mark.
    for (auto i = menuitems.cbegin(); i != menuitems.cend(); ++i) {
        const CommandEntry* c = findcommand(i.key());
        ASSERT_TRUE(c);
        if (i.value()->isChecked()) continue;
        EXPECT_EQ(i.value()->isCheckable(), c->toggle) << c->text;
    }
    const QList<int> toggles = {cmdtwoplayers, cmdallcores, cmdmovevalues, cmdanimation};
    for (int id : toggles) {
        const CommandEntry* c = findcommand(id);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->toggle) << c->text;
    }
    checkmenuitem(cmdexpert, false);
    EXPECT_FALSE(menuitems.value(cmdexpert)->isCheckable());
    enablebutton(cmdhint, false);  // the Hint button grays while the engine thinks
    EXPECT_FALSE(buttonenabledstate(cmdhint));
    EXPECT_TRUE(menuitemenabled(cmdhint));
    enablebutton(cmdhint, true);
    EXPECT_TRUE(buttonenabledstate(cmdhint));

    enablemenuitem(cmdnewgame, false);  // only the menu item grays; the button stays
    EXPECT_FALSE(menuitemenabled(cmdnewgame));
    EXPECT_TRUE(toolbar->actions().first()->isEnabled());
    enablemenuitem(cmdnewgame, true);
    EXPECT_TRUE(menuitemenabled(cmdnewgame));
}

TEST(Window, KeysRunTheirCommands) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Swallow s;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;  // 0: nothing runs
    } presses[] = {
        // The plain letters.
        {Qt::Key_T, none, cmdtakeback}, {Qt::Key_F, none, cmdforward}, {Qt::Key_P, none, cmdplay},
        {Qt::Key_N, none, cmdnewgame}, {Qt::Key_B, none, cmdoptionb}, {Qt::Key_Q, none, cmdquit},
        {Qt::Key_H, none, cmdhelp}, {Qt::Key_A, none, cmdabout},
        // The desktop's usual keys, the arrows and the columns.
        {Qt::Key_N, ctrl, cmdnewgame}, {Qt::Key_Z, ctrl, cmdtakeback}, {Qt::Key_Z, ctrl | shift, cmdforward},
        {Qt::Key_Y, ctrl, cmdforward}, {Qt::Key_Left, none, cmdtakeback}, {Qt::Key_Right, none, cmdforward},
        {Qt::Key_O, ctrl, cmdload}, {Qt::Key_S, ctrl, cmdsave}, {Qt::Key_Q, ctrl, cmdquit},
        {Qt::Key_F1, none, cmdhelp}, {Qt::Key_H, ctrl, cmdhint}, {Qt::Key_End, none, cmdtoend},
        {Qt::Key_Home, none, cmdtostart}, {Qt::Key_C, ctrl, cmdcopy}, {Qt::Key_V, ctrl, cmdpaste},
        {Qt::Key_1, none, cmdcolumn1}, {Qt::Key_4, none, cmdcolumn1 + 3}, {Qt::Key_7, none, cmdcolumn1 + 6},
        // Keys that mean nothing.
        {Qt::Key_N, shift, 0}, {Qt::Key_X, none, 0}, {Qt::Key_8, none, 0}, {Qt::Key_0, none, 0},
        {Qt::Key_Up, none, 0},
    };
    for (const Press& p : presses) {
        seen.clear();
        QTest::keyClick(client, p.key, p.modifiers);
        EXPECT_EQ(seen, p.command ? std::vector<int>{p.command} : std::vector<int>{})
            << "key " << p.key << " modifiers " << p.modifiers;
    }
}

TEST(Window, TopMenusOpenWithAlt) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QAction* top : window->menuBar()->actions()) EXPECT_TRUE(top->text().startsWith('&')) << top->text().toStdString();
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(waitfor([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup, window->menuBar()->actions().first()->menu());
    popup->close();
}

TEST(Window, ToolbarButtonsSeparatorsAndTooltips) {
    QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), toolbarbuttoncount);
    int buttons = 0, separators = 0;
    for (int i = 0; i < toolbarbuttoncount; i++) {
        const ToolbarButton& b = toolbarbuttons()[i];
        QWidget* w = toolbar->widgetForAction(actions[i]);
        ASSERT_TRUE(w) << i;
        QToolTip::hideText();
        QHelpEvent ask(QEvent::ToolTip, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &ask);
        if (b.style == styleseparator) {
            separators++;
            EXPECT_EQ(w->width(), b.image > 0 ? b.image : 8) << i;
            EXPECT_FALSE(QToolTip::isVisible()) << i;
            continue;
        }
        buttons++;
        auto* button = qobject_cast<QToolButton*>(w);
        ASSERT_TRUE(button) << i;
        EXPECT_FALSE(button->icon().isNull()) << i;
        EXPECT_TRUE(QToolTip::isVisible()) << i;
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(tooltiptext(b.command))) << i;
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(tooltiptext(b.command))) << i;
        Swallow s;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(seen, std::vector<int>{b.command}) << i;
    }
    QToolTip::hideText();
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(separators, 3);
    EXPECT_LE(toolbar->height(), toolbarheight);
}

// The toolbar's images: the 16-pixel art at 16 device pixels; on a screen scaled by two, pictures
// drawn for 32 pixels, with the smooth edges of shapes where an enlarged 16-pixel grid (of the
// art's 8 colours) would have none.
TEST(Window, ToolbarImagesAreDrawnForTheirSize) {
    for (int image = 0; image < 8; image++) {
        const QIcon icon = toolbaricon(image);
        const QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage();
        EXPECT_EQ(small.size(), QSize(16, 16));
        EXPECT_EQ(small.convertToFormat(QImage::Format_ARGB32),
                  toolbarimage(image, 16).toImage().convertToFormat(QImage::Format_ARGB32))
            << image;
        const QPixmap large = icon.pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(large.size(), QSize(32, 32)) << image;
        EXPECT_EQ(large.devicePixelRatio(), 2.0) << image;
        QSet<QRgb> colours;
        const QImage pixels = large.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) colours.insert(pixels.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << image;
    }
}

TEST(Window, StatusBarShowsEachNewEngineLine) {
    QLabel* part = statuspart(0);
    ASSERT_TRUE(part);
    const char* line = "depth 7/11 move 3 value 0 nodes 1234 time 0.25 hash 12.5 4.9kN/s";
    setstatustext(statustext, line);
    EXPECT_TRUE(waitfor([&] { return part->text() == line; }, 1000));
    EXPECT_EQ(part->toolTip(), line) << "the whole line, also where the bar cuts it";
    // As after a new game: the bar is cleared, and the same line is not sent again.
    setstatusbartext(0, "");
    QTest::qWait(350);
    EXPECT_EQ(part->text(), "");
    setstatustext(statustext, "calling findmove");
    EXPECT_TRUE(waitfor([&] { return part->text() == "calling findmove"; }, 1000));
    EXPECT_EQ(statusbar->geometry().bottom(), client->height() - 1);
}

// The status bar at the start width and a wide one, with the longest texts: the parts lie side by
// side within the bar, each shows its text whole or cut at a word with an ellipsis, and the
// tooltips keep the whole texts.
TEST(Window, TheStatusBarsPartsFitTheirTexts) {
    const std::string line = "depth 41/42 move 7 value -998 nodes 12345678901 time 12345.67 hash 100.0 12345.6kN/s";
    const std::vector<std::string> analysing = {"Yellow to move — engine analysing", "Yellow: engine analysing",
                                                "Analysing"};
    const std::vector<std::string> loaded = {"a-game-with-a-long-name.c4 loaded: 23 moves, Forward (→) replays them",
                                             "a-game-with-a-long-name.c4 loaded: 23 moves"};
    struct Case {
        int width;
        std::vector<std::string> forms;
        std::string engine;
        QString turn;  // what the turn's part shows
    } cases[] = {
        {1024, analysing, line, "Yellow to move — engine analysing"},
        {350, analysing, line, "Analysing"},
        {350, analysing, "", "Yellow to move — engine analysing"},
        {350, loaded, "", "a-game-with-a-long-name.c4 loaded: 23 moves"},
        {1024, loaded, line, QString::fromStdString(loaded[1])},
        {1400, loaded, line, QString::fromStdString(loaded[0])},
        {200, loaded, "", ""},  // too narrow for any form: cut as well
    };
    const QRect home = statusbar->geometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.forms.back());
        statusbar->setGeometry(home.left(), home.top(), c.width, home.height());
        showturn(c.forms);
        showengineline(c.engine);
        statusbar->layout()->activate();
        QLabel* engine = statuspart(0);
        QLabel* turn = statuspart(1);
        ASSERT_TRUE(engine && turn);
        EXPECT_GE(engine->geometry().left(), 0);
        EXPECT_LT(engine->geometry().right(), turn->geometry().left());
        EXPECT_LT(turn->geometry().right(), c.width);
        if (!c.turn.isEmpty()) {
            EXPECT_EQ(shownstatustext(1).toStdString(), c.turn.toStdString());
        }
        for (int part : {0, 1}) {
            QLabel* label = statuspart(part);
            const QString text = label->text(), shown = shownstatustext(part);
            EXPECT_EQ(label->toolTip(), text) << part;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << part;
            if (shown == text) continue;
            ASSERT_TRUE(shown.endsWith(QString::fromUtf8("…"))) << shown.toStdString();
            const QString head = shown.chopped(1);
            EXPECT_TRUE(text.startsWith(head)) << shown.toStdString();
            // At a word, unless not even the first word fits with the ellipsis.
            const QString first = text.left(text.indexOf(' ')) + QString::fromUtf8("…");
            if (label->fontMetrics().horizontalAdvance(first) <= label->contentsRect().width()) {
                EXPECT_TRUE(QString(" —:,").contains(text.at(head.size()))) << "cut at a word: " << shown.toStdString();
            }
        }
        if (c.width >= 1024) {
            EXPECT_EQ(shownstatustext(0).toStdString(), c.engine) << "the whole line";
        }
    }
    statusbar->setGeometry(home);
    showengineline("");
    redraw(false);
}

// The status bar at 350, 1024 and 1920 pixels, in the normal window (with the size grip) and
// maximized (without it), in each state of the turn: the form that the bar's room allows is shown
// whole, and the engine's line too where the bar is wide enough for both.
TEST(Window, TheStatusBarUsesItsRoomAtEveryWidth) {
    const std::string line = "depth 41/42 move 7 value -998 nodes 12345678901 time 12345.67 hash 100.0 12345.6kN/s";
    const std::vector<std::vector<std::string>> states = {
        {"Yellow to move — you", "Your move — yellow"},
        {"Red to move — engine thinking", "Red: engine thinking", "Thinking"},
        {"Yellow to move — engine analysing", "Yellow: engine analysing", "Analysing"},
        {"game.c4 loaded: 23 moves, End replays them, → one by one", "game.c4 loaded: 23 moves"},
        {"Yellow wins"},
    };
    const Rect start = windowrect();
    const QRect home = statusbar->geometry();
    auto* grip = statusbar->findChild<QSizeGrip*>();
    ASSERT_TRUE(grip);
    for (const bool maximized : {false, true}) {
        if (maximized) {
            window->showMaximized();
            ASSERT_TRUE(waitfor([&] { return window->isMaximized() && !grip->isVisible(); }));
        }
        for (const int width : {350, 1024, 1920}) {
            for (const auto& forms : states) {
                for (const std::string& engine : {line, std::string()}) {
                    SCOPED_TRACE(testing::Message() << (maximized ? "maximized " : "normal ") << width << " "
                                                    << forms.front() << (engine.empty() ? "" : " + line"));
                    statusbar->setGeometry(home.left(), home.top(), width, home.height());
                    showturn(forms);
                    showengineline(engine);
                    statusbar->layout()->activate();
                    QLabel* turn = statuspart(1);
                    ASSERT_TRUE(turn);
                    const std::size_t form = fittingform(forms, engine.empty() ? 0 : enginelineroom(), statusbarwidth());
                    EXPECT_EQ(turn->text().toStdString(), forms[form]);
                    EXPECT_LT(turn->geometry().right(), width);
                    const bool fits = statustextwidth(forms[form].c_str()) + (engine.empty() ? 0 : enginelineroom()) <=
                                      statusbarwidth();
                    if (fits) {
                        EXPECT_EQ(shownstatustext(1), turn->text()) << "the form the bar has room for, whole";
                    }
                    if (width >= 1024) {
                        EXPECT_EQ(shownstatustext(0).toStdString(), engine) << "the engine's line, whole";
                    }
                    if (width >= 1024 && forms.size() > 1) {
                        EXPECT_EQ(form, 0u) << "the longest form at this width";
                    }
                }
            }
        }
    }
    statusbar->setGeometry(home);
    window->showNormal();
    setwindowrect(start);
    EXPECT_TRUE(waitfor([&] {
        Rect r = windowrect();
        return !window->isMaximized() && r.right - r.left == start.right - start.left &&
               r.bottom - r.top == start.bottom - start.top;
    }));
    showengineline("");
    redraw(false);
}

TEST(Window, BoardIs42BlackCirclesOnDarkGrey) {
    oncommand(cmdnewgame);
    QImage shot = client->grab().toImage();
    const QColor grey(darkgrey.red, darkgrey.green, darkgrey.blue);
    for (int c = 0; c < 7; c++) {
        for (int r = 0; r < 6; r++) {
            Rect b = cellrect(c, r);
            EXPECT_EQ(at(shot, centre(b).x(), centre(b).y()), QColor(Qt::black)) << c << "," << r;
            EXPECT_EQ(at(shot, b.left + 1, b.top + 1), grey) << c << "," << r;
            EXPECT_EQ(at(shot, b.right - 2, b.bottom - 2), grey) << c << "," << r;
        }
    }
    // The bottom row ends above the status bar.
    EXPECT_LE(cellrect(0, 0).bottom, client->height() - statusbarheight());
}

TEST(Window, ClickDropsADiscThatTakeBackRemoves) {
    oncommand(cmdnewgame);
    Rect cell = cellrect(3, 0);
    {
        Swallow s;  // keeps the engine's reply (the posted Play) from running
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(centre(cell).x(), 100));
        EXPECT_TRUE(waitfor([] { return !seen.empty(); }));
        EXPECT_EQ(seen, std::vector<int>{cmdplay});
    }
    QImage shot = client->grab().toImage();
    EXPECT_EQ(at(shot, ofdisc(cell).x(), ofdisc(cell).y()), QColor(255, 255, 0));
    oncommand(cmdtakeback);
    shot = client->grab().toImage();
    EXPECT_EQ(at(shot, ofdisc(cell).x(), ofdisc(cell).y()), QColor(Qt::black));
}

// A new game whose person is to move: a Play that an earlier test kept from running is let run
// (it finds its board replaced and does nothing).
static void freshgame() {
    oncommand(cmdnewgame);
    if (currentturn() == Turn::playdropped) oncommand(cmdplay);
}

// With Animation on, a dropped disc falls from above the board into its cell: the frames show it
// lower each time, it lands after a quarter of a second, and then the frames stop.
TEST(Window, ADroppedDiscFallsIntoItsCell) {
    setanimation(1);
    freshgame();
    twoplayers = 1;  // no engine reply
    const Rect cell = cellrect(3, 0);
    // The lowest row of the column where the disc's yellow is, or -1.
    auto lowestyellow = [&] {
        const QImage shot = client->grab().toImage();
        for (int y = cell.bottom - 2; y >= toolbarheight; y--)
            if (at(shot, centre(cell).x(), y) == QColor(255, 255, 0)) return y;
        return -1;
    };
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(centre(cell).x(), 100));
    EXPECT_EQ(heights[3], 1) << "the record has the disc at once";
    EXPECT_TRUE(falling());
    std::vector<int> seen;
    while (falling() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        seen.push_back(lowestyellow());
        QTest::qWait(15);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(falling());
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << "250 ms, and frames late on a busy machine";
    ASSERT_GE(seen.size(), 3u) << "frames were drawn";
    EXPECT_LT(seen.front(), cell.top) << "it starts above its cell";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "and only goes down";
    EXPECT_GT(lowestyellow(), cell.top + (cell.bottom - cell.top) / 2) << "it lies in its cell";
    twoplayers = 0;
    oncommand(cmdnewgame);
    setanimation(0);
}

// A command during a fall ends it at once; with Animation off nothing falls at all.
TEST(Window, ACommandEndsAFallAndOffMeansNoFall) {
    const Rect cell = cellrect(2, 0);
    for (int command : {int(cmdtakeback), int(cmdnewgame), 0}) {
        SCOPED_TRACE(command);
        setanimation(command != 0);
        freshgame();
        twoplayers = 1;
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(centre(cell).x(), 100));
        EXPECT_EQ(falling(), command != 0);
        if (command) {
            oncommand(command);
            EXPECT_FALSE(falling());
            EXPECT_EQ(heights[2], 0);
        }
        const QImage shot = client->grab().toImage();
        EXPECT_EQ(at(shot, ofdisc(cell).x(), ofdisc(cell).y()), command ? QColor(Qt::black) : QColor(255, 255, 0));
    }
    twoplayers = 0;
    setanimation(0);
    oncommand(cmdnewgame);
}

// The engine's reply waits until the person's disc has landed, and it falls as well. (On a machine
// so busy that the reply comes after the person's disc has landed there is nothing to wait for;
// the order is then checked as far as it can be.)
TEST(Window, TheEnginesDiscFallsAfterThePersons) {
    setanimation(1);
    oncommand(cmdbeginner);
    freshgame();
    const Rect person = cellrect(3, 0);
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(centre(person).x(), 100));
    ASSERT_TRUE(waitfor([] { return movecount == 2; }, 5000)) << "the engine replied";
    const bool bothfalling = std::popcount(fallview().waiting) == 2;
    const int reply = movelist[1];
    const Rect replycell = cellrect(reply, heights[reply] - 1);
    int framesbefore = 0;  // frames in which the person's disc has not landed yet
    while (falling()) {
        const QImage shot = client->grab().toImage();
        const bool personlanded = at(shot, ofdisc(person).x(), ofdisc(person).y()) == QColor(255, 255, 0);
        const bool replyshown = at(shot, ofdisc(replycell).x(), ofdisc(replycell).y()) == QColor(255, 0, 0);
        if (!personlanded) {
            framesbefore++;
            EXPECT_FALSE(replyshown) << "the reply is in its cell before the person's disc";
        }
        QTest::qWait(10);
    }
    if (bothfalling) {
        EXPECT_GT(framesbefore, 0);
    }
    const QImage shot = client->grab().toImage();
    EXPECT_EQ(at(shot, ofdisc(replycell).x(), ofdisc(replycell).y()), QColor(255, 0, 0));
    setanimation(0);
    oncommand(cmdnewgame);
}

TEST(Window, ClicksOnTheBarsDropNothing) {
    oncommand(cmdnewgame);
    // The empty stretch of the toolbar at the right, and the status bar, above column 6.
    const int x = centre(cellrect(6, 0)).x();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(x, toolbar->height() / 2));
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(x, statusbar->geometry().center().y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(heights[6], 0);
    EXPECT_EQ(movecount, 0);
}

TEST(Window, ResizeKeepsWidthHeightMinus40) {
    Rect start = windowrect();
    // The bottom edge pulled down until the window is 500 high.
    window->resize(window->width(), window->height() + 500 - (start.bottom - start.top));
    EXPECT_TRUE(waitfor([] {
        Rect r = windowrect();
        return r.bottom - r.top == 500 && r.right - r.left == 460;
    }));
    EXPECT_EQ(windowrect().left, start.left);
    EXPECT_EQ(clientwidth, client->width());
    EXPECT_EQ(boardheight, client->height() - toolbarheight);
    QImage shot = client->grab().toImage();
    for (int c = 0; c < 7; c++)
        for (int r = 0; r < 6; r++)
            EXPECT_EQ(at(shot, centre(cellrect(c, r)).x(), centre(cellrect(c, r)).y()), QColor(Qt::black));
    EXPECT_EQ(toolbar->width(), client->width());

    // The left edge pulled out: the width springs back and the window follows sideways.
    window->setGeometry(window->geometry().adjusted(-40, 0, 0, 0));
    EXPECT_TRUE(waitfor([&] {
        Rect r = windowrect();
        return r.left == start.left - 40 && r.right - r.left == 460;
    }));

    setwindowrect(start);
    EXPECT_TRUE(waitfor([&] {
        Rect r = windowrect();
        return r.left == start.left && r.right == start.right && r.bottom == start.bottom;
    }));
}

// Maximized, the window system decides the size: the rule leaves it alone, the cells are square
// and the board is centred with nothing but background around it.
TEST(Window, MaximizedTheBoardIsCentredWithSquareCells) {
    const Rect start = windowrect();
    window->showMaximized();
    ASSERT_TRUE(waitfor([] { return window->isMaximized() && client->width() > 600; }));
    QTest::qWait(400);  // the sizing rule would have run by now
    EXPECT_TRUE(window->isMaximized());
    const Rect first = cellrect(0, 0), last = cellrect(6, 5);
    EXPECT_EQ(first.right - first.left, first.bottom - first.top);
    const int left = first.left, right = client->width() - last.right;
    EXPECT_LE(std::abs(left - right), 1);
    const int top = last.top - toolbarheight, bottom = client->height() - statusbarheight() - first.bottom;
    EXPECT_LE(std::abs(top - bottom), 1);
    QImage shot = client->grab().toImage();
    const QColor grey(darkgrey.red, darkgrey.green, darkgrey.blue);
    // The margins around the board, on the sides where there is room, are background.
    const int midx = client->width() / 2, midy = (first.bottom + last.top) / 2;
    struct Spot {
        int margin, x, y;
    } spots[] = {{left, left / 2, midy},
                 {right, client->width() - right / 2 - 1, midy},
                 {top, midx, toolbarheight + top / 2},
                 {bottom, midx, first.bottom + bottom / 2}};
    int margins = 0;
    for (const Spot& p : spots) {
        if (p.margin < 3) continue;
        margins++;
        EXPECT_EQ(at(shot, p.x, p.y), grey) << p.x << "," << p.y;
    }
    EXPECT_GE(margins, 2) << "the screen is not shaped like the board";
    EXPECT_EQ(at(shot, ofdisc(last).x(), ofdisc(last).y()), QColor(Qt::black));
    window->showNormal();
    setwindowrect(start);
    EXPECT_TRUE(waitfor([&] {
        Rect r = windowrect();
        return !window->isMaximized() && r.right - r.left == start.right - start.left &&
               r.bottom - r.top == start.bottom - start.top;
    }));
}

// However small the window is made, the toolbar, the board and the status bar stay apart.
TEST(Window, TheClientAreaHasAMinimumSize) {
    const Rect start = windowrect();
    window->resize(40, 40);
    QTest::qWait(400);
    EXPECT_GE(client->width(), toolbar->sizeHint().width());
    const Rect top = cellrect(3, 5), bottom = cellrect(3, 0);
    EXPECT_GE(top.top, toolbar->geometry().bottom());
    EXPECT_GE(bottom.right - bottom.left, 16);
    EXPECT_LE(bottom.bottom, statusbar->geometry().top());
    setwindowrect(start);
    EXPECT_TRUE(waitfor([&] {
        Rect r = windowrect();
        return r.right - r.left == start.right - start.left && r.bottom - r.top == start.bottom - start.top;
    }));
}

// On a screen scaled by two (run with QT_SCALE_FACTOR=2) the board is drawn at the screen's
// resolution, not drawn small and enlarged.
TEST(Window, TheBoardIsDrawnAtTheScreensPixelRatio) {
    const qreal ratio = client->devicePixelRatioF();
    EXPECT_EQ(bitmapsize(memdc), QSize(int(screenw * ratio), int(screenh * ratio)));
    QImage shot = client->grab().toImage();
    EXPECT_EQ(shot.width(), int(client->width() * ratio));
    // The outline of a disc is one device pixel wide: at twice the ratio, twice as many pixels
    // of a cell's row are inside its black disc between the grey corners.
    oncommand(cmdnewgame);
    shot = client->grab().toImage();
    const Rect cell = cellrect(3, 2);
    const int y = int(((cell.top + cell.bottom) / 2) * ratio);
    int inside = 0;
    for (int x = int(cell.left * ratio); x < int(cell.right * ratio); x++)
        inside += shot.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_GE(inside, int((cell.right - cell.left - 4) * ratio));
}

// Text on the bitmap: in its colour and inside its box alone, its capitals as tall as the box, or
// as wide as the box where the text is wide. Also on a screen scaled by two.
TEST(Window, TextStandsInItsBoxInItsColour) {
    const Colour green{60, 220, 100};
    struct Case {
        const char* text;
        Rect box;
        bool tall;  // fills the box's height; else its width
    } cases[] = {
        {"W5", {10, 10, 110, 40}, true},
        {"L18", {130, 20, 160, 40}, false},
        {"D", {10, 60, 60, 80}, true},
        {"\u2026", {80, 60, 120, 80}, false},
    };
    for (const Case& c : cases) {
        Bitmap* b = createbitmap(200, 100);
        selectbrush(b, {0, 0, 0});
        patternfill(b, {0, 0, 200, 100});
        drawtext(b, c.box, c.text, green);
        int top = 100, bottom = -1, left = 200, right = -1, outside = 0;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 200; x++) {
                const Colour p = bitmappixel(b, x, y);
                if (p.green < 110) continue;  // the letters are antialiased: their cores only
                const bool in = x >= c.box.left && x < c.box.right && y >= c.box.top && y < c.box.bottom;
                if (!in) outside++;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        deletebitmap(b);
        EXPECT_EQ(outside, 0) << c.text;
        ASSERT_GE(bottom, top) << c.text << ": nothing drawn";
        const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
        if (c.tall) {
            EXPECT_GE(bottom - top + 1, h * 8 / 10) << c.text;
            EXPECT_LE(std::abs((top + bottom + 1) - (c.box.top + c.box.bottom)), 3) << c.text << ": centred";
        } else if (std::string(c.text) != "\u2026") {
            EXPECT_GE(right - left + 1, w * 7 / 10) << c.text;
        }
        EXPECT_LE(std::abs((left + right + 1) - (c.box.left + c.box.right)), 3) << c.text << ": centred";
    }
}

// Show Move Values on the real window: the labels come from the analysis thread through the
// event loop, the best one on its plate; over a column the tooltip says its value in words, and
// the board's accessible description says it too.
TEST(Window, TheValuesOfTheMovesAreShownAndSaid) {
    freshgame();
    oncommand(cmdtwoplayers);
    for (char ch : std::string("5554224333234511764415115")) oncommand(cmdcolumn1 + (ch - '1'));
    oncommand(cmdmovevalues);
    const std::string said = "Red wins by playing here, with at most 6 red discs, this one included";
    const Rect cell = cellrect(5, heights[5]);
    const QPoint middle = centre(cell);
    EXPECT_TRUE(waitfor([&] { return boardtooltip(middle.x(), middle.y()) == said; }, 20000));
    QHelpEvent help(QEvent::ToolTip, middle, client->mapToGlobal(middle));
    QApplication::sendEvent(client, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), said);
    QToolTip::hideText();
    EXPECT_TRUE(client->accessibleDescription().contains(QString::fromStdString("Column 6: " + said + ".")))
        << client->accessibleDescription().toStdString();
    // The best move's plate, in the colour of a win, above the letters.
    const Rect plate = valueplatebox(cell);
    QImage shot = client->grab().toImage();
    EXPECT_EQ(at(shot, middle.x(), plate.top + 3), QColor(valuewin.red, valuewin.green, valuewin.blue));
    oncommand(cmdmovevalues);
    oncommand(cmdtwoplayers);
    freshgame();
}

// Review Game shows the graph below the board; a click on a point moves the board there, and the
// hover text says the move; Close Review hides the panel and gives the board its room back.
TEST(Window, AClickOnTheReviewsGraphMovesTheBoard) {
    // The game's book in the current folder, where it is looked for first; the service reads it
    // when it starts again.
    std::filesystem::copy_file(BOOKFILE, bookname, std::filesystem::copy_options::overwrite_existing);
    stopengine();
    freshgame();
    oncommand(cmdtwoplayers);
    for (char ch : std::string("4141417")) oncommand(cmdcolumn1 + (ch - '1'));  // yellow's blunder last
    const int fullrow = cellrect(0, 0).bottom;
    oncommand(cmdreview);
    QWidget* graph = nullptr;
    for (QWidget* w : client->findChildren<QWidget*>())
        if (w->accessibleName() == "Graph of the game" && w->isVisible()) graph = w;
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(waitfor([] { return shownreview().complete(); }, 20000));
    EXPECT_TRUE(waitfor([&] { return cellrect(0, 0).bottom <= graph->mapTo(client, QPoint(0, 0)).y(); }))
        << "the board stands above the panel";
    GraphPicture picture = graphpicture(shownreview(), -1, false);
    const GraphLayout layout = graphlayout(graph->rect(), picture, graph->fontMetrics().height());
    const QPoint point(graphx(layout, picture, 6), layout.plot.center().y());
    QTest::mouseClick(graph, Qt::LeftButton, {}, point);
    EXPECT_EQ(movecount, 6);
    EXPECT_EQ(board[cellat(6, 0)], 0) << "yellow's blunder taken back";
    QHelpEvent help(QEvent::ToolTip, point, graph->mapToGlobal(point));
    QApplication::sendEvent(graph, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "Move 6, Red in column 1: the game was lost already; this loses on move 7, 4 holds out to move 21");
    QToolTip::hideText();
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graphx(layout, picture, 7), layout.plot.center().y()));
    EXPECT_EQ(movecount, 7);
    oncommand(cmdreviewclose);
    EXPECT_FALSE(graph->isVisible());
    EXPECT_TRUE(waitfor([&] { return cellrect(0, 0).bottom == fullrow; })) << "the board has its room again";
    oncommand(cmdtwoplayers);
    freshgame();
    stopengine();
    std::filesystem::remove(bookname);
}

// The review's panel follows High Contrast as the board does: white words on black, the buttons
// dark grey with white words; Classic gives it the desktop's colours again.
TEST(Window, TheReviewPanelFollowsHighContrast) {
    std::filesystem::copy_file(BOOKFILE, bookname, std::filesystem::copy_options::overwrite_existing);
    stopengine();
    freshgame();
    oncommand(cmdtwoplayers);
    oncommand(cmdcolumn1 + 3);
    oncommand(cmdreview);
    QWidget* graph = nullptr;
    for (QWidget* w : client->findChildren<QWidget*>())
        if (w->accessibleName() == "Graph of the game" && w->isVisible()) graph = w;
    ASSERT_NE(graph, nullptr);
    QWidget* panel = graph->parentWidget();
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
    ASSERT_FALSE(labels.isEmpty());
    ASSERT_FALSE(buttons.isEmpty());
    const QPalette desktop = QApplication::palette();
    const struct {
        int command;
        QColor ground, words, buttonwords;
    } steps[] = {
        {cmdhighcontrast, Qt::black, Qt::white, Qt::white},
        {cmdclassic, desktop.color(QPalette::Window), desktop.color(QPalette::WindowText),
         desktop.color(QPalette::ButtonText)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        oncommand(step.command);
        EXPECT_TRUE(waitfor([&] { return panel->palette().color(QPalette::Window) == step.ground; }));
        EXPECT_EQ(labels.first()->palette().color(QPalette::WindowText), step.words);
        EXPECT_EQ(buttons.first()->palette().color(QPalette::ButtonText), step.buttonwords);
        const QImage shot = panel->grab().toImage();
        EXPECT_EQ(at(shot, 1, 1), step.ground) << "the panel's ground";
    }
    oncommand(cmdreviewclose);
    oncommand(cmdtwoplayers);
    freshgame();
    stopengine();
    std::filesystem::remove(bookname);
}

// Options > Opponent: full strength by default, one check mark among the six, and the choice
// is the program's setting.
TEST(Window, TheOpponentMenuChoosesAFriendlyStrength) {
    QMenu* opponent = nullptr;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->menu() && a->text() == "Opponent") opponent = a->menu();
    ASSERT_TRUE(opponent);
    const QList<QAction*> items = opponent->actions();
    ASSERT_EQ(items.size(), 6);
    const auto checked = [&] {
        int n = -1;
        for (int i = 0; i < items.size(); i++)
            if (items[i]->isChecked()) n = n == -1 ? i : -2;
        return n;
    };
    EXPECT_EQ(checked(), 0);
    EXPECT_EQ(friendlystrength, 0);
    items[5]->trigger();
    EXPECT_EQ(items[5]->text(), "Club player");
    EXPECT_EQ(checked(), 5);
    EXPECT_EQ(friendlystrength, 5);
    items[0]->trigger();
    EXPECT_EQ(checked(), 0);
    EXPECT_EQ(friendlystrength, 0);
}

// The Statistics window: every opponent's line, sorted by a click on a column's header, and
// Reset only once it is confirmed.
TEST(Window, TheStatisticsWindowSortsAndResetsWhenConfirmed) {
    statistics = Statistics{};
    statistics.opponent[1] = {5, 0, 1, 0};
    statistics.opponent[friendlyopponent + 4] = {9, 2, 3, 1};
    const auto column = [](QTableWidget* t, int c) {
        QStringList l;
        for (int r = 0; r < t->rowCount(); r++) l << t->item(r, c)->text();
        return l;
    };
    whenmodal([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Statistics");
        EXPECT_EQ(d->parentWidget(), window);
        auto* table = d->findChild<QTableWidget*>("statisticstable");
        ASSERT_TRUE(table);
        ASSERT_EQ(table->rowCount(), opponentcount);
        ASSERT_EQ(table->columnCount(), 5);
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Wins");
        EXPECT_EQ(column(table, 0).front(), "Beginner");
        EXPECT_EQ(column(table, 0).back(), "2 Players");
        // Wins, most first: a number sorts as a number.
        table->sortByColumn(1, Qt::DescendingOrder);
        EXPECT_EQ(column(table, 0).mid(0, 2), QStringList({"Club player", "Intermediate"}));
        EXPECT_EQ(column(table, 1).mid(0, 3), QStringList({"9", "5", "0"}));
        table->sortByColumn(0, Qt::AscendingOrder);
        EXPECT_EQ(column(table, 0).front(), "Beginner") << "the names sort in the menus' order";
        auto* reset = d->findChild<QPushButton*>("reset");
        ASSERT_TRUE(reset);
        // No: nothing is forgotten.
        whenmodal([](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), "Forget the wins, draws and losses against every opponent?");
            box->button(QMessageBox::No)->click();
        });
        reset->click();
        EXPECT_EQ(statistics.opponent[1].wins, 5);
        whenmodal([](QWidget* q) {
            if (auto* box = qobject_cast<QMessageBox*>(q)) box->button(QMessageBox::Yes)->click();
        });
        reset->click();
        EXPECT_EQ(statistics.opponent[1].wins, 0);
        EXPECT_EQ(column(table, 1), QStringList(QList<QString>(opponentcount, "0")));
        d->reject();
    });
    oncommand(cmdstatistics);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST(Window, AboutClosesWithOkAndEnterOnly) {
    whenmodal([](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "About Dropstone");
        EXPECT_EQ(d->parentWidget(), window);
        QLabel* picture = nullptr;
        QLabel* text = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>()) (l->pixmap().isNull() ? text : picture) = l;
        ASSERT_TRUE(picture && text);
        EXPECT_EQ(picture->size(), QSize(200, 79));
        EXPECT_TRUE(text->text().contains("2.0"));
        EXPECT_TRUE(text->text().endsWith("Free software under the GNU GPL,\nversion 3 or later."));
        // Every line shows whole in the dialog's font.
        EXPECT_GE(text->width(), text->sizeHint().width());
        EXPECT_GE(text->height(), text->sizeHint().height());
        QPushButton* ok = d->findChild<QPushButton*>();
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text(), "OK");
        for (QWidget* child : {static_cast<QWidget*>(picture), static_cast<QWidget*>(text),
                               static_cast<QWidget*>(ok)})
            EXPECT_TRUE(d->rect().contains(child->geometry())) << child->metaObject()->className();
        EXPECT_LT(text->geometry().bottom(), ok->geometry().top());
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(runaboutdialog(), 0);
    whenmodal([](QWidget* w) {
        if (auto* ok = w->findChild<QPushButton*>()) QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(runaboutdialog(), 0);
}

TEST(Window, MessageBoxIsOwnedAndHasOnlyOk) {
    const char* text = "Dropstone could not open\nthe file help2.htm\nError code 2: File not found";
    whenmodal([text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), window);
        EXPECT_EQ(box->windowTitle(), "Error !");
        EXPECT_EQ(box->text(), text);
        ASSERT_EQ(box->buttons().size(), 1);
        box->button(QMessageBox::Ok)->click();
    });
    messagebox(text, "Error !");
}

// The end-of-game box: wide enough for its caption, beside the board where the screen has room.
TEST(Window, TheEndBoxIsWideForItsCaptionAndBesideTheBoard) {
    const Rect low = cellrect(0, 0), high = cellrect(6, 5);
    const QRect board(client->mapToGlobal(QPoint(low.left, high.top)),
                      QSize(high.right - low.left, low.bottom - high.top));
    for (const char* caption : {"game over", "game over!"}) {
        bool seen = false;
        whenmodal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            seen = true;
            EXPECT_EQ(box->windowTitle(), caption);
            EXPECT_EQ(box->text(), "I lose");
            QFont bold = box->font();
            bold.setBold(true);
            EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(caption) + 100);
            const QRect frame = box->frameGeometry();
            if (layer::besideboard(board, frame.size(), window->screen()->availableGeometry(), 12)) {
                EXPECT_FALSE(frame.intersects(board)) << "the board stays in view";
            }
            box->button(QMessageBox::Ok)->click();
        });
        endofgamebox("I lose", caption, {low.left, high.top, high.right, low.bottom});
        EXPECT_TRUE(seen);
    }
}

// The clipboard of the desktop: Copy Position's text is what Paste Position reads back.
TEST(Window, TheClipboardKeepsThePosition) {
    setclipboardtext("4453");
    EXPECT_EQ(clipboardtext(), "4453");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "4453");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("3 3 4 2 -1 "));
    EXPECT_EQ(clipboardtext(), "3 3 4 2 -1 ");
}

TEST(Window, FileDialogsShowTheFiltersAndReturnTheName) {
    const FileFilter filters[] = {{"four in a row games *.c4", " *.c4"}, {" all files *.*", " *.*"}};
    const std::string name = std::filesystem::current_path().string() + "/saved game.c4";
    std::ofstream(name) << "3 -1 ";
    struct Case {
        bool save;
        int count;
        bool confirm;
        QStringList filters;  // what the dialog filters by
        QStringList shown;    // what its list of file types shows: each pattern once
    } cases[] = {
        {true, 2, true, {"four in a row games *.c4 (*.c4)", "all files *.* (*)"}, {"four in a row games *.c4", "all files *.*"}},
        {false, 1, true, {"four in a row games *.c4 (*.c4)"}, {"four in a row games *.c4"}},
        {false, 1, false, {"four in a row games *.c4 (*.c4)"}, {"four in a row games *.c4"}},
    };
    for (const Case& c : cases) {
        QStringList filtered, shown;
        whenmodal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d) return;
            filtered = d->nameFilters();
            auto* types = d->findChild<QComboBox*>("fileTypeCombo");
            EXPECT_TRUE(types);
            for (int i = 0; types && i < types->count(); i++) shown << types->itemText(i);
            EXPECT_EQ(d->parentWidget(), window);
            if (!c.confirm) return d->reject();
            d->selectFile(QString::fromStdString(name));
            static_cast<QDialog*>(d)->accept();  // as the Open or Save button does
        });
        std::string chosen = "unchanged";
        bool ok = c.save ? savefiledialog(filters, c.count, chosen) : openfiledialog(filters, c.count, chosen);
        EXPECT_EQ(ok, c.confirm) << c.save;
        EXPECT_EQ(chosen, c.confirm ? name : "unchanged") << c.save;
        EXPECT_EQ(filtered, c.filters) << c.save;
        EXPECT_EQ(shown, c.shown) << c.save;
    }
}

// The game's help window: the page shown, its links to the pages beside it followed by a click,
// Back going back, "page#section" as the place to show; a missing page is refused.
TEST(Window, TheHelpWindowShowsPagesAndFollowsTheirLinks) {
    const ScratchFolder scratch("dropstone-help");
    const std::string a = scratch.path() + "/a.htm", b = scratch.path() + "/b.htm";
    std::ofstream(a) << "<html><head><title>Page A</title></head><body><p>See <a href=\"b.htm#part\">the other "
                        "page</a>.</p></body></html>";
    std::ofstream(b) << "<html><head><title>Page B</title></head><body><p>top</p><h2 id=\"part\">Part</h2>"
                        "<p><a href=\"a.htm\">back to A</a></p></body></html>";
    EXPECT_FALSE(showhelpwindow((scratch.path() + "/missing.htm").c_str()));
    ASSERT_TRUE(showhelpwindow(a.c_str()));
    QTextBrowser* browser = helpbrowser();
    ASSERT_TRUE(browser);
    QWidget* help = browser->window();
    EXPECT_TRUE(waitfor([&] { return help->isVisible(); }));
    EXPECT_NE(help, window);
    EXPECT_EQ(help->windowTitle(), "Page A");
    EXPECT_FALSE(help->geometry().intersects(window->geometry()) &&
                 window->screen()->availableGeometry().width() > window->width() + help->width())
        << "beside the game where the screen has room";

    QTextCursor link = browser->document()->find("the other page");
    ASSERT_FALSE(link.isNull());
    QTextCursor at(browser->document());
    at.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(at).center());
    EXPECT_TRUE(waitfor([&] { return browser->source().fileName() == "b.htm"; }));
    EXPECT_EQ(browser->source().fragment(), "part");
    EXPECT_EQ(help->windowTitle(), "Page B");
    browser->backward();
    EXPECT_EQ(browser->source().fileName(), "a.htm");

    ASSERT_TRUE(showhelpwindow((b + "#part").c_str()));  // the one window, at the place asked for
    EXPECT_EQ(helpbrowser(), browser);
    EXPECT_EQ(browser->source().fileName(), "b.htm");
    EXPECT_EQ(browser->source().fragment(), "part");
    help->close();
}

TEST(Window, OpenDocumentOfAMissingFileIs2) { EXPECT_EQ(opendocument("no-such-page.htm"), 2); }

// PATH for as long as it lives: a folder of the test's own, so the desktop's opener is the one
// the test puts there, or none.
struct OwnPath {
    ScratchFolder folder{"dropstone-path"};
    std::string old = getenv("PATH") ? getenv("PATH") : "";
    OwnPath() { setenv("PATH", folder.path().c_str(), 1); }
    ~OwnPath() { setenv("PATH", old.c_str(), 1); }
    // An opener that ends with status.
    void opener(int status) const {
        const std::string name = folder.path() + "/xdg-open";
        std::ofstream(name) << "#!/bin/sh\nexit " << status << "\n";
        std::filesystem::permissions(name, std::filesystem::perms::owner_all);
    }
};

// The desktop's opener that starts and then fails (no browser for a page, its exit status): the
// game's own help window shows the page after all. One that succeeds leaves it to the opener.
TEST(Window, AnOpenerThatFailsBringsTheHelpWindow) {
    const ScratchFolder scratch("dropstone-opener");
    const std::string page = scratch.path() + "/page.htm", other = scratch.path() + "/other.htm";
    std::ofstream(page) << "<html><head><title>The Page</title></head><body><p>text</p></body></html>";
    std::ofstream(other) << "<html><head><title>Other</title></head><body><p>text</p></body></html>";
    const OwnPath path;
    path.opener(0);
    EXPECT_EQ(opendocument(other.c_str()), 33);
    QTest::qWait(500);
    EXPECT_TRUE(!helpbrowser() || helpbrowser()->source().fileName() != "other.htm") << "the opener did it";
    path.opener(3);
    EXPECT_EQ(opendocument(page.c_str()), 33);
    EXPECT_TRUE(waitfor([] { return helpbrowser() && helpbrowser()->source().fileName() == "page.htm"; }, 5000));
    QWidget* help = helpbrowser()->window();
    EXPECT_TRUE(waitfor([&] { return help->isVisible(); }));
    EXPECT_EQ(help->windowTitle(), "The Page");
    help->close();
}

// The game's help page in the help window at its start width: its lines wrap, with no
// horizontal scrollbar; and the window is placed beside the game only where a side has room.
TEST(Window, TheHelpPageFitsTheHelpWindowsWidth) {
    for (const char* page : {"help2.htm", "dstutorial.htm"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(showhelpwindow((std::string(HELPPAGES) + "/" + page).c_str()));
        QTextBrowser* browser = helpbrowser();
        QWidget* help = browser->window();
        EXPECT_TRUE(waitfor([&] { return help->isVisible(); }));
        QTest::qWait(100);
        EXPECT_EQ(browser->horizontalScrollBar()->maximum(), 0) << "at " << help->width() << " pixels";
        EXPECT_GT(browser->verticalScrollBar()->maximum(), 0);
        const QRect screen = window->screen()->availableGeometry();
        const int room = std::max(screen.right() - window->frameGeometry().right(),
                                  window->frameGeometry().left() - screen.left());
        if (room >= 480) {
            EXPECT_FALSE(help->frameGeometry().intersects(window->frameGeometry()));
        }
        help->close();
    }
}

// "page.htm#section": the user's program gets the page's file address with the section as its
// fragment; a page that does not exist is still 2. A text browser stands in for the program.
TEST(Window, OpenDocumentOpensASectionOfALocalPage) {
    const OwnPath path;  // no opener of the desktop: Qt's openUrl, which the handler takes
    const ScratchFolder scratch("dropstone-open");
    const std::string page = scratch.path() + "/page #1.htm";
    std::ofstream(page) << "<html><body><h2 id=\"about\">About</h2></body></html>";
    QTextBrowser viewer;
    QDesktopServices::setUrlHandler("file", &viewer, "setSource");
    EXPECT_EQ(opendocument((page + "#about").c_str()), 33);
    EXPECT_EQ(opendocument((scratch.path() + "/none.htm#about").c_str()), 2);
    QDesktopServices::unsetUrlHandler("file");
    QUrl expected = QUrl::fromLocalFile(QString::fromStdString(page));
    expected.setFragment("about");
    EXPECT_EQ(viewer.source(), expected) << viewer.source().toString().toStdString();
}

TEST(Window, DroppedLocalFileLoadsUnderItsFullName) {
    std::string name = std::filesystem::current_path().string() + "/" + std::string(200, 'g') + ".c4";
    std::ofstream(name) << "3 3 -1 ";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(name)), QUrl("https://example.org/x.c4")});
    QDragEnterEvent enter(QPoint(10, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &drop);
    EXPECT_TRUE(waitfor([] { return replaylimit == 2 && movelist[0] == 3 && movelist[1] == 3; }));

    QMimeData web;
    web.setUrls({QUrl("https://example.org/x.c4")});
    QDragEnterEvent refused(QPoint(10, 100), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(Window, CommandsPostedFromAnotherThreadArrive) {
    Swallow s;
    std::thread([] { postcommand(cmdtwoplayers); }).join();
    EXPECT_TRUE(waitfor([] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<int>{cmdtwoplayers});
}

static std::string readfile(const char* name) {
    std::ifstream f(name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string exitmode;
    for (int i = 1; i < argc; i++)
        if (std::string(argv[i]).rfind("--exit=", 0) == 0) exitmode = argv[i] + 7;
    // "c4.ini" and the search log go to a fresh folder: an empty "c4.ini" there keeps them in it.
    const ScratchFolder folder("dropstone-gui");
    if (!folder.enter()) return 1;
    std::ofstream("c4.ini").close();
    // The tests of drawing see each disc where it lands at once; those of the falls switch it on.
    std::ofstream("dropstone.ini") << "animation=0\n";
    setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder.path() + "/state").c_str(), 1);
    std::vector<std::string> args = platforminit(argc, argv);
    args.resize(1);
    if (exitmode == "file") {
        std::ofstream("game.c4") << "3 2 -1 ";
        args.push_back("game.c4");
    }

    int result = 1;
    std::string firstwrite;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) return postquit(1);
        QTest::qWait(50);  // the commands posted at creation have run
        if (exitmode.empty()) {
            result = RUN_ALL_TESTS();
            postquit(result);
        } else if (exitmode == "quit") {
            dispatch(cmdquit);
        } else if (exitmode == "file") {
            // Loaded as a dropped file is, after the commands of the start-up.
            result = movelist[0] == 3 && movelist[1] == 2 && replaylimit == 2 && movecount == 0 ? 0 : 1;
            dispatch(cmdquit);
        } else {
            window->close();
            firstwrite = readfile("c4.ini");
            std::ofstream("c4.ini") << "closed once";
            QCloseEvent again;  // the window system closing it once more must not destroy it again
            QApplication::sendEvent(window, &again);
        }
    });
    int value = programentry(args);
    if (exitmode.empty() || exitmode == "file") return value == 0 ? result : 1;

    std::string ini = readfile("c4.ini");
    // A fresh folder: Beginner and option B on.
    bool ok = value == 0 && (exitmode == "quit" ? ini.empty() : firstwrite == "0 1" && ini == "closed once");
    std::printf("exit %s: quit value %i, c4.ini \"%s\" (first written \"%s\")\n", exitmode.c_str(), value,
                ini.c_str(), firstwrite.c_str());
    return ok ? 0 : 1;
}
