// SPDX-License-Identifier: GPL-3.0-or-later
// The machine as the process may use it: "all cores", the processors its CPU affinity has, and
// the memory there is.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <thread>

#include "platform.h"

TEST(AllCores, AreTheProcessorsOfTheAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(allcores(), CPU_COUNT(&all));
    // Narrowed to one processor (on a thread of its own, whose affinity is its own), one core.
    int narrowed = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = allcores();
        else narrowed = -1;
    }).join();
    if (narrowed == -1) GTEST_SKIP() << "the affinity cannot be narrowed here";
    EXPECT_EQ(narrowed, 1);
}

// The memory the tables are sized from: the machine's pages times their size.
TEST(PhysicalMemory, IsThePagesTimesThePageSize) {
    const long pages = sysconf(_SC_PHYS_PAGES), pagesize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pagesize <= 0) GTEST_SKIP() << "the system tells no memory size here";
    EXPECT_EQ(physicalmemory(), static_cast<std::size_t>(pages) * static_cast<std::size_t>(pagesize));
}
