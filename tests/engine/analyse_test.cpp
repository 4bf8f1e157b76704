// dropstone-analyse as a user runs it: output, bad input and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    std::string out;
    int status;
};

// Runs the analyser with args in a fresh folder, stdin from input, stderr into the output.
Result analyse(const std::string& args, const std::string& input = "") {
    const std::string command = "cd \"$(mktemp -d)\" && printf '%s' '" + input + "' | " ANALYSE " " + args + " 2>&1";
    Result r{"", 0};
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
    return n;
}

}  // namespace

TEST(Analyse, PositionsFromArgumentsAndInput) {
    const Result r = analyse("--time 0.05 445566 -");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("position 445566\ndepth 1/0 move 3 value 1000 nodes 2 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("bestmove 3\nposition -\ndepth 1/"), std::string::npos) << r.out;

    // Standard input: the first word of each line; blank lines skipped.
    const Result s = analyse("--time 0", "445566 1\n\n  11223 extra words\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(count(s.out, "position "), 2u);
    EXPECT_NE(s.out.find("position 11223\n"), std::string::npos);
    EXPECT_NE(s.out.find("bestmove 4\n"), std::string::npos) << s.out;
}

TEST(Analyse, BadPositionsAreSkipped) {
    struct Case {
        const char* position;
        const char* fault;
    };
    const Case cases[] = {
        {"4480", "bad character"},
        {"1111111", "full column"},
        {"1212121", "yellow already has four"},
        {"156773731413476534472373522264422156165561", "the board is full"},
    };
    for (const auto& k : cases) {
        const Result r = analyse(std::string(k.position) + " 445566");
        EXPECT_EQ(r.status, 2) << k.position;
        EXPECT_NE(r.out.find(std::string("position ") + k.position + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(k.fault), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("position 445566\n"), std::string::npos) << "the others are still analysed";
    }
}

TEST(Analyse, UsageErrors) {
    for (const char* args : {"--frobnicate", "--time", "--time abc", "--randomness -3", "--time 1 --solve 44",
                             "--bench 44"}) {
        const Result r = analyse(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: dropstone-analyse"), std::string::npos) << args;
    }
}

// With noise, a repeat search whose alpha the table raised to the known value must still report
// the move that reaches it; the first generated move would let red complete four at once.
TEST(Analyse, RepeatSearchKeepsTheBestMove) {
    const Result r = analyse("--solve --randomness 4 32155225764244174477225331763755334");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("bestmove 1\n"), std::string::npos) << r.out;
}
