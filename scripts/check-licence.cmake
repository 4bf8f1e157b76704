# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source, script and build file of the tree names the project's licence on its
# first line, or on the second after a "#!" line: "SPDX-License-Identifier: GPL-3.0-or-later".
#   cmake -DSOURCE=<source tree> -P check-licence.cmake
# Such files: *.cpp, *.h, *.h.in, *.cmake, *.py, *.sh, CMakeLists.txt, Makefile, and every file
# that starts with "#!". Build trees (folders that hold a CMakeCache.txt), .git and what
# dpkg-buildpackage leaves in the tree are passed over.
cmake_minimum_required(VERSION 3.25)
set(tag "SPDX-License-Identifier: GPL-3.0-or-later")

file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.*)
set(files "")
foreach(entry ${entries})
  if(NOT IS_DIRECTORY ${SOURCE}/${entry})
    list(APPEND files ${entry})
  elseif(NOT entry MATCHES "^(\\.git|obj-.*)$" AND NOT EXISTS ${SOURCE}/${entry}/CMakeCache.txt)
    file(GLOB_RECURSE inside RELATIVE ${SOURCE} ${SOURCE}/${entry}/*)
    list(APPEND files ${inside})
  endif()
endforeach()

set(missing "")
foreach(file ${files})
  if(file MATCHES "^debian/(\\.debhelper|dropstone|dropstone-dbgsym|tmp)/")
    continue()
  endif()
  get_filename_component(name ${file} NAME)
  file(READ ${SOURCE}/${file} head LIMIT 2)
  if(NOT (name MATCHES "\\.(cpp|h|h\\.in|cmake|py|sh)$" OR name MATCHES "^(CMakeLists\\.txt|Makefile)$"
          OR head MATCHES "^#!"))
    continue()
  endif()
  file(READ ${SOURCE}/${file} top LIMIT 512)
  if(top MATCHES "^(//|#) ${tag}\n" OR top MATCHES "^#![^\n]*\n# ${tag}\n")
    continue()
  endif()
  string(APPEND missing "  ${file}\n")
endforeach()

if(missing)
  message(FATAL_ERROR "Without the line \"${tag}\" at the top:\n${missing}")
endif()
