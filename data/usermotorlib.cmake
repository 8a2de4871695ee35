# The user motor libraries (Motorlib/<voltage>/<series>/UserMotorlib.csv) hold the engineer's own motors, which
# the wizard writes into the program folder. A build ships the empty library where none exists and never
# copies one over a library that is there. Included by data/CMakeLists.txt; run again as a script
# (cmake -P) by the build, where it does the copying.
if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" files "${FILES}")
  foreach(f IN LISTS files)
    if(NOT EXISTS "${DST}/${f}")
      get_filename_component(dir "${DST}/${f}" DIRECTORY)
      file(MAKE_DIRECTORY "${dir}")
      configure_file("${SRC}/${f}" "${DST}/${f}" COPYONLY)
    endif()
  endforeach()
  return()
endif()

file(GLOB_RECURSE LUMETO_USER_MOTORLIBS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_SOURCE_DIR}/Motorlib/*/UserMotorlib.csv)
string(REPLACE ";" "|" user_motorlibs "${LUMETO_USER_MOTORLIBS}")
add_custom_target(lumeto_user_motorlib ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_SOURCE_DIR} -DDST=${LUMETO_BIN_DIR} -DFILES=${user_motorlibs}
          -P ${CMAKE_CURRENT_LIST_FILE}
  VERBATIM)
add_dependencies(lumeto_data lumeto_user_motorlib)
