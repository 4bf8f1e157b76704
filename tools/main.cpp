// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyse.h"

// Passes the command line to analysemain and returns its exit status.
int main(int argc, char** argv) { return analysemain(argc, argv); }
