// SPDX-License-Identifier: GPL-3.0-or-later
// A solver's file that counts the memory itself: scripts/check-layers.cmake must refuse it.
long memorypages() { return sysconf(_SC_PHYS_PAGES); }
