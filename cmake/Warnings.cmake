# fl_warnings(target): the project's warning set, errors when FL_WERROR is on.
function(fl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  # Clang (the browser build's compiler) has no -Wshadow=local.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(FL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports std::string operations inside libstdc++ as overlapping or overflowing
  # copies (GCC bugs 105329, 105651); they are not our code's faults.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# fl_test(name LABEL label SOURCES ... LIBS ...): one GoogleTest program registered with CTest.
function(fl_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  fl_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} fl_test_calls GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Every test runs with the same environment: no sound card, the source tree's content, the leak
  # suppressions. gtest_discover_tests cannot pass several variables as a property, so the test
  # program is started through env(1), for discovery and for every test.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;FL_CONTENT_DIR=${FL_SOURCE_CONTENT_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp:print_suppressions=0")
  gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()
