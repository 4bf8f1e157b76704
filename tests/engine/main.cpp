// SPDX-License-Identifier: GPL-3.0-or-later
// The engine writes "dropstone.txt" into the current folder: run the tests in a fresh one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../scratchfolder.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ScratchFolder folder("dropstone-engine");
    if (!folder.enter()) return 1;
    return RUN_ALL_TESTS();
}
