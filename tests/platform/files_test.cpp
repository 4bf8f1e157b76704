// SPDX-License-Identifier: GPL-3.0-or-later
// Saving without ever losing the old file, reading without ever blocking, and the user's folders.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <atomic>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform.h"

namespace fs = std::filesystem;

// The next close of a regular file fails, after closing it, as a close on a network file system
// can. The program's own close stands in for the C library's in this test program.
std::atomic<bool> failnextclose{false};
extern "C" int close(int fd) {
    struct stat st;
    const bool fail = failnextclose && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int result = static_cast<int>(syscall(SYS_close, fd));
    if (!fail) return result;
    failnextclose = false;
    errno = EIO;
    return -1;
}

namespace {

class Files : public ::testing::Test {
protected:
    fs::path old;
    fs::path folder;
    void SetUp() override {
        old = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "dropstone-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(folder);
    }
    static std::string read(const fs::path& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    int entries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n++, (void)e;
        return n;
    }
};

// Lowers the file size limit for the calling process until the object goes.
struct SizeLimit {
    rlimit saved;
    explicit SizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit l = saved;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

const std::string game(126, '6');

}  // namespace

TEST_F(Files, AFailedWriteLeavesTheOldFileAsItWas) {
    write("game.c4", "good old game");
    std::signal(SIGXFSZ, SIG_IGN);  // as the game does: the write fails instead of killing it
    std::string reason;
    {
        SizeLimit limit(16);
        EXPECT_FALSE(savefile("game.c4", game, reason));
    }
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(reason, std::strerror(EFBIG));
    EXPECT_EQ(read("game.c4"), "good old game");
    EXPECT_EQ(entries(), 1) << "nothing else is left in the folder";
}

TEST_F(Files, ASaveKilledMidwayLeavesNothingBehind) {
    write("game.c4", "good old game");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The size limit's signal kills the process in the middle of its write.
        SizeLimit limit(16);
        std::string reason;
        savefile("game.c4", game, reason);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read("game.c4"), "good old game");
    EXPECT_EQ(entries(), 1);
}

TEST_F(Files, ReplacesFilesOfEveryLegalNameLength) {
    for (const std::string& name : {std::string("g"), std::string(255, 'g')}) {
        write(name, "old");
        std::string reason;
        EXPECT_TRUE(savefile(name, game, reason)) << name.size() << ": " << reason;
        EXPECT_EQ(read(name), game);
        EXPECT_EQ(entries(), 1);
        fs::remove(name);
    }
}

TEST_F(Files, ANewFileGetsTheModeTheUmaskGives) {
    const mode_t saved = umask(027);
    std::string reason;
    EXPECT_TRUE(savefile("new.c4", game, reason));
    umask(saved);
    struct stat st;
    ASSERT_EQ(stat("new.c4", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Files, RefusesToReplaceWhatIsNotAFile) {
    ASSERT_EQ(mkfifo("pipe.c4", 0600), 0);
    fs::create_directory("folder.c4");
    for (const char* name : {"pipe.c4", "folder.c4"}) {
        std::string reason;
        EXPECT_FALSE(savefile(name, game, reason)) << name;
        EXPECT_EQ(reason, "it is not a regular file") << name;
    }
    std::string reason;
    EXPECT_FALSE(savefile("missing/game.c4", game, reason));
    EXPECT_EQ(reason, std::string("no new file can be made in its folder: ") + std::strerror(ENOENT));
}

// A save killed between naming its new file and the rename leaves a temporary ".c4-" name: the
// next save into that folder removes ours once they are a minute old, and nothing else.
TEST_F(Files, StaleTemporaryFilesAreRemoved) {
    const char* const stale = ".c4-abcdefgh";
    const char* const young = ".c4-ijklmnop";
    const char* const others[] = {".c4-short", ".c4-ABCDEFGH", "c4-abcdefgh"};
    for (const char* name : {stale, young}) write(name, game);
    for (const char* name : others) write(name, game);
    fs::create_directory(".c4-qrstuvwx");  // not a file of ours
    const timespec old[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (const char* name : {stale, others[0], others[1], others[2], ".c4-qrstuvwx"})
        ASSERT_EQ(utimensat(AT_FDCWD, name, old, AT_SYMLINK_NOFOLLOW), 0);
    std::string reason;
    ASSERT_TRUE(savefile("game.c4", game, reason)) << reason;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(young)) << "a save under way may still own it";
    for (const char* name : others) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::is_directory(".c4-qrstuvwx"));
}

// A close that fails comes before the rename: the old file stays and the save says it failed.
TEST_F(Files, AFailedCloseLeavesTheOldFile) {
    write("game.c4", "good old game");
    failnextclose = true;
    std::string reason;
    EXPECT_FALSE(savefile("game.c4", game, reason));
    failnextclose = false;
    EXPECT_EQ(reason, std::strerror(EIO));
    EXPECT_EQ(read("game.c4"), "good old game");
    EXPECT_EQ(entries(), 1);
}

// Through a symbolic link, the file it names is saved (and made when it is not there yet), and the
// link stays a link; a loop of links is refused.
TEST_F(Files, SavesThroughLinksAndRefusesLoops) {
    fs::create_directory("sub");
    write("there.c4", "old");
    ASSERT_EQ(symlink("there.c4", "link.c4"), 0);
    ASSERT_EQ(symlink("new.c4", "dangling.c4"), 0);
    ASSERT_EQ(symlink("../made.c4", "sub/up.c4"), 0);  // read against its own folder
    ASSERT_EQ(symlink("sub/up.c4", "twice.c4"), 0);
    struct Case {
        const char* name;
        const char* file;  // what it names
    } cases[] = {{"link.c4", "there.c4"}, {"dangling.c4", "new.c4"}, {"twice.c4", "made.c4"}};
    for (const Case& k : cases) {
        std::string reason;
        EXPECT_TRUE(savefile(k.name, game, reason)) << k.name << ": " << reason;
        EXPECT_TRUE(fs::is_symlink(k.name)) << k.name;
        EXPECT_EQ(read(k.file), game) << k.name;
    }
    ASSERT_EQ(symlink("loop2.c4", "loop1.c4"), 0);
    ASSERT_EQ(symlink("loop1.c4", "loop2.c4"), 0);
    std::string reason;
    EXPECT_FALSE(savefile("loop1.c4", game, reason));
    EXPECT_EQ(reason, "it is a loop of symbolic links");
    EXPECT_TRUE(fs::is_symlink("loop1.c4"));
    EXPECT_TRUE(fs::is_symlink("loop2.c4"));
}

// Without /proc (hidden here under an empty file system, in a mount namespace of a child process)
// a save still replaces the file, through a named temporary file.
TEST_F(Files, SavesWithoutProc) {
    write("game.c4", "good old game");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A mount namespace of our own; without the right to one (a container), the test is skipped.
        if (unshare(CLONE_NEWNS) != 0) {
            const uid_t uid = geteuid();
            const gid_t gid = getegid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
        }
        // Private first, so that the mount below can never reach the machine's own /proc.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        if (mount("none", "/proc", "tmpfs", 0, nullptr) != 0) _exit(77);
        if (access("/proc/self/fd", F_OK) == 0) _exit(3);
        std::string reason;
        const bool saved = savefile("game.c4", game, reason);
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists("/proc/self/fd")) << "the machine's /proc is untouched";
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("game.c4"), game);
    EXPECT_EQ(entries(), 1);
}

TEST_F(Files, ReadsOnlySmallRegularFilesAndNeverBlocks) {
    write("small.c4", "3 -1");
    write("large.c4", std::string(101, ' '));
    ASSERT_EQ(mkfifo("pipe.c4", 0600), 0);
    fs::create_directory("folder.c4");
    struct Case {
        const char* name;
        bool ok;
        std::string result;  // the contents, or the reason
    } cases[] = {
        {"small.c4", true, "3 -1"},
        {"large.c4", false, "it is larger than 100 bytes"},
        {"pipe.c4", false, "it is not a regular file"},  // opening it would wait for a writer
        {"folder.c4", false, "it is not a regular file"},
        {"/dev/zero", false, "it is not a regular file"},
        {"missing.c4", false, std::strerror(ENOENT)},
    };
    for (const Case& k : cases) {
        std::string contents, reason;
        EXPECT_EQ(readsmallfile(k.name, 100, contents, reason), k.ok) << k.name;
        EXPECT_EQ(k.ok ? contents : reason, k.result) << k.name;
    }
}

TEST(Folders, FollowTheXdgVariablesAndTheHomeFolder) {
    struct Case {
        const char* config;  // null: unset
        const char* state;
        const char* datahome;
        const char* datadirs;
        std::string wantconfig, wantstate;
        std::vector<std::string> wantdata;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "/home/u/.config", "/home/u/.local/state",
         {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {"/c", "/s", "/d", "/x:/y", "/c", "/s", {"/d", "/x", "/y"}},
        // Relative paths are not to be used: the defaults stand in for them.
        {"rel", "rel", "rel", "rel:/y::", "/home/u/.config", "/home/u/.local/state", {"/home/u/.local/share", "/y"}},
        {"", "", "", "", "/home/u/.config", "/home/u/.local/state",
         {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    setenv("HOME", "/home/u", 1);
    for (const Case& k : cases) {
        set("XDG_CONFIG_HOME", k.config);
        set("XDG_STATE_HOME", k.state);
        set("XDG_DATA_HOME", k.datahome);
        set("XDG_DATA_DIRS", k.datadirs);
        EXPECT_EQ(configfolder(), k.wantconfig);
        EXPECT_EQ(statefolder(), k.wantstate);
        EXPECT_EQ(datafolders(), k.wantdata);
    }
}

TEST(Folders, TheProgramsOwnFolder) {
    EXPECT_EQ(fs::path(executablefolder()) / "platform-tests", fs::canonical("/proc/self/exe"));
}
