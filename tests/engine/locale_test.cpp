// SPDX-License-Identifier: GPL-3.0-or-later
// The report line and the log are a fixed format: a decimal point under any C locale, such as the
// one that Qt sets from the environment. Run with LOCPATH naming a folder that holds de_DE.UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "../scratchfolder.h"
#include "enginefixture.h"

namespace {
std::string lastline;
void keep(const char* line) { lastline = line; }
}  // namespace

TEST(Locale, ReportLineAndLogKeepTheDecimalPoint) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 under LOCPATH";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale writes a decimal comma";

    char line[statustextsize];
    formatreport(line, 3, 5, 7, 994, 1234567, 2.5, 3, 1);
    EXPECT_STREQ(line, "depth 3/5 move 7 value 994 nodes 1234567 time 2.50 hash 75.0 493.8kN/s");

    freshengine();
    searchlogname = "locale.txt";
    if (searchlog) std::fclose(searchlog);
    opensearchlog();
    ASSERT_NE(searchlog, nullptr);
    reportline = keep;
    int board[boardcells] = {};
    char status[statustextsize] = "";
    findmove(board, 1, 0.05, status, &stopsearch, 0, 0, 1, 0);
    reportline = nullptr;
    std::ifstream in("locale.txt");
    std::stringstream log;
    log << in.rdbuf();
    for (const std::string& text : {std::string(status), lastline, log.str()}) {
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_NE(text.find(" hash "), std::string::npos) << text;
    }
    float speed = 0;
    double time = 0, hash = 0;
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(std::sscanf(status, "depth %*d/%*d move %*d value %*d nodes %*d time %lf hash %lf %fkN/s", &time,
                          &hash, &speed),
              3)
        << status;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ScratchFolder folder("dropstone-locale");
    if (!folder.enter()) return 1;
    return RUN_ALL_TESTS();
}
