// The program: our platform layer, then the front end's start-up and message loop.
#include "mainwindow.h"

int main(int argc, char** argv) {
    platforminit(argc, argv);
    return programentry();
}
