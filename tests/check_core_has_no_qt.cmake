# Fails when a source outside src/platform/ includes a Qt header: the device
# core must stay testable without a window system, and the folder tells at a
# glance which side of that line a file is on.
file(GLOB_RECURSE files ${SRC}/app/* ${SRC}/input/* ${SRC}/activities/* ${SRC}/display/*)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "#include[ \t]*<Q")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "Qt headers outside src/platform/:\n${bad}")
endif()
