# The build-target id that corvantis_module reads from a module's metadata
# (corvantis_module_target_id, cmake/CorvantisModule.cmake), tried on small metadata texts:
#
#   cmake -D WORK_DIR=<folder> -P moduletargetid.cmake
#
# Each case runs the function in a cmake process of its own, since a refusal stops the process;
# the case's process is this script again, with METADATA naming the text to read.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../CorvantisModule.cmake)
set(self ${CMAKE_CURRENT_LIST_FILE})

if(DEFINED METADATA)
  corvantis_module_target_id(id ${METADATA})
  message("id=${id}")
  return()
endif()
if(NOT DEFINED WORK_DIR)
  message(FATAL_ERROR "moduletargetid.cmake: WORK_DIR is not set")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

# run(<name> <text>): out and result of reading <text> as a module's metadata.
function(run name text)
  set(file ${WORK_DIR}/${name}.ytx)
  file(WRITE ${file} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -D METADATA=${file} -P ${self}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  # The messages come wrapped and indented.
  string(REGEX REPLACE "[ \n]+" " " out "${out}${err}")
  set(out "${out}" PARENT_SCOPE)
  set(result ${result} PARENT_SCOPE)
endfunction()

function(expect_id name id text)
  run(${name} "${text}")
  if(NOT result EQUAL 0 OR NOT out MATCHES "^id=${id} $")
    message(SEND_ERROR "${name}: expected the id ${id}, got (${result}):\n${out}")
  endif()
endfunction()

function(expect_refusal name fragment text)
  run(${name} "${text}")
  string(FIND "${out}" "${fragment}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: expected a refusal naming '${fragment}', got (${result}):\n${out}")
  endif()
endfunction()

set(image [=[<root>: Corvantis\Images
Fixture.Unit
  Dependencies
    Corvantis.Waymark.Kernel : 1
  Goal : "t0301"
  Version : "1.0.0"
]=])
set(info [=[<root>: Corvantis\ImageInfo
Fixture.Unit
  Comments : "Собрано 2026.12.15 00:00:00 из ревизии 0. Цель: t0301. Поколение: 1."
  Goal : "t0301"
  ProductGoal : "t0802"
]=])
set(machine [=[<root>: Kernel/StateMachines
Fixture.Unit
  Options
    StartState : "Init"
  Goal : "t0999"
]=])

# The product's id and a Goal of another root are not the module's.
expect_id(agreeing t0301 "${image}\n${info}\n${machine}")
expect_id(info_first t0301 "; a comment\n${info}\n${machine}\n${image}")
expect_id(without_info t0301 "${image}")

string(REPLACE "Goal : \"t0301\"" "Goal : \"t0302\"" info_goal "${info}")
expect_refusal(info_goal "names the build-target id t0302" "${image}\n${info_goal}")
string(REPLACE "Цель: t0301" "цель сборки t0300" info_comments "${info}")
expect_refusal(info_comments "names the build-target id t0300" "${image}\n${info_comments}")
string(REPLACE "  Goal : \"t0301\"\n" "" image_without_goal "${image}")
expect_refusal(image_without_goal "gives no build-target id" "${image_without_goal}\n${info}\n${machine}")
string(REPLACE "\"t0301\"" "\"0301\"" image_bad_form "${image}")
expect_refusal(image_bad_form "gives no build-target id" "${image_bad_form}")
expect_refusal(image_twice "gives Goal twice" "${image}  Goal : \"t0301\"\n")
