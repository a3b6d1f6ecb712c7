# Part of `cmake --install` (and of cpack): writes the launcher entry with the
# program's full path. The prefix is only known now - `--prefix ~/.local`
# overrides the one the build was configured with - and the entry cannot name
# the program alone, because neither /usr/games nor ~/.local/games is on every
# session's PATH. The install rule sets:
#   TAPWICK_LAUNCHER_IN    the entry's template, with @TAPWICK_PROGRAM@
#   TAPWICK_LAUNCHER_DIR   where entries go, under the prefix unless absolute
#   TAPWICK_LAUNCHER_NAME  the entry's file name
#   TAPWICK_PROGRAM_DIR    where the program goes, under the prefix

if(NOT IS_ABSOLUTE "${TAPWICK_LAUNCHER_DIR}")
  set(TAPWICK_LAUNCHER_DIR "${CMAKE_INSTALL_PREFIX}/${TAPWICK_LAUNCHER_DIR}")
endif()
set(TAPWICK_PROGRAM "${CMAKE_INSTALL_PREFIX}/${TAPWICK_PROGRAM_DIR}/tapwick")

# The path written into the entry is the final one; DESTDIR only says where
# the files are staged on their way there.
set(entry "$ENV{DESTDIR}${TAPWICK_LAUNCHER_DIR}/${TAPWICK_LAUNCHER_NAME}")
message(STATUS "Installing: ${entry}")
configure_file("${TAPWICK_LAUNCHER_IN}" "${entry}" @ONLY)
file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
