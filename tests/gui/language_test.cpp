// SPDX-License-Identifier: GPL-3.0-or-later
// The real window in German on Qt's offscreen platform: the game's texts from its catalogue, Qt's
// own (the Open dialog, key names) from Qt's translations, and the About box grown for a longer
// translation (Italian). Run with LOCPATH naming the locales of po/ (po/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <cstdlib>
#include <fstream>

#include "../scratchfolder.h"
#include "language.h"
#include "layer.h"
#include "mainwindow.h"
#include "modal.h"
#include "resources.h"

using namespace layer;

namespace {

// Switches the running process to another locale. LC_ALL outranks LANG and the other LC_
// variables, but for messages gettext lets LANGUAGE outrank even that, so a LANGUAGE left over
// from the developer's own session would pick the wrong catalogue. Both are settled before
// initlanguage, which is told only the catalogues' folder.
void speak(const char* locale) {
    setenv("LC_ALL", locale, 1);
    unsetenv("LANGUAGE");
    initlanguage(DROPSTONE_BUILD_LOCALEDIR);
}

// Actions without a text, as separators are, drop out, so the expected lists hold only readable
// entries, in their order on screen.
std::vector<std::string> texts(const QList<QAction*>& actions) {
    std::vector<std::string> out;
    for (QAction* a : actions)
        if (!a->text().isEmpty()) out.push_back(a->text().toStdString());
    return out;
}

}  // namespace

// Relies on main having chosen German before the window was built.
TEST(German, TheWindowItsMenusAndKeys) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Dropstone für Windows 2.0");
    EXPECT_EQ(texts(window->menuBar()->actions()),
              (std::vector<std::string>{"&Datei", "&Spiel", "&Optionen", "&Hilfe"}));
    const QMenu* file = window->menuBar()->actions().front()->menu();
    ASSERT_TRUE(file);
    // The key beside the item is Qt's own text, in German as well.
    EXPECT_EQ(texts(file->actions()), (std::vector<std::string>{"Spiel speichern\tStrg+S", "Spiel laden\tStrg+O",
                                                                "&Beenden\tStrg+Q"}));
    EXPECT_STREQ(ontooltip(cmdnewgame), "Neues Spiel");
    EXPECT_EQ(client->accessibleName().toStdString(), "Spielbrett");
    // The whole turn fits beside no engine line, measured as German.
    EXPECT_EQ(shownstatustext(1).toStdString(), "Gelb am Zug — du");
}

TEST(German, TheOpenDialogIsQtsInGerman) {
    // Without this file the dialog would merely come up in English, so its absence is reported
    // first, with the package that brings it.
    ASSERT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        << "Qt's translations are missing (qt6-translations-l10n, scripts/install-deps)";
    std::string title, filter, buttons;
    // The callback must be waiting before dispatch opens the dialog, since the strings it fills
    // are read as soon as dispatch returns.
    whenmodal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        title = d->windowTitle().toStdString();
        filter = d->nameFilters().value(0).toStdString();
        // Joined into one string, the labels can be searched for a part, so a mnemonic's "&" does
        // not matter, and a failure prints them all.
        for (QPushButton* b : d->findChildren<QPushButton*>()) buttons += b->text().toStdString() + "|";
        // Rejecting closes the dialog with no file chosen, so no game is loaded.
        d->reject();
    });
    dispatch(cmdload);
    EXPECT_EQ(title, "Öffnen");
    EXPECT_EQ(filter, "Vier-gewinnt-Spiele *.c4 (*.c4)");
    EXPECT_NE(buttons.find("Abbrechen"), std::string::npos) << buttons;
}

// English keeps the box of the template; the Italian text, two lines longer, makes it taller, and
// its caption wider; every line shows whole, and the caption has its room.
TEST(German, TheAboutBoxGrowsForALongerTranslation) {
    // need is the size the text label asks for and label the size it got; text and ok are places
    // inside the dialog.
    struct Shown {
        QSize box, need, label;
        QRect text, ok;
        std::string title;
        int caption;  // the bold caption's width
    };
    // Opens the box in the current language, measures it from inside its modal loop and closes it,
    // so runaboutdialog returns with s filled.
    auto about = [] {
        Shown s;
        whenmodal([&s](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            ASSERT_TRUE(d);
            s.box = d->size();
            s.title = d->windowTitle().toStdString();
            // The title bar is not Qt's to measure, so the caption's width is estimated in the
            // application's font made bold.
            QFont bold = QApplication::font();
            bold.setBold(true);
            s.caption = QFontMetrics(bold).horizontalAdvance(d->windowTitle());
            for (QLabel* l : d->findChildren<QLabel*>()) {
                // The picture is a QLabel too; skipping labels with a pixmap leaves the text.
                if (!l->pixmap().isNull()) continue;
                s.need = l->sizeHint();
                s.label = l->size();
                s.text = l->geometry();
            }
            if (auto* ok = d->findChild<QPushButton*>()) s.ok = ok->geometry();
            d->done(0);
        });
        runaboutdialog();
        return s;
    };
    const Shown german = about();
    EXPECT_EQ(german.title, "Über Dropstone");
    speak("C.UTF-8");
    const Shown english = about();
    speak("it_IT.UTF-8");
    const Shown italian = about();
    // Back to German, which the other tests expect whatever order they run in.
    speak("de_DE.UTF-8");
    EXPECT_EQ(italian.title, "Informazioni su Dropstone");
    EXPECT_GT(italian.box.height(), english.box.height()) << "the Italian text has two lines more";
    for (const Shown* s : {&german, &english, &italian}) {
        SCOPED_TRACE(s->title);
        EXPECT_GE(s->label.width(), s->need.width());
        EXPECT_GE(s->label.height(), s->need.height());
        // QRect's bottom is the last row inside it, so the strict comparison means that text and
        // button share no row.
        EXPECT_LT(s->text.bottom(), s->ok.top());
        EXPECT_TRUE(QRect(QPoint(0, 0), s->box).contains(s->ok));
        EXPECT_GE(s->box.width(), s->caption + 100) << "room for the caption in the title bar";
        const int centre = s->ok.left() + s->ok.width() / 2;
        // Both sides are doubled to avoid halving an odd width, so 8 here allows 4 pixels off
        // centre. A button at 110, 80 wide, in a box 300 wide has its centre at 150 and gives 0.
        EXPECT_LE(std::abs(2 * centre - s->box.width()), 8) << "the button stays centred";
    }
    EXPECT_EQ(english.box, german.box) << "the German text and caption fit the template's box";
}

TEST(German, TheHelpWindowsTitleAndButtons) {
    // The temporary stream closes at the end of the statement, so the page is complete on disk
    // before it is shown. Its English title differs from the expected one on purpose: the window's
    // title must come from the catalogue.
    std::ofstream("help2.htm") << "<html><head><title>Dropstone Help</title></head><body>Help</body></html>";
    ASSERT_TRUE(showhelpwindow("help2.htm"));
    QTextBrowser* browser = helpbrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->window()->windowTitle().toStdString(), "Dropstone-Hilfe");
    const QToolBar* bar = browser->window()->findChild<QToolBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(texts(bar->actions()), (std::vector<std::string>{"Zurück", "Vorwärts", "Schließen"}));
    browser->window()->close();
}

// The order matters: the scratch folder is entered before the settings files are written by
// relative name, and the environment and the locale are set before platforminit and programentry
// read them. The tests then run from a timer inside the program's own message loop.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ScratchFolder folder("dropstone-german");
    if (!folder.enter()) return 1;
    std::ofstream("c4.ini").close();
    std::ofstream("dropstone.ini") << "animation=0\n";
    // Settings and state go below the scratch folder, so a run neither reads nor changes the
    // user's own.
    setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder.path() + "/state").c_str(), 1);
    speak("de_DE.UTF-8");
    std::vector<std::string> args = platforminit(argc, argv);
    // Only the program's name is passed on, so no argument is taken for a game to load.
    args.resize(1);
    // Stays 1 unless the tests run, so a program that ends early counts as a failure.
    int result = 1;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) return postquit(1);
        QTest::qWait(50);  // the commands posted at creation have run
        result = RUN_ALL_TESTS();
        postquit(result);
    });
    const int value = programentry(args);
    // Passing needs both a clean end of the program and passing tests.
    return value == 0 ? result : 1;
}
