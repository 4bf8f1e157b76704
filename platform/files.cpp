// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders for the layers: saving a file so that a failure never costs the old one,
// reading a small file without ever blocking, and the user's folders. Plain POSIX, no toolkit.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "language.h"
#include "platform.h"

namespace {

std::string errnotext(int code) { return std::strerror(code); }

// TRANSLATORS: why a file could not be read or written; it ends a sentence that names the file.
const char notregular[] = N_("it is not a regular file");

std::string folderof(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

bool writeall(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary names: ".c4-" and eight of these letters, beside the target.
const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr char temporaryprefix[] = ".c4-";
constexpr std::size_t temporaryletters = 8;

// A short name beside the target, so that a target name of any legal length still works.
std::string temporaryname(const std::string& folder) {
    static std::mt19937 random{std::random_device{}()};
    std::string name = folder + "/" + temporaryprefix;
    for (std::size_t i = 0; i < temporaryletters; i++) name += letters[random() % (sizeof letters - 1)];
    return name;
}

bool istemporaryname(const char* name) {
    const std::size_t prefix = sizeof temporaryprefix - 1;
    if (std::strncmp(name, temporaryprefix, prefix) != 0 || std::strlen(name) != prefix + temporaryletters) return false;
    for (const char* p = name + prefix; *p; p++)
        if (!std::strchr(letters, *p)) return false;
    return true;
}

// A save killed between naming its new file and the rename leaves the file under its temporary
// name; the next save into the folder removes such files of ours once they are a minute old (a
// younger one may belong to a save still under way).
void removestaletemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = time(nullptr);
    while (const dirent* e = readdir(dir)) {
        if (!istemporaryname(e->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < now - 60)
            unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// Opens a new, empty file in folder for writing. Where the file system offers it (and /proc lets
// it be named later), the file has no name until nametemporary gives it one, so a save killed
// while writing leaves nothing behind; otherwise it has a short temporary name (temp). The mode is
// 0666 less the umask, as for any new file.
int opennew(const std::string& folder, std::string& temp) {
    temp.clear();
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) == 0) {
        const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
#endif
    for (int attempt = 0; attempt < 100; attempt++) {
        temp = temporaryname(folder);
        const int named = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (named >= 0 || errno != EEXIST) return named;
    }
    return -1;
}

// Gives an unnamed file (temp empty) a short temporary name beside target.
bool nametemporary(int fd, std::string& temp, const std::string& target) {
    if (!temp.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; attempt++) {
        temp = temporaryname(folderof(target));
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return false;
}

// The file that name stands for: through symbolic links, each read against its own folder, to a
// file that exists or is to be made. False with errno ELOOP for a loop, or the error of readlink.
bool linktarget(const std::string& name, std::string& target) {
    target = name;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = readlink(target.c_str(), to.data(), to.size());
        if (n < 0) return false;
        to.resize(static_cast<std::size_t>(n));
        target = to[0] == '/' ? to : folderof(target) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

std::string homefolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

// An XDG base folder: the variable when it holds an absolute path (others are to be ignored),
// else fallback under the home folder.
std::string basefolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    const std::string home = homefolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

}  // namespace

bool savefile(const std::string& name, const std::string& contents, std::string& reason) {
    // Through a link, the file it names is replaced (or made) and the link stays.
    std::string target;
    if (!linktarget(name, target)) {
        reason = errno == ELOOP ? _("it is a loop of symbolic links") : errnotext(errno);
        return false;
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        reason = translate(notregular);
        return false;
    }
    if (exists && access(target.c_str(), W_OK) != 0) {
        reason = errnotext(errno);
        return false;
    }
    const std::string folder = folderof(target);
    removestaletemporaries(folder);
    std::string temp;
    const int fd = opennew(folder, temp);
    if (fd < 0) {
        // TRANSLATORS: %1 is the system's reason.
        reason = fillin(_("no new file can be made in its folder: %1"), {errnotext(errno)});
        return false;
    }
    if (exists) {
        fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            [[maybe_unused]] const int ignored = fchown(fd, old.st_uid, old.st_gid);
        }
    }
    // Every step that can fail comes before the rename, the close included: once the target is
    // replaced, the save has succeeded.
    bool ok = writeall(fd, contents) && fsync(fd) == 0 && nametemporary(fd, temp, target);
    int code = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        if (!temp.empty()) unlink(temp.c_str());
        reason = errnotext(code);
        return false;
    }
    // The new name reaches the disk with the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool readsmallfile(const std::string& name, std::size_t limit, std::string& contents, std::string& reason) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        reason = errnotext(errno);
        return false;
    }
    // A FIFO, a device or a folder is never opened; the second test catches one swapped in since.
    if (!S_ISREG(st.st_mode)) {
        reason = translate(notregular);
        return false;
    }
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnotext(errno);
        return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        reason = translate(notregular);
        return false;
    }
    const std::string toolarge =
        fillin(P_("it is larger than %1 byte", "it is larger than %1 bytes", limit), {std::to_string(limit)});
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        close(fd);
        reason = toolarge;
        return false;
    }
    contents.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < contents.size()) {
        const ssize_t n = read(fd, contents.data() + got, contents.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = errnotext(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > limit) {  // it grew since
        reason = toolarge;
        return false;
    }
    contents.resize(got);
    return true;
}

std::string configfolder() { return basefolder("XDG_CONFIG_HOME", ".config"); }

std::string statefolder() { return basefolder("XDG_STATE_HOME", ".local/state"); }

std::vector<std::string> datafolders() {
    std::vector<std::string> folders;
    if (const std::string home = basefolder("XDG_DATA_HOME", ".local/share"); !home.empty()) folders.push_back(home);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string executablefolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return folderof(path);
}
