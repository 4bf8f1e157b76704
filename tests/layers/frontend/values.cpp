// SPDX-License-Identifier: GPL-3.0-or-later
// A front-end file that counts the cores itself: scripts/check-layers.cmake must refuse it.
int cores() { return static_cast<int>(std::thread::hardware_concurrency()); }
