cmake_policy(VERSION 3.22)
# The layer checks, run over a fixture tree that breaks each rule once: each
# run must fail and name every fault, and nothing that keeps the rules.
function(expect_faults qtFree)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${FIXTURE}/src -DMANIFEST=${FIXTURE}/layers.cmake -DQT_FREE=${qtFree}
                          -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check (QT_FREE=${qtFree}) passed a tree that breaks the layers:\n${out}")
  endif()
  foreach(fault IN LISTS ARGN)
    string(FIND "${out}" "${fault}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check (QT_FREE=${qtFree}) did not name \"${fault}\":\n${out}")
    endif()
  endforeach()
  foreach(sound src/low/fine.h src/low/sound.h src/high/top.h)
    string(FIND "${out}" "${sound}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the check (QT_FREE=${qtFree}) blamed ${sound}, which keeps the rules:\n${out}")
    endif()
  endforeach()
endfunction()

expect_faults(OFF "src/low/upward.h: #include \"high/top.h\"" "src/low/climbs.h: #include \"../high/top.h\""
              "src/stray/ is not a declared layer")
expect_faults(ON "src/low/qt.h: #include <QString>" "src/stray/ is not a declared layer")
