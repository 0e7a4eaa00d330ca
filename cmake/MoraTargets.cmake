include(GoogleTest)

# A library made of every .cpp under DIR except its test/ folder, so adding a source
# file needs no edit here.
function(mora_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/test/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    set(srcs ${CMAKE_BINARY_DIR}/mora_empty.cpp)
    file(WRITE ${srcs} "// placeholder for a library that has no sources yet\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# One GoogleTest program made of every .cpp in DIR; each test becomes a CTest test.
function(mora_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  mora_test_program(${name} "${srcs}" ${ARGN})
endfunction()

# The same for a library whose tests sit beside the code they test: every .cpp in a test/
# folder anywhere below DIR.
function(mora_folder_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs INCLUDE REGEX "/test/")
  mora_test_program(${name} "${srcs}" ${ARGN})
endfunction()

# The program made of SRCS behind both. Tests whose name starts with E2E get the label e2e.
# Settings and data default to the build tree so a test that skips the harness still never
# touches the real home.
function(mora_test_program name srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment goes in through an emulator prefix: a list passed as the ENVIRONMENT
  # property of discovered tests is split on its semicolons and only the first entry
  # survives.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MORA_RES_ROOT=${CMAKE_SOURCE_DIR};MORA_GENERATED_RES=${MORA_GENERATED_RES};MORA_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;MORA_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;MORA_UI_LOOKUP=throw")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-E2E*")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "E2E*" PROPERTIES LABELS e2e)
endfunction()
