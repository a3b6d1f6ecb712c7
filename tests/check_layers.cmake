cmake_policy(VERSION 3.22)
# The layer rules, read from what the build declared (LAYERS, from
# cmake/layers.cmake):
#  - every folder under src/ is a declared layer, so a new folder cannot
#    escape these checks;
#  - a file includes only its own folder and the folders below it, each
#    by its path from src/: a path that climbs with ".." would pass unseen;
#  - with QT_FREE, no folder but platform includes a Qt header: the device
#    core must stay testable without a window system.
include(${MANIFEST})

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(bad "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST LAYERS)
    list(APPEND bad "src/${folder}/ is not a declared layer (tapwick_layer in its CMakeLists.txt)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.in)
  foreach(f IN LISTS files)
    file(STRINGS ${SRC}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(QT_FREE)
        if(NOT folder STREQUAL "platform" AND line MATCHES "#[ \t]*include[ \t]*<Q")
          list(APPEND bad "src/${f}: ${line} (Qt outside src/platform/)")
        endif()
        continue()
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
        list(APPEND bad "src/${f}: ${line} (include by the path from src/, not with ..)")
        continue()
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(NOT target STREQUAL folder AND NOT target IN_LIST REACH_${folder})
          list(APPEND bad "src/${f}: ${line} (${folder} builds only on: ${REACH_${folder}})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Layer rules broken:\n${text}")
endif()
