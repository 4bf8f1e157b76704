// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds every file of the folders named on the command line to the fuzz target's entry point, so
// that the seed corpus runs in every test run through the same property checks.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            ++count;
        }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;  // an empty or missing corpus is a fault, not a pass
}
