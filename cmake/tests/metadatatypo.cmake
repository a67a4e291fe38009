# The units of metadatatypo/, each added the way a user adds one, with a typo in its metadata:
# building each must stop, naming the file, the line and the key.
#
#   cmake -D BINARY_DIR=<build tree> -D SOURCE_DIR=<tree> -D MODULE_IMAGE=<path> -P metadatatypo.cmake
#
# MODULE_IMAGE is the module's metadata image, which its build makes first.
cmake_minimum_required(VERSION 3.25)
foreach(variable BINARY_DIR SOURCE_DIR MODULE_IMAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "metadatatypo.cmake: ${variable} is not set")
  endif()
endforeach()
set(fixtures ${SOURCE_DIR}/cmake/tests/metadatatypo)

# expect(<target> <said>): the build of <target> fails and says <said>.
function(expect target said)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${target}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  string(FIND "${out}${err}" "${said}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "the build of ${target} did not stop saying\n  ${said}\nit ended with ${result}:\n${out}${err}")
  endif()
endfunction()

expect(corvantis_metadatatypo_unit
  "${fixtures}/Fixture.Typo.Relay.ytx:16: error: Examples.Relay.Bal: the transition of the state Idle (machine Fixture.Typo.Relay) names no message: the protocol Examples.Relay has no message Bal")
expect(${MODULE_IMAGE}
  "${fixtures}/typo/metadata/Fixture.Typo.ytx:11: error: StartState: \"Init\" is none of the machine's States (machine Fixture.Typo)")
