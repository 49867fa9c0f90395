# Test helpers shared by every folder under tests/.
#
#   flac_add_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                  [WINE_VERSION <name>] [TIMEOUT <seconds>] [LABELS <labels...>]
#                  [BUILD_ONLY])
#
# Builds a GoogleTest program. Natively it runs as it is; in the MinGW builds
# it runs under wine64 through scripts/wine-run.sh, in a prefix of its own
# inside the build tree (one per Windows version asked for). BUILD_ONLY
# builds the program without registering it, for tests that a wrapper
# script runs.
if(NOT BUILD_TESTING)
  return()
endif()
enable_testing()

# GoogleTest and GoogleMock: Debian's libgtest-dev and libgmock-dev for the
# native builds. Debian builds them for Linux only, so the MinGW builds
# compile them from the sources Debian ships with them (package googletest,
# /usr/src/googletest), unless a GoogleTest for the target is found.
find_package(GTest QUIET)
if(NOT TARGET GTest::gmock)
  if(NOT CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "No GoogleTest and GoogleMock: install libgtest-dev and libgmock-dev (scripts/setup.sh)")
  endif()
  find_path(GOOGLETEST_SOURCE_DIR googletest/CMakeLists.txt PATHS /usr/src/googletest
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "GoogleTest's sources, for the MinGW builds")
  if(NOT GOOGLETEST_SOURCE_DIR)
    message(FATAL_ERROR "No GoogleTest sources for the MinGW build: install googletest (scripts/setup.sh) or set GOOGLETEST_SOURCE_DIR")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main gmock)  # GoogleTest 1.11 and later name them so already
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()

set(WINE_RUN "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")

# The main of every GoogleTest program: a test that skips itself without
# saying why it may (tests/may_skip.h) fails the run.
add_library(flac_gtest_main STATIC ${CMAKE_SOURCE_DIR}/tests/gtest_main.cpp)
target_include_directories(flac_gtest_main PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(flac_gtest_main PUBLIC GTest::gmock GTest::gtest)

# What a GoogleTest program prints when its filter selects no test (a test
# renamed or moved): such an entry fails instead of passing on nothing.
set(GTEST_RAN_NOTHING "Running 0 tests from")

function(flac_add_test_command name)
  cmake_parse_arguments(T "" "WINE_VERSION;TIMEOUT;WORKING_DIRECTORY;LANG;DPI" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(WIN32)
    set(prefix_args --prefix-root ${CMAKE_BINARY_DIR}/wine)
    if(T_WINE_VERSION)
      list(APPEND prefix_args --version ${T_WINE_VERSION})
    endif()
    if(T_LANG)
      list(APPEND prefix_args --lang ${T_LANG})
    endif()
    if(T_DPI)
      list(APPEND prefix_args --dpi ${T_DPI})
    endif()
    math(EXPR inner "${T_TIMEOUT} - 10")
    add_test(NAME ${name} COMMAND ${WINE_RUN} ${prefix_args} --timeout ${inner} -- ${T_COMMAND}
             WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    list(APPEND T_LABELS wine)
  else()
    add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    list(APPEND T_LABELS native)
  endif()
  # COST: ctest starts the costliest tests first. Until a run has measured
  # them (Testing/Temporary/CTestCostData.txt), a test's time limit stands
  # for its cost, so a fresh build tree does not leave its longest tests to
  # run last, alone.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT} LABELS "${T_LABELS}"
                       FAIL_REGULAR_EXPRESSION "${GTEST_RAN_NOTHING}")
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()

function(flac_add_gtest)
  cmake_parse_arguments(T "BUILD_ONLY" "NAME;WINE_VERSION;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} flac_gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(WIN32)
    # Console program, so that the wine runner sees its output.
    target_link_options(${T_NAME} PRIVATE -mconsole)
  endif()
  if(T_BUILD_ONLY)
    return()
  endif()
  set(extra)
  if(T_WINE_VERSION)
    list(APPEND extra WINE_VERSION ${T_WINE_VERSION})
  endif()
  if(T_TIMEOUT)
    list(APPEND extra TIMEOUT ${T_TIMEOUT})
  endif()
  flac_add_test_command(${T_NAME} COMMAND $<TARGET_FILE:${T_NAME}> ${extra}
                        LABELS ${T_LABELS} ENVIRONMENT ${T_ENVIRONMENT})
endfunction()
