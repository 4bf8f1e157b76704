// SPDX-License-Identifier: GPL-3.0-or-later
// A tool's file that reads the affinity itself: scripts/check-layers.cmake must refuse it.
int affinity(cpu_set_t& set) { return sched_getaffinity(0, sizeof set, &set); }
