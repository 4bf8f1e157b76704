// SPDX-License-Identifier: GPL-3.0-or-later
// Running dropstone-analyse (ANALYSE) from a test: through the shell, or as a child process whose
// own children, the batch's workers, the test can find and signal.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct Result {
    std::string out;
    int status;
};

// Runs a shell command, stderr into the output.
inline Result run(const std::string& command) {
    Result r{"", 0};
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the analyser with args in a fresh folder, stdin from input, stderr into the output.
inline Result analyse(const std::string& args, const std::string& input = "") {
    return run("d=$(mktemp -d) && cd \"$d\" && printf '%s' '" + input + "' | " ANALYSE " " + args +
               " 2>&1; s=$?; rm -rf \"$d\"; exit $s");
}

inline std::string readfile(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of out that begin with prefix, in order.
inline std::string lineswith(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) kept += line + "\n";
    return kept;
}

inline size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
    return n;
}

// The processes whose parent is pid, from /proc.
inline std::vector<pid_t> childrenof(pid_t pid) {
    std::vector<pid_t> found;
    DIR* d = opendir("/proc");
    if (!d) return found;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...: the name may hold spaces, so read after its closing parenthesis.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == pid && state != 'Z') found.push_back(std::atoi(e->d_name));
    }
    closedir(d);
    return found;
}

// The analyser as a child process in folder: standard input from the file "in" there, output and
// errors into "out" and "err". With brokenpipe its output is a pipe that nobody reads.
struct Analyser {
    pid_t pid = -1;
    std::string folder;

    Analyser(const std::string& where, const std::vector<std::string>& args, const std::string& input,
             bool brokenpipe = false)
        : folder(where) {
        std::ofstream(folder + "/in") << input;
        pid = fork();
        if (pid == 0) {
            dup2(open((folder + "/in").c_str(), O_RDONLY), 0);
            int p[2];
            if (brokenpipe && pipe(p) == 0) {
                close(p[0]);
                dup2(p[1], 1);
                std::signal(SIGPIPE, SIG_DFL);
            } else {
                dup2(open((folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
            }
            dup2(open((folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
            std::vector<char*> argv{const_cast<char*>(ANALYSE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ANALYSE, argv.data());
            _exit(127);
        }
    }

    // Waits until it has n children (the batch's workers), at most seconds long; returns them.
    std::vector<pid_t> workers(std::size_t n, double seconds = 10.0) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::vector<pid_t> found = childrenof(pid);
        while (found.size() < n && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            found = childrenof(pid);
        }
        return found;
    }

    // Waits for it to end, at most seconds long (then it is killed); its exit status, 128 + the
    // signal that ended it, or -1 when it had to be killed.
    int finish(double seconds = 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                for (const pid_t w : childrenof(pid)) kill(w, SIGKILL);
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                pid = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string out() const { return readfile(folder + "/out"); }
    std::string err() const { return readfile(folder + "/err"); }

    ~Analyser() {
        if (pid > 0) finish(0.0);
    }
};
