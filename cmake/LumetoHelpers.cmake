# lumeto_library(<name> SOURCES ... [LIBS ...])
# One library per src/ folder; the folder itself is the public include root (#include "platform/CommLock.h").
function(lumeto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # With LUMETO_UNITY_PROGRAM the library's files compile eight at a time as one file (CMakeLists.txt says what
  # that saves). The files of a batch share one unnamed namespace, and which files share a batch changes as files
  # are added: a file-local name (a constant, a helper, an alias) needs a name no other file of its library uses.
  if(LUMETO_UNITY_PROGRAM)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# lumeto_needs_program_folder(<target>)
# A test or benchmark reads what the build puts in the program folder (build/bin): the data files, the
# scrambled definition files and the simulated drive's profiles. Building the target alone builds them too.
function(lumeto_needs_program_folder target)
  foreach(dep IN ITEMS lumeto_data lumeto_drivesim_profiles)
    if(TARGET ${dep})
      add_dependencies(${target} ${dep})
    endif()
  endforeach()
endfunction()

# lumeto_test(<name> LABEL unit|widget|sim|e2e SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest. Every test runs on the offscreen Qt platform.
function(lumeto_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Linked at a fixed address: linked position-independent, a sanitizer test program carried over a million
  # relocations that every one of its processes (one per test) applied at start, a third of the start's time.
  target_link_options(${name} PRIVATE -no-pie)
  # With LUMETO_UNITY_TESTS a test program's files compile as one: each test file pays seconds of its own for
  # the precompiled header and for GoogleTest's and Qt's templates, once per program instead of once per file.
  # Its files then share one unnamed namespace: a helper needs a name no other file of its program uses.
  list(LENGTH ARG_SOURCES files)
  if(LUMETO_UNITY_TESTS AND files GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  # Where the sources and the complete program folder are (tests/common/TestPaths.h reads these).
  target_compile_definitions(${name} PRIVATE LUMETO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             LUMETO_BIN_DIR="${LUMETO_BIN_DIR}")
  lumeto_needs_program_folder(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Sanitizer builds run several times slower (scripts/check sets the factor).
  if(LUMETO_TEST_TIMEOUT_FACTOR)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${LUMETO_TEST_TIMEOUT_FACTOR}")
  endif()
  # scripts/test gives ctest two slots per core. A unit or widget test computes all the time: it takes a
  # core (two slots). A test against the simulated drive mostly waits for the drive and for the program's
  # timeouts (a third of a core, program and drive together, measured under the sanitizers): it takes one slot,
  # so two run on each core with room to spare and neither is starved into a response timeout.
  set(processors 2)
  if(ARG_LABEL STREQUAL "sim" OR ARG_LABEL STREQUAL "e2e")
    set(processors 1)
  endif()
  # ctest starts the costliest tests first. A fresh checkout has no times of its own yet and would start them in
  # folder order, leaving a whole-program test of a minute or more to run alone at the end; these are the mean
  # seconds of a test of each kind under the sanitizers. Once the build folder has run its tests, ctest uses
  # their own times instead.
  set(cost 1)
  if(ARG_LABEL STREQUAL "e2e")
    set(cost 23)
  elseif(ARG_LABEL STREQUAL "sim")
    set(cost 6)
  elseif(ARG_LABEL STREQUAL "widget")
    set(cost 2.5)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} PROCESSORS ${processors} COST ${cost}
               ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# lumeto_folder_library(<name> [LIBS ...] [EXCLUDE file ...])
# A library of every .cpp file in the calling folder, so adding a class needs no edit here.
function(lumeto_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  # Headers are listed too, so that automoc sees a new Q_OBJECT header as soon as it is added.
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  lumeto_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()

# lumeto_fuzz(<name> SOURCES ... [LIBS ...] [SEEDS file ...] [SEED_DIRS dir ...] [DICT file])
# A libFuzzer target (only with -DLUMETO_FUZZ=ON, clang). The executable goes to <build>/fuzz/<name>, its seed
# corpus to <build>/fuzz/corpus/<name>, its dictionary (the format's key words) to <build>/fuzz/<name>.dict;
# scripts/fuzz runs every target it finds there.
function(lumeto_fuzz name)
  if(NOT LUMETO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DICT" "SOURCES;LIBS;SEEDS;SEED_DIRS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # `cmake --build <build> --target fuzz` builds every fuzz target and nothing else.
  if(NOT TARGET fuzz)
    add_custom_target(fuzz)
  endif()
  add_dependencies(fuzz ${name})
  if(ARG_DICT)
    configure_file(${ARG_DICT} ${CMAKE_BINARY_DIR}/fuzz/${name}.dict COPYONLY)
  endif()
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  foreach(seed IN LISTS ARG_SEEDS)
    file(COPY ${seed} DESTINATION ${corpus})
  endforeach()
  foreach(dir IN LISTS ARG_SEED_DIRS)
    file(GLOB seeds ${dir}/*)
    foreach(seed IN LISTS seeds)
      if(NOT IS_DIRECTORY ${seed})
        file(COPY ${seed} DESTINATION ${corpus})
      endif()
    endforeach()
  endforeach()
endfunction()

# lumeto_precompile_headers()
# Called once every target exists. The program's libraries and tools that use Qt's widgets share one
# precompiled header (cmake/pch/program.h), the test programs another (cmake/pch/tests.h): each is built once
# and reused, since a header built per target would cost more than it saves. A target without Qt's widgets
# (or a test target without GoogleTest), or with compile options of its own (with which the shared header would
# not be valid), compiles as it is.
function(lumeto_precompile_headers)
  if(NOT LUMETO_PCH)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${own})
  endwhile()
  foreach(target IN LISTS targets)
    if(target MATCHES "^lumeto_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(dir ${target} SOURCE_DIR)
    get_directory_property(dir_options DIRECTORY ${dir} COMPILE_OPTIONS)
    list(REMOVE_ITEM options ${dir_options})
    if(options)
      continue()
    endif()
    _lumeto_links(${target} Qt6::Widgets widgets)
    if(NOT widgets)
      continue()
    endif()
    # moc's output file is empty in most targets (every test program's), where loading the header would cost
    # seconds; where it is not, the header saves about as little.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    # A prefix, not a pattern: the checkout's path may hold characters a pattern gives meaning to ("+").
    string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    if(in_tests EQUAL 0)
      # GoogleTest's own definitions are part of the tests' header.
      _lumeto_links(${target} GTest::gtest gtest)
      if(gtest)
        target_precompile_headers(${target} REUSE_FROM lumeto_pch_tests)
      endif()
    else()
      target_precompile_headers(${target} REUSE_FROM lumeto_pch_program)
      # Loading the header costs seconds in every file that takes it (under the sanitizers, on a busy
      # machine, an empty file with it took five seconds of processor time); a file that includes nothing of
      # Qt's gains nothing from it and compiles in less than half the time without it.
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$" AND IS_ABSOLUTE "${source}")
          _lumeto_includes_qt("${source}" qt)
          if(NOT qt)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# Whether the file includes a header of Qt's (<Q...>), itself or through the program's own headers (found
# beside the including file or under src/). A header's own includes are read once per configuration.
function(_lumeto_includes_qt file out)
  set(queue "${file}")
  set(seen)
  while(queue)
    list(POP_FRONT queue f)
    if(f IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${f}")
    get_property(known GLOBAL PROPERTY "LUMETO_INCLUDES_${f}" SET)
    if(NOT known)
      file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      set(qt FALSE)
      set(local)
      get_filename_component(dir "${f}" DIRECTORY)
      foreach(line IN LISTS lines)
        if(line MATCHES "include[ \t]*<Q")
          set(qt TRUE)
        elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
          if(EXISTS "${dir}/${CMAKE_MATCH_1}")
            get_filename_component(h "${dir}/${CMAKE_MATCH_1}" ABSOLUTE)
            list(APPEND local "${h}")
          elseif(EXISTS "${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1}")
            list(APPEND local "${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1}")
          endif()
        endif()
      endforeach()
      set_property(GLOBAL PROPERTY "LUMETO_INCLUDES_${f}" "${local}")
      set_property(GLOBAL PROPERTY "LUMETO_INCLUDES_QT_${f}" ${qt})
    endif()
    get_property(qt GLOBAL PROPERTY "LUMETO_INCLUDES_QT_${f}")
    if(qt)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_property(local GLOBAL PROPERTY "LUMETO_INCLUDES_${f}")
    list(APPEND queue ${local})
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Whether the target links the library, directly or through the program's own libraries.
function(_lumeto_links target library out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL library)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      if(lib AND NOT lib MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()
