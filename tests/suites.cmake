# One CTest entry per GoogleTest suite: each suite runs in one process of its own, so the start-up
# of the test binary is paid once per suite instead of once per test. `ctest -R NAME` selects
# suites; one test runs with `glimora_tests --gtest_filter=Suite.Test`.
#
# Included from CMakeLists.txt it provides glimora_add_suites(TARGET): after every link of TARGET
# the binary lists its suites (this file again, in script mode) and CTest reads the list.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: TEST_EXECUTABLE, CTEST_FILE and WORKING_DIR are given with -D.
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WORKING_DIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                  TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "suites: ${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    # A suite line starts at the first column and ends in '.', perhaps followed by a comment
    # naming the type parameter; the tests under it are indented.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "(^|/)DISABLED_")
        list(APPEND suites "${suite}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "suites: ${TEST_EXECUTABLE} lists no test suite")
  endif()
  set(out "# Made by tests/suites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests\n")
  foreach(suite IN LISTS suites)
    string(APPEND out "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND out "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==])\n")
  endforeach()
  file(WRITE "${CTEST_FILE}.new" "${out}")
  # Rewritten only when the list changed, so CTest's cost data and time stamps stay put.
  file(COPY_FILE "${CTEST_FILE}.new" "${CTEST_FILE}" ONLY_IF_DIFFERENT)
  file(REMOVE "${CTEST_FILE}.new")
  return()
endif()

set(GLIMORA_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(glimora_add_suites target)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "CTEST_FILE=${ctest_file}"
            -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -P "${GLIMORA_SUITES_SCRIPT}"
    COMMENT "Listing the test suites of ${target}"
    VERBATIM)
  # Until the first build has listed the suites, CTest finds an empty list instead of an error.
  if(NOT EXISTS "${ctest_file}")
    file(WRITE "${ctest_file}" "")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()
