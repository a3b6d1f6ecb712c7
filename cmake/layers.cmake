# The device core is a stack of folders under src/, each one library that
# links only the folders below it. tapwick_layer() builds a folder and records
# which folders its files may include; the layer tests read that record, so a
# folder that is not declared here, or an include that runs upward, fails them.

# tapwick_layer(<folder> [SOURCES <files>...] [BELOW <lower folders>...])
# Without SOURCES only the folder's place is declared (the Qt shell, which
# builds its own targets).
function(tapwick_layer folder)
  cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW" ${ARGN})
  set(reach "")
  foreach(lower IN LISTS LAYER_BELOW)
    get_property(known GLOBAL PROPERTY TAPWICK_LAYER_REACH_${lower} SET)
    if(NOT known)
      message(FATAL_ERROR "Layer ${folder} builds on ${lower}, which is not declared below it")
    endif()
    get_property(lowerReach GLOBAL PROPERTY TAPWICK_LAYER_REACH_${lower})
    list(APPEND reach ${lower} ${lowerReach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY TAPWICK_LAYER_REACH_${folder} "${reach}")
  set_property(GLOBAL APPEND PROPERTY TAPWICK_LAYERS ${folder})

  if(NOT LAYER_SOURCES)
    return()
  endif()
  add_library(tapwick_${folder} STATIC ${LAYER_SOURCES})
  target_include_directories(tapwick_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(lower IN LISTS LAYER_BELOW)
    target_link_libraries(tapwick_${folder} PUBLIC tapwick_${lower})
  endforeach()
  # The history window module carries its own copy of the core, so the core
  # is position-independent. Nothing replaces a core function at run time, so
  # such code may still inline them as the program's own code does.
  set_target_properties(tapwick_${folder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(tapwick_${folder} PRIVATE -fno-semantic-interposition)
endfunction()

# Writes what the layer tests read: every declared folder and what it may
# include.
function(tapwick_write_layers file)
  get_property(layers GLOBAL PROPERTY TAPWICK_LAYERS)
  set(text "set(LAYERS \"${layers}\")\n")
  foreach(layer IN LISTS layers)
    get_property(reach GLOBAL PROPERTY TAPWICK_LAYER_REACH_${layer})
    string(APPEND text "set(REACH_${layer} \"${reach}\")\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
