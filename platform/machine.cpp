// SPDX-License-Identifier: GPL-3.0-or-later
// The machine as the process may use it: its processors and its memory. The one place that asks
// the system for them; the engine's threads, the solver's threads and the tables are sized from
// what it says.
#include <algorithm>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include "platform.h"

int allcores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::size_t physicalmemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), pagesize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pagesize <= 0) return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pagesize);
}
