// --jobs: a batch of positions in worker processes. The engine keeps its state in process-wide
// tables, so each worker is a process of its own, with its own table and its own sequence of
// searches. The parent reads the positions, checks them, hands each valid one to an idle worker,
// and prints the workers' blocks (and log parts) whole and in input order.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "analyse.h"
#include "findmove.h"
#include "search.h"

namespace {

struct Worker {
    pid_t pid = -1;
    int fd = -1;     // one socket each way: positions in, finished blocks out
    long busy = -1;  // index of the position being analysed, or -1
};

struct Result {
    std::string out;    // the block for standard output
    std::string log;    // its part of the search log
    std::string error;  // a bad position's message for standard error
};

bool sendall(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t k = send(fd, data, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool receiveall(int fd, char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t k = read(fd, data, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// A frame: the length of the block, the block, the length of the log part, the log part.
bool sendframe(int fd, const char* out, std::uint64_t outlength, const char* log, std::uint64_t loglength) {
    return sendall(fd, reinterpret_cast<const char*>(&outlength), sizeof outlength) && sendall(fd, out, outlength) &&
           sendall(fd, reinterpret_cast<const char*>(&loglength), sizeof loglength) && sendall(fd, log, loglength);
}

bool receivepart(int fd, std::string& part) {
    std::uint64_t length = 0;
    if (!receiveall(fd, reinterpret_cast<char*>(&length), sizeof length)) return false;
    part.resize(length);
    return receiveall(fd, part.data(), length);
}

// A worker: positions one a line from the parent, each block and log part sent back as one frame.
[[noreturn]] void workermain(int fd, const AnalyseOptions& options, bool logging) {
    searchlogname.clear();  // the parent writes the log
    searchlog = nullptr;
    initengine();
    std::FILE* in = fdopen(fd, "r");
    std::string text;
    for (;;) {
        if (!in || readpositionline(in, text) != InputLine::word) _exit(interrupted ? 130 : 0);
        int board[42];
        int colour;
        if (!parseposition(text, board, colour).empty()) _exit(2);  // the parent checked it
        char* out = nullptr;
        std::size_t outlength = 0;
        char* log = nullptr;
        std::size_t loglength = 0;
        std::FILE* block = open_memstream(&out, &outlength);
        if (logging) searchlog = open_memstream(&log, &loglength);
        if (!block || (logging && !searchlog)) _exit(1);
        const int result = analyseposition(text, board, colour, options, block);
        std::fclose(block);
        if (logging) {
            std::fclose(searchlog);
            searchlog = nullptr;
        }
        if (!sendframe(fd, out, outlength, log ? log : "", loglength)) _exit(1);
        std::free(out);
        std::free(log);
        if (result != 0) _exit(result);
    }
}

}  // namespace

int analysebatch(int jobs, const AnalyseOptions& options, PositionSource next) {
    const bool logging = !searchlogname.empty();
    if (logging) opensearchlog();
    std::fflush(nullptr);  // nothing buffered may be written twice by the children

    // SIGINT and SIGTERM reach the parent only while it reads input or waits for the workers, so
    // that it cannot miss one between testing the flag and going to sleep.
    sigset_t signals, unblocked;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, &unblocked);

    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    for (Worker& w : workers) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
            std::fprintf(stderr, "dropstone-analyse: cannot start the workers: %s\n", std::strerror(errno));
            return 1;
        }
        w.pid = fork();
        if (w.pid == 0) {
            sigprocmask(SIG_SETMASK, &unblocked, nullptr);
            close(pair[0]);
            for (const Worker& other : workers)
                if (other.fd >= 0) close(other.fd);
            workermain(pair[1], options, logging);
        }
        close(pair[1]);
        if (w.pid < 0) {
            close(pair[0]);
            std::fprintf(stderr, "dropstone-analyse: cannot start the workers: %s\n", std::strerror(errno));
            return 1;
        }
        w.fd = pair[0];
    }

    std::map<long, Result> results;  // finished, not yet printed
    long read = 0, printed = 0;
    bool inputdone = false, writefailed = false, forwarded = false;
    int status = 0;
    std::string readerror;

    // Prints every finished result that is next in input order.
    auto printready = [&] {
        for (auto it = results.find(printed); it != results.end() && !writefailed; it = results.find(printed)) {
            const Result& r = it->second;
            std::fwrite(r.out.data(), 1, r.out.size(), stdout);
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "dropstone-analyse: cannot write the output: %s\n", std::strerror(errno));
                writefailed = true;
            }
            if (!r.error.empty()) std::fputs(r.error.c_str(), stderr);
            if (searchlog && !r.log.empty()) {
                std::fwrite(r.log.data(), 1, r.log.size(), searchlog);
                std::fflush(searchlog);
            }
            results.erase(it);
            ++printed;
        }
    };

    for (;;) {
        if (interrupted && !forwarded) {
            for (const Worker& w : workers)
                if (w.busy >= 0) kill(w.pid, SIGTERM);  // each ends its block with its best move
            forwarded = true;
        }
        if (interrupted || writefailed) inputdone = true;
        for (Worker& w : workers) {
            while (w.busy < 0 && w.fd >= 0 && !inputdone) {
                std::string text;
                sigprocmask(SIG_SETMASK, &unblocked, nullptr);
                const InputLine kind = next(text);
                sigprocmask(SIG_BLOCK, &signals, nullptr);
                if (interrupted) {
                    inputdone = true;
                    break;
                }
                if (kind == InputLine::end || kind == InputLine::error) {
                    if (kind == InputLine::error) readerror = std::strerror(errno);
                    inputdone = true;
                    break;
                }
                int board[42];
                int colour;
                const std::string fault = checkposition(text, kind, board, colour);
                if (!fault.empty()) {
                    Result r;
                    r.error = badpositionmessage(text, fault);
                    results[read++] = r;
                    status = 2;
                    continue;
                }
                text += '\n';
                if (!sendall(w.fd, text.data(), text.size())) {
                    std::fprintf(stderr, "dropstone-analyse: a worker ended unexpectedly\n");
                    close(w.fd);
                    w.fd = -1;
                    status = 1;
                    results[read++] = Result{};
                    break;
                }
                w.busy = read++;
            }
        }
        printready();

        std::vector<pollfd> waiting;
        for (const Worker& w : workers)
            if (w.busy >= 0) waiting.push_back({w.fd, POLLIN, 0});
        if (waiting.empty()) {
            bool anyalive = false;
            for (const Worker& w : workers) anyalive |= w.fd >= 0;
            if (inputdone || !anyalive) break;
            continue;
        }
        if (ppoll(waiting.data(), waiting.size(), nullptr, &unblocked) < 0) {
            if (errno != EINTR) break;
            continue;
        }
        for (Worker& w : workers) {
            if (w.busy < 0) continue;
            bool ready = false;
            for (const pollfd& p : waiting) ready |= p.fd == w.fd && p.revents != 0;
            if (!ready) continue;
            Result r;
            if (!receivepart(w.fd, r.out) || !receivepart(w.fd, r.log)) {
                if (!interrupted) {
                    std::fprintf(stderr, "dropstone-analyse: a worker ended unexpectedly\n");
                    status = 1;
                }
                close(w.fd);
                w.fd = -1;
            }
            results[w.busy] = r;
            w.busy = -1;
        }
    }

    for (Worker& w : workers) {
        if (w.fd >= 0) close(w.fd);  // an idle worker reads the end of its input and exits
        if (w.pid > 0)
            while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    printready();
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (writefailed) return 1;
    if (interrupted) return 130;
    if (!readerror.empty()) {
        std::fprintf(stderr, "dropstone-analyse: cannot read the standard input: %s\n", readerror.c_str());
        return 1;
    }
    return status;
}
