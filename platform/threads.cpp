// SPDX-License-Identifier: GPL-3.0-or-later
// Threads of the platform layer: one worker at a time on a std::thread at below-normal priority,
// and one thread for work in the background.
// Free of Qt, so the Qt layer and the scripted test layer share it.
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "platform.h"

namespace {

// Joins on the way out rather than letting a joinable thread end the process; the front end's
// stopengine has normally joined it already.
struct Worker {
    std::thread thread;
    ~Worker() {
        if (thread.joinable()) thread.join();
    }
};

Worker worker;
Worker background;
// Cleared by the worker as its last act. Only its own value is read on the strength of it: whoever
// uses the worker's results joins it first, and the join orders them.
std::atomic<bool> running{false};

void lowerpriority() {
#if defined(__linux__)
    // On Linux the nice value belongs to the thread, so this lowers the worker only.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

bool startthread(void (*proc)()) {
    // The caller starts a worker only after the previous one has ended; join it so its object is free.
    if (worker.thread.joinable()) worker.thread.join();
    running = true;
    try {
        worker.thread = std::thread([proc] {
            lowerpriority();
            proc();
            running = false;
        });
    } catch (const std::system_error& e) {
        running = false;
        errno = e.code().value();
        return false;
    }
    return true;
}

void jointhread() {
    if (worker.thread.joinable() && worker.thread.get_id() != std::this_thread::get_id()) worker.thread.join();
}

bool threadrunning() { return running; }

bool startbackground(void (*proc)()) {
    if (background.thread.joinable()) background.thread.join();
    try {
        background.thread = std::thread([proc] {
            lowerpriority();
            proc();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void joinbackground() {
    if (background.thread.joinable() && background.thread.get_id() != std::this_thread::get_id())
        background.thread.join();
}
