// The engine writes "dropstone.txt" into the current folder: run the tests in a fresh one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    char folder[] = "/tmp/dropstone-engine-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    return RUN_ALL_TESTS();
}
