# Tries CorvantisListSuites.cmake on a program whose listing holds case lines with brackets,
# semicolons and backslashes in their parameters: every suite after them must still get its
# test.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK_DIR}")
set(program "${WORK_DIR}/lister.sh")
file(WRITE "${program}" [==[#!/bin/sh
cat <<'LISTING'
First.
  Plain
Texts/Table.
  Case/0  # GetParam() = "[Device.Model"
  Case/1  # GetParam() = "a;b\\c"
Declarations/Validation.
  Case/0  # GetParam() = 4-byte object <01-00 00-00>
Last.
  Works
LISTING
]==])
file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(output "${WORK_DIR}/suites.cmake")
execute_process(
  COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=${program} -D TEST_WORKING_DIR=${WORK_DIR}
    -D TEST_NAME_PREFIX=lister -D CTEST_FILE=${output}
    -P ${CMAKE_CURRENT_LIST_DIR}/../CorvantisListSuites.cmake
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the suites failed (${result})")
endif()
file(READ "${output}" content)
foreach(suite First Texts/Table Declarations/Validation Last)
  string(FIND "${content}" "add_test([==[lister.${suite}]==]" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no test for suite ${suite}:\n${content}")
  endif()
endforeach()
string(REGEX MATCHALL "add_test\\(" tests "${content}")
list(LENGTH tests count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 4 suite tests, found ${count}:\n${content}")
endif()
