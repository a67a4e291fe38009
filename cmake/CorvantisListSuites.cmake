# Run by the build after a test program is linked (cmake -P, see corvantis_suite_tests in
# CorvantisTargets.cmake): asks the program for its cases and writes CTEST_FILE, which gives
# CTest one test per GoogleTest suite, "<program>.<suite>", running that suite's cases in one
# process of the program.
#
#   -D TEST_EXECUTABLE=<program> -D TEST_WORKING_DIR=<folder> -D TEST_ENVIRONMENT=<VAR=value;...>
#   -D TEST_NAME_PREFIX=<program name> -D CTEST_FILE=<file to write>
cmake_minimum_required(VERSION 3.25)

foreach(variable TEST_EXECUTABLE TEST_WORKING_DIR TEST_NAME_PREFIX CTEST_FILE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CorvantisListSuites.cmake: ${variable} is not set")
  endif()
endforeach()

# The listing runs the program as the tests do, in their folder and their environment.
set(environment)
foreach(entry ${TEST_ENVIRONMENT})
  list(APPEND environment "${entry}")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite's line starts at the first column and ends with a dot ("Suite." or, for a typed or
# parameterised suite, "Prefix/Suite." with a comment behind it); its cases follow, indented.
# A case line may show a parameter with any text in it; brackets, semicolons and backslashes
# there would join or split CMake list items, so they are neutralised first (suite lines hold
# none of them).
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\\" "/" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TEST_NAME_PREFIX}.${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
