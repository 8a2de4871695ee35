# The definition sources in data/Database/src are stored scrambled in Database/ beside the executable,
# each source <name>.xml as <name>.dat.
file(GLOB LUMETO_DB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Database/src/*.xml)
set(stored)
foreach(src IN LISTS LUMETO_DB_SOURCES)
  get_filename_component(name ${src} NAME_WE)
  set(out ${LUMETO_BIN_DIR}/Database/${name}.dat)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMETO_BIN_DIR}/Database
    COMMAND lumeto-dbscramble ${src} ${out}
    DEPENDS ${src} lumeto-dbscramble VERBATIM)
  list(APPEND stored ${out})
endforeach()
add_custom_target(lumeto_database DEPENDS ${stored})
add_dependencies(lumeto_data lumeto_database)
