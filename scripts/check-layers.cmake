# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that calls go one way: every file of the engine and of the front end includes only the
# headers of its own module and of the layers below it, the solver only its own, the tools only
# what is below them, only platform/ includes Qt, and only platform/ asks the system for the
# cores and the memory there are.
#   cmake -DSOURCE=<source tree> -P check-layers.cmake
#
# Layers, top first. A file belongs to the module of its name (main.cpp to "main"); it may include
# the headers of modules with a smaller number, its own header and the standard library; a file of
# the front end also the engine's public header findmove.h (the engine's adapter, engineadapter,
# alone: the rest of the front end reaches the engine through it), the board helpers' board.h (board/, the
# floor below the front end and the tools, which includes nothing of ours), the friendly
# strengths' friendly.h (friendly/, on board/ alone), platform.h, the
# platform's language.h (the message catalogue), resources.h, the generated version.h and the
# solver's public headers solver/solver.h and solver/book.h. The services that only the tests use
# (testseam.h) are included by the tests and by the Qt layer's qt/testseam.cpp alone, which only
# the tests link.
cmake_minimum_required(VERSION 3.25)

set(board_layers board=1)
set(engine_layers position=1 threats=2 hashtable=2 search=3 parallel=4 findmove=5)
set(engine_public findmove)
set(frontend_layers engineadapter=1 scan=1 savedgame=2 review=2 folders=2 falls=2 prooflines=2 game=3 render=3 status=3
    settings=3 analyst=3 values=4 reviewing=4 statistics=4 opponent=4 endedgame=5 sentences=5 turntable=5
    onscreen=6 turns=7 record=8 commands=9 mainwindow=10 main=11)
set(solver_public solver/solver solver/book)

function(layerof table name out)
  set(result "")
  foreach(entry ${${table}})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 module)
    list(GET pair 1 rank)
    if(module STREQUAL name)
      set(result ${rank})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(problems "")
macro(problem text)
  string(APPEND problems "  ${text}\n")
endmacro()

foreach(tree board engine frontend)
  file(GLOB files RELATIVE ${SOURCE}/${tree} ${SOURCE}/${tree}/*.h ${SOURCE}/${tree}/*.cpp)
  foreach(file ${files})
    get_filename_component(module ${file} NAME_WE)
    layerof(${tree}_layers ${module} rank)
    if(rank STREQUAL "")
      problem("${tree}/${file}: its module has no place in the layers (scripts/check-layers.cmake)")
      continue()
    endif()
    file(STRINGS ${SOURCE}/${tree}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "<Q")
        problem("${tree}/${file}: includes Qt (${line}); only platform/ may")
      endif()
      if(NOT line MATCHES "\"([^\"]+)\\.h\"")
        continue()
      endif()
      set(header ${CMAKE_MATCH_1})
      if(header STREQUAL module)
        continue()
      endif()
      layerof(${tree}_layers ${header} below)
      if(below STREQUAL "")
        if(tree STREQUAL "frontend" AND header IN_LIST engine_public AND NOT module STREQUAL "engineadapter")
          problem("${tree}/${file}: includes the engine's ${header}.h; the front end reaches the engine through engineadapter.h")
          continue()
        endif()
        if(tree STREQUAL "frontend" AND (header IN_LIST engine_public OR header IN_LIST solver_public OR header MATCHES "^(board|friendly|platform|language|resources|version)$"))
          continue()
        endif()
        if(tree STREQUAL "frontend" AND header MATCHES "^solver/")
          problem("${tree}/${file}: includes the solver's ${header}.h; the front end uses solver/solver.h and solver/book.h only")
          continue()
        endif()
        layerof(engine_layers ${header} engineheader)
        if(tree STREQUAL "frontend" AND NOT engineheader STREQUAL "")
          problem("${tree}/${file}: includes the engine's ${header}.h; the front end uses findmove.h only")
          continue()
        endif()
        problem("${tree}/${file}: includes ${header}.h, which is not below it")
      elseif(NOT below LESS rank)
        problem("${tree}/${file}: includes ${header}.h, a layer at or above its own")
      endif()
    endforeach()
  endforeach()
endforeach()

# The solver is a library of its own: its files include each other and the standard library only,
# nothing of the engine, the board helpers, the front end or the platform.
file(GLOB files RELATIVE ${SOURCE}/solver ${SOURCE}/solver/*.h ${SOURCE}/solver/*.cpp)
foreach(file ${files})
  file(STRINGS ${SOURCE}/solver/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX REPLACE "^solver/" "" header "${header}")
    if(NOT EXISTS ${SOURCE}/solver/${header})
      problem("solver/${file}: includes ${header}, which is not the solver's own")
    endif()
  endforeach()
endforeach()

# The processors and the memory there are are counted in platform/machine.cpp alone (allcores,
# physicalmemory): the solver, the engine, the front end and the tools size their threads and
# tables from what it says, or from what their callers pass in.
set(machinecalls "(^|[^A-Za-z0-9_])(sysconf|sched_getaffinity|get_nprocs|get_nprocs_conf|hardware_concurrency|sysinfo)[ \t]*\\(")
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/board/* ${SOURCE}/engine/* ${SOURCE}/solver/* ${SOURCE}/friendly/*
     ${SOURCE}/frontend/* ${SOURCE}/tools/* ${SOURCE}/resources/*)
foreach(file ${sources})
  if(NOT file MATCHES "\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${file} lines REGEX "${machinecalls}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    problem("${file}: asks the system for its cores or memory (${line}); only platform/machine.cpp may")
  endforeach()
endforeach()

# The tools stand on the board helpers, the engine, the solver, the friendly players and, of the
# front end, only the record, the saved games and the review, with the platform's plain services.
set(toolsbelow board findmove search position friendly solver/solver solver/book game savedgame review platform version)
file(GLOB files RELATIVE ${SOURCE}/tools ${SOURCE}/tools/*.h ${SOURCE}/tools/*.cpp)
foreach(file ${files})
  file(STRINGS ${SOURCE}/tools/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)[.]h\".*$" "\\1" header "${line}")
    if(NOT EXISTS ${SOURCE}/tools/${header}.h AND NOT header IN_LIST toolsbelow)
      problem("tools/${file}: includes ${header}.h, which is not below the tools")
    endif()
  endforeach()
endforeach()

# Qt stays inside platform/ (and the window tests, which look at the real widgets).
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/board/* ${SOURCE}/engine/* ${SOURCE}/frontend/* ${SOURCE}/tools/*
     ${SOURCE}/resources/*.h ${SOURCE}/resources/*.cpp ${SOURCE}/platform/*.h ${SOURCE}/platform/*.cpp)
foreach(file ${sources})
  if(file MATCHES "^platform/qt/" OR NOT file MATCHES "\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  if(lines)
    problem("${file}: includes Qt; only platform/qt may")
  endif()
endforeach()

# The test-only services stay out of the program.
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/board/* ${SOURCE}/engine/* ${SOURCE}/frontend/* ${SOURCE}/tools/*
     ${SOURCE}/resources/* ${SOURCE}/platform/*)
foreach(file ${sources})
  if(file STREQUAL "platform/qt/testseam.cpp" OR NOT file MATCHES "\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"testseam\\.h\"")
  if(lines)
    problem("${file}: includes testseam.h; only the tests and platform/qt/testseam.cpp may")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "Calls that do not go one way:\n${problems}")
endif()
