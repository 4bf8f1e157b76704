# Builds the parallel search's tests with ThreadSanitizer in a tree of their own and runs them; any
# report fails.
#   cmake -DSOURCE=<source tree> -DBINARY=<build tree> -DJOBS=<n> -P tsan.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DDROPSTONE_TSAN=ON -DDROPSTONE_GUI=OFF
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "configuring the ThreadSanitizer build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target parallel-tests -j${JOBS}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result)
  message(FATAL_ERROR "building the parallel tests with ThreadSanitizer failed:\n${out}")
endif()
# halt_on_error: the first report ends the run with a failure, so no report can pass unseen.
set(ENV{TSAN_OPTIONS} "halt_on_error=1 second_deadlock_stack=1")
execute_process(COMMAND ${BINARY}/tests/engine/parallel-tests RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the parallel tests under ThreadSanitizer failed (${result})")
endif()
