# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one test program with ThreadSanitizer in the tree of its own (build/tsan) and runs it; any
# report fails. The threaded tests share that tree, one at a time (the ctest resource "tsantree").
#   cmake -DSOURCE=<source tree> -DBINARY=<build tree> -DJOBS=<n> -DTARGET=<target>
#         -DPROGRAM=<program, relative to the tree> [-DFILTER=<gtest filter>] -P tsan-run.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DDROPSTONE_TSAN=ON -DDROPSTONE_GUI=ON
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "configuring the ThreadSanitizer build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGET} -j${JOBS}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result)
  message(FATAL_ERROR "building ${TARGET} with ThreadSanitizer failed:\n${out}")
endif()
# halt_on_error: the first report ends the run with a failure, so no report can pass unseen.
set(ENV{TSAN_OPTIONS} "halt_on_error=1 second_deadlock_stack=1")
get_filename_component(folder ${BINARY}/${PROGRAM} DIRECTORY)
set(arguments "")
if(FILTER)
  set(arguments --gtest_filter=${FILTER})
endif()
execute_process(COMMAND ${BINARY}/${PROGRAM} ${arguments} WORKING_DIRECTORY ${folder} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "${TARGET} under ThreadSanitizer failed (${result})")
endif()
