// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the user's language, the options that need no window, our platform layer, then
// the front end's start-up and message loop.
#include "folders.h"
#include "language.h"
#include "mainwindow.h"

int main(int argc, char** argv) {
    initlanguage(localefolder());
    int status = 0;
    if (earlycommandline(argc, argv, status)) return status;
    const std::vector<std::string> args = platforminit(argc, argv);
    return programentry(args);
}
