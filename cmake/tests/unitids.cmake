# The checks of build-target ids and protocol numbers against the table of those taken
# (cmake/CorvantisIds.cmake), tried on a small table and small texts of their own:
#
#   cmake -D WORK_DIR=<folder> -P unitids.cmake
#
# Each case runs the check in a cmake process of its own, with TABLE naming the table and CHECK
# what to check: "target <unit> <id>", "protocol <description>" or "table".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../CorvantisIds.cmake)
set(self ${CMAKE_CURRENT_LIST_FILE})

if(DEFINED CHECK)
  set(CORVANTIS_IDS_TABLE ${TABLE})
  list(POP_FRONT CHECK what)
  if(what STREQUAL "target")
    list(GET CHECK 0 unit)
    list(GET CHECK 1 id)
    corvantis_check_target_id(${unit} ${id} ${unit}.ytx)
  elseif(what STREQUAL "protocol")
    corvantis_check_protocol_numbers(${CHECK})
  else()
    _corvantis_read_ids()
  endif()
  return()
endif()
if(NOT DEFINED WORK_DIR)
  message(FATAL_ERROR "unitids.cmake: WORK_DIR is not set")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

set(table [=[# unit   target id   protocol   number
Unit.A     t0100       Proto.A    0x23
Unit.B     t0200       Proto.B    8
Unit.C     -           Proto.C    0x300
]=])

# expect(<name> <fragment> <table> <check>...): the check against the table passes when
# <fragment> is "", else fails with a message that holds <fragment>.
function(expect name fragment table_text)
  set(table_file ${WORK_DIR}/${name}.table)
  file(WRITE ${table_file} "${table_text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -D TABLE=${table_file} -D "CHECK=${ARGN}" -P ${self}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  # The messages come wrapped and indented.
  string(REGEX REPLACE "[ \n]+" " " out "${out}${err}")
  if(fragment STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: expected the check to pass, got (${result}):\n${out}")
    endif()
    return()
  endif()
  string(FIND "${out}" "${fragment}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: expected a refusal naming '${fragment}', got (${result}):\n${out}")
  endif()
endfunction()

# expect_alone(<name> <fragment> <absent> <table> <check>...): the check against the table fails
# with a message that holds <fragment>, and no message holds <absent>.
function(expect_alone name fragment absent table_text)
  expect(${name} "${fragment}" "${table_text}" ${ARGN})
  set(table_file ${WORK_DIR}/${name}.table)
  execute_process(COMMAND ${CMAKE_COMMAND} -D TABLE=${table_file} -D "CHECK=${ARGN}" -P ${self}
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " out "${out}${err}")
  string(FIND "${out}" "${absent}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "${name}: the refusal should not say '${absent}', got:\n${out}")
  endif()
endfunction()

# description(<variable> <package> <protocols hive>): a protocol description's text, a file.
function(description variable name package hive)
  set(file ${WORK_DIR}/${name}.ytx)
  file(WRITE ${file} "; ${name}\n<root>: Corvantis\\Images\n${package}\n  Generations : {1}\n${hive}")
  set(${variable} ${file} PARENT_SCOPE)
endfunction()

# The build-target id of a module.
expect(own_id "" "${table}" target Unit.A t0100)
expect(taken_id "Unit.New (Unit.New.ytx) gives the build-target id t0100, which Unit.A holds"
  "${table}" target Unit.New t0100)
expect(unlisted_unit "Unit.New (Unit.New.ytx) gives the build-target id t0999, and Unit.New has no line"
  "${table}" target Unit.New t0999)
expect(listed_unit_takes_an_id "Unit.B (Unit.B.ytx) gives the build-target id t0100, which Unit.A holds"
  "${table}" target Unit.B t0100)
expect(other_id "gives the build-target id t0999, which is not its own:"
  "${table}" target Unit.B t0999)

# The numbers of a description's protocols: only those of its protocols hive count, in either
# notation, and only its keys that begin a line.
set(messages "  Messages\n    Ping : 0x23\n      1\n")
description(own own Corvantis.Waymark.A "<root>: Kernel\\Protocols\nProto.A : 0x23\n${messages}")
expect(own_number "" "${table}" protocol ${own})
description(decimal decimal Corvantis.Waymark.A "<root>: Kernel\\Protocols\nProto.A : 35\n${messages}")
expect(own_number_in_decimal "" "${table}" protocol ${decimal})
description(slashed slashed Corvantis.Waymark.C "<root>: Kernel/Protocols\nProto.C : 0x300\n")
expect(slashed_root "" "${table}" protocol ${slashed})
description(elsewhere elsewhere Corvantis.Waymark.New "<root>: Kernel/StateMachines\nProto.New : 0x23\n")
expect(not_a_protocols_hive "" "${table}" protocol ${elsewhere})
description(taken taken Corvantis.Waymark.New "<root>: Kernel\\Protocols\nProto.New : 0x23\n")
expect(taken_number "numbers the protocol Proto.New of Corvantis.Waymark.New 0x23, which Proto.A of Unit.A holds"
  "${table}" protocol ${taken})
description(taken_decimal taken_decimal Corvantis.Waymark.New "<root>: Kernel\\Protocols\nProto.New : 35\n")
expect(taken_number_in_decimal "which Proto.A of Unit.A holds" "${table}" protocol ${taken_decimal})
description(listed_takes listed_takes Corvantis.Waymark.B "<root>: Kernel\\Protocols\nProto.B : 0x23\n")
expect(listed_protocol_takes_a_number "Proto.B of Corvantis.Waymark.B 0x23, which Proto.A of Unit.A holds"
  "${table}" protocol ${listed_takes})
description(unlisted unlisted Corvantis.Waymark.New "<root>: Kernel\\Protocols\nProto.New : 0x901\n")
expect(unlisted_protocol "numbers the protocol Proto.New of Corvantis.Waymark.New 0x901, and Proto.New has no line"
  "${table}" protocol ${unlisted})
description(other other Corvantis.Waymark.B "<root>: Kernel\\Protocols\nProto.B : 9\n")
expect(other_number "Proto.B of Corvantis.Waymark.B 0x9, which is not its own:" "${table}" protocol ${other})

# The table itself. An id or a number that two lines give is named once, with both units and one
# that is still free; the first line keeps it, and neither unit's own check blames the other.
expect(table_twice_one_id
  "gives the build-target id t0100 to both Unit.A and Unit.D: give Unit.D a free one, such as t0101"
  "${table}Unit.D t0100 - -\n" table)
expect(table_twice_skips_taken_ids "give Unit.D a free one, such as t0102"
  "${table}Unit.D t0100 - -\nUnit.E t0101 - -\n" table)
expect_alone(table_twice_then_the_holders_check "to both Unit.A and Unit.D" "(Unit.A.ytx)"
  "${table}Unit.D t0100 - -\n" target Unit.A t0100)
expect_alone(table_twice_then_the_second_units_check "to both Unit.A and Unit.D" "(Unit.D.ytx)"
  "${table}Unit.D t0100 - -\n" target Unit.D t0100)
expect(table_twice_one_number
  "gives the protocol number 35 to both Proto.A of Unit.A and Proto.D of Unit.D: give Proto.D a free one, such as 0x24"
  "${table}Unit.D t0400 Proto.D 35\n" table)
expect_alone(table_twice_then_the_holders_description "to both Proto.A of Unit.A and Proto.D" "numbers the protocol"
  "${table}Unit.D t0400 Proto.D 35\n" protocol ${own})
description(second second Corvantis.Waymark.D "<root>: Kernel\\Protocols\nProto.D : 35\n")
expect_alone(table_twice_then_the_second_description "to both Proto.A of Unit.A and Proto.D" "numbers the protocol"
  "${table}Unit.D t0400 Proto.D 35\n" protocol ${second})
expect(table_short_line "a line of other than four columns" "${table}Unit.D t0400\n" table)
