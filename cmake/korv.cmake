# SPDX-License-Identifier: MIT
# korv_test(NAME SOURCES... LIBS libs...)
# A GoogleTest executable registered with CTest; tests run from the source tree's
# root so that they find assets/ by relative path, each under the watchdog of
# tests/support.
function(korv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} korv_test_support GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "KORV_BIN=${CMAKE_BINARY_DIR}/bin;KORV_SOURCE=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
