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

# korv_embed(OUTPUT source.cpp INCLUDE header.h ARRAYS a... SIZES a_size...
#            FILES file_a... COMMENT text)
# Generates OUTPUT, holding each file as the byte array and size that INCLUDE
# declares, so that a program carries its pictures with it.
function(korv_embed)
  cmake_parse_arguments(E "" "OUTPUT;INCLUDE;COMMENT" "ARRAYS;SIZES;FILES" ${ARGN})
  list(JOIN E_ARRAYS "," arrays)
  list(JOIN E_SIZES "," sizes)
  list(JOIN E_FILES "," files)
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUT=${E_OUTPUT} -DINCLUDE=${E_INCLUDE} -DARRAYS=${arrays} -DSIZES=${sizes}
      -DFILES=${files} -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${E_FILES} ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "${E_COMMENT}")
endfunction()
