// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder for a test program's files under the temporary directory, removed with all it
// holds when the object goes, so that test runs leave nothing behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~ScratchFolder() {
        if (folder.empty()) return;
        std::error_code ec;
        if (std::filesystem::current_path(ec) == folder) std::filesystem::current_path(folder.parent_path(), ec);
        std::filesystem::remove_all(folder, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    std::string path() const { return folder.string(); }

    // Makes it the current folder; false when it could not be made or entered.
    bool enter() const {
        std::error_code ec;
        if (folder.empty()) return false;
        std::filesystem::current_path(folder, ec);
        return !ec;
    }

private:
    std::filesystem::path folder;
};
